// External routines: the default search order, the program directory, ordinals, the cache,
// the "not found" reports and the argument-balance check.
#include "runtime/external.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/modules.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Module loads, misses and frees reported by the platform, in the order they happen, for the tests
// to compare.
std::vector<std::string> events;

// Each event is prefixed "free", "load" or "miss"; freed wins over loaded when both are set.
void Observe(const std::string& name, bool loaded, bool freed) {
  events.push_back((freed ? "free " : loaded ? "load " : "miss ") + name);
}

const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Indexed by CallExternalRoutine in declaration order; the comments give each entry's index.
const ExternalRoutine table[] = {
    {"", "ExternalTestRoutine"},        // 0: lives in user32 only
    {"kernel32", "GlobalAlloc"},        // 1
    {"Kernel32.DLL", "#65537"},         // 2: ordinal 1 of kernel32
    {"user32", "NoSuchRoutine"},        // 3
    {"", "NoSuchRoutine"},              // 4
    {"C:\\Windows\\shlwapi.dll", "PathFindExtensionA"},  // 5: by path
    {"nosuch.dll", "Anything"},         // 6
};

class External : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TAVRIC_MESSAGE_BOX_ANSWER", "1", 1);
    // Makes a routine that multiplies its two arguments available from user32 only, so a default
    // search has to pass over the libraries listed before it.
    platform::RegisterRoutine("user32", {"ExternalTestRoutine", 0, 2, [](const uint64_t* a) { return a[0] * a[1]; }});
    // Installing the table again empties every cache, so each test starts with unresolved entries.
    SetExternalRoutineTable(table, sizeof table / sizeof table[0]);
    events.clear();
    // The observer is attached after set-up, so only the calls under test produce events.
    platform::SetModuleObserver(Observe);
  }
  void TearDown() override {
    platform::SetModuleObserver(nullptr);
    unsetenv("TAVRIC_MESSAGE_BOX_ANSWER");
  }
};

TEST_F(External, DefaultLibrariesAreSearchedInOrderAndTheResultCached) {
  // Kernel32 and Gdi32 load, lack the routine and are freed again before User32 supplies it; 6
  // times 7 gives 42.
  EXPECT_EQ(CallExternalRoutine(0, {6, 7}), 42u);
  EXPECT_EQ(events, (std::vector<std::string>{"load Kernel32.dll", "free kernel32", "load Gdi32.dll",
                                               "free gdi32", "load User32.dll"}));
  events.clear();
  EXPECT_EQ(CallExternalRoutine(0, {2, 3}), 6u);
  EXPECT_TRUE(events.empty());  // the second call loads nothing
}

TEST_F(External, NamedLibraryIsTriedInTheProgramDirectoryFirst) {
  // The handle only needs to be non-zero for the call to count as made.
  uint64_t handle = CallExternalRoutine(1, {2, 8});
  EXPECT_NE(handle, 0u);
  ASSERT_EQ(events.size(), 1u);
  // The load from the program directory succeeds, so the fallback by bare name is never tried.
  EXPECT_EQ(events[0], "load " + std::string(ProgramDirectory()) + "\\kernel32");
  events.clear();
  const char* path = "a\\b.txt";
  // The routine returns a pointer into its argument; for "a\\b.txt" that is path + 3, where ".txt"
  // begins.
  EXPECT_EQ(CallExternalRoutine(5, {reinterpret_cast<uintptr_t>(path)}), reinterpret_cast<uintptr_t>(path + 3));
  EXPECT_EQ(events, (std::vector<std::string>{"load C:\\Windows\\shlwapi.dll"}));  // a path with ":" as it is
}

TEST_F(External, OrdinalsAreTakenModulo65536) {
  uint64_t handle = CallExternalRoutine(2, {0, 4});  // GlobalAlloc is kernel32's first routine
  // The handle names a real 4-byte block: it locks and reports size 4.
  EXPECT_NE(platform::GlobalLock(static_cast<uint32_t>(handle)), nullptr);
  EXPECT_EQ(platform::GlobalSize(static_cast<uint32_t>(handle)), 4u);
}

TEST_F(External, MissingRoutinesEndTheProgramWithTheirMessage) {
  // Each message quotes the library as the table writes it, and entry 4 leaves the library out
  // because it was a default search; entry 6 fails at load rather than at lookup but reports in
  // the same form.
  EXPECT_EXIT(CallExternalRoutine(3, {}), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：无法找到指定DLL库文件“user32”中的输出命令“NoSuchRoutine”\r\n"));
  EXPECT_EXIT(CallExternalRoutine(4, {}), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：无法找到指定DLL库文件中的输出命令“NoSuchRoutine”\r\n"));
  EXPECT_EXIT(CallExternalRoutine(6, {}), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：无法找到指定DLL库文件“nosuch.dll”中的输出命令“Anything”\r\n"));
}

TEST_F(External, UnbalancedArgumentsRaiseError6) {
  // Entry 0 takes two words, so one argument raises error 6 before the routine runs; entry 1 given
  // three arguments fails the same way.
  EXPECT_EXIT(CallExternalRoutine(0, {1}), ::testing::ExitedWithCode(255),
              Utf8(u8"错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n"));
  EXPECT_EXIT(CallExternalRoutine(1, {1, 2, 3}), ::testing::ExitedWithCode(255), Utf8(u8"错误代码：6\r\n"));
}

}  // namespace
}  // namespace runtime
