// Built-in modules: names, routine lookup by name and ordinal, global memory, PathFindExtensionA.
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

// Looks the routine up on every call, passes the listed words as the argument array, and checks
// that their number matches the routine's argumentCount.
uint64_t Call(const char* module, const char* routine, std::initializer_list<uint64_t> args) {
  const Routine* r = FindRoutine(LoadModule(module), routine);
  EXPECT_TRUE(r) << routine;
  EXPECT_EQ(static_cast<size_t>(r->argumentCount), args.size());
  return r ? r->entry(args.begin()) : 0;
}

TEST(Modules, NamesIgnoreCaseExtensionAndFolder) {
  ModuleHandle user32 = LoadModule("user32");
  EXPECT_NE(user32, 0u);
  EXPECT_EQ(LoadModule("USER32.DLL"), user32);
  EXPECT_EQ(LoadModule("C:\\Windows\\System32\\User32.dll"), user32);
  EXPECT_NE(LoadModule("Kernel32.dll"), user32);
  EXPECT_EQ(LoadModule("nosuch.dll"), 0u);
  // An empty name gives an empty key, which names no module.
  EXPECT_EQ(LoadModule(""), 0u);
  ModuleHandle kernel32 = LoadModule("kernel32");
  EXPECT_FALSE(FindRoutine(kernel32, "globalalloc"));  // routine names keep their case
  const Routine* alloc = FindRoutine(kernel32, "GlobalAlloc");
  ASSERT_TRUE(alloc);
  // Lookup by ordinal with a null name must find the very same entry as lookup by name.
  EXPECT_EQ(FindRoutine(kernel32, nullptr, alloc->ordinal), alloc);
  EXPECT_FALSE(FindRoutine(kernel32, nullptr, 999));
}

TEST(Modules, RegisteredRoutinesJoinTheirModule) {
  // Registered under "User32.dll", which reduces to the key "user32", so the routine joins the
  // built-in module that LoadModule("user32") returns.
  RegisterRoutine("User32.dll", {"TestOnlyRoutine", 0, 2, [](const uint64_t* a) { return a[0] + a[1]; }});
  EXPECT_EQ(Call("user32", "TestOnlyRoutine", {40, 2}), 42u);
}

TEST(Modules, GlobalMemoryCarriesTextIntoAHandle) {
  const char text[] = "复制成功";
  uint64_t n = std::strlen(text);
  // One byte more than the text, so the cleared final byte ends the string copied in below.
  auto handle = static_cast<uint32_t>(Call("kernel32", "GlobalAlloc", {GmemMoveable, n + 1}));
  ASSERT_NE(handle, 0u);
  auto p = static_cast<uintptr_t>(Call("kernel32", "GlobalLock", {handle}));
  ASSERT_NE(p, 0u);
  Call("kernel32", "RtlMoveMemory", {p, reinterpret_cast<uintptr_t>(text), n});
  // After one lock and one unlock the count is 0, so the routine reports the block as no longer
  // locked.
  EXPECT_EQ(Call("kernel32", "GlobalUnlock", {handle}), 0u);
  uint64_t size = 0;
  const char* data = static_cast<const char*>(GlobalData(handle, &size));
  EXPECT_EQ(size, n + 1);
  EXPECT_STREQ(data, text);  // cleared block, so the final byte is the NUL
  EXPECT_EQ(GlobalFree(handle), 0u);
  // Once freed the handle is unknown: locking gives null and freeing again returns the handle.
  EXPECT_EQ(GlobalLock(handle), nullptr);
  EXPECT_EQ(GlobalFree(handle), handle);
}

TEST(Modules, PathFindExtension) {
  struct Case {
    const char* path;
    const char* extension;
  } cases[] = {
      {"C:\\pics\\a.b.jpg", ".jpg"}, {"C:\\pics.d\\noext", ""}, {"name.", "."},
      {"a.jp g", ""},                {"图片.PNG", ".PNG"},      {"", ""},
  };
  for (const Case& c : cases) {
    auto p = reinterpret_cast<const char*>(Call("shlwapi.dll", "PathFindExtensionA", {reinterpret_cast<uintptr_t>(c.path)}));
    EXPECT_STREQ(p, c.extension) << c.path;
    // Checks that the result points into the argument itself, ending where the path ends, also
    // when the extension is empty.
    EXPECT_EQ(p + std::strlen(p), c.path + std::strlen(c.path));  // points into the argument
  }
}

}  // namespace
}  // namespace platform
