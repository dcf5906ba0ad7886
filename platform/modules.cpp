// The built-in modules, their routine tables, and global memory.
#include "platform/modules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gbk.h"

namespace platform {
namespace {

// A module's handle is its position in Modules() plus one.
struct Module {
  std::string name;  // lower case, without ".dll"
  std::vector<Routine> routines;
};

// One mutex guards both the module table and global memory.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

struct GlobalBlock {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

struct GlobalMemory {
  std::map<uint32_t, GlobalBlock> blocks;
  // Handles step by 4 from 0x10004 and are not handed out again, so a freed handle stays unknown
  // and a second GlobalFree of it returns the handle.
  uint32_t nextHandle = 0x10004;
};

GlobalMemory& Globals() {
  static GlobalMemory memory;
  return memory;
}

// Called by LoadModule after the lock is released, and by FreeModule.
ModuleObserver observer = nullptr;

// ---- kernel32 ----
uint64_t GlobalAllocRoutine(const uint64_t* a) {
  // Both words are narrowed to 32 bits; GlobalAlloc takes the flags but does not use them.
  return GlobalAlloc(static_cast<uint32_t>(a[0]), static_cast<uint32_t>(a[1]));
}
uint64_t GlobalLockRoutine(const uint64_t* a) {
  // The block's address goes back whole in the 64-bit result.
  return reinterpret_cast<uintptr_t>(GlobalLock(static_cast<uint32_t>(a[0])));
}
// GlobalUnlock's "still locked" becomes 1, otherwise 0.
uint64_t GlobalUnlockRoutine(const uint64_t* a) { return GlobalUnlock(static_cast<uint32_t>(a[0])) ? 1 : 0; }
uint64_t GlobalFreeRoutine(const uint64_t* a) { return GlobalFree(static_cast<uint32_t>(a[0])); }
uint64_t GlobalSizeRoutine(const uint64_t* a) { return GlobalSize(static_cast<uint32_t>(a[0])); }
uint64_t RtlMoveMemoryRoutine(const uint64_t* a) {
  void* target = reinterpret_cast<void*>(static_cast<uintptr_t>(a[0]));
  const void* source = reinterpret_cast<const void*>(static_cast<uintptr_t>(a[1]));
  // The length is taken as 32 bits; a zero length or a null pointer copies nothing, and memmove
  // lets the two ranges overlap.
  size_t length = static_cast<uint32_t>(a[2]);
  if (length > 0 && target && source) std::memmove(target, source, length);
  return 0;
}

// ---- shlwapi ----
// The "." that starts the last path component's extension, else the final NUL.
// A blank or a separator after a "." means the dot started no extension.
uint64_t PathFindExtensionARoutine(const uint64_t* a) {
  const char* path = reinterpret_cast<const char*>(static_cast<uintptr_t>(a[0]));
  if (!path) return 0;
  const char* dot = nullptr;
  const char* p = path;
  while (*p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // A separator or blank forgets any earlier dot: in "a.jp g" the blank clears the dot, so the
    // result is the final NUL, an empty extension.
    if (c == '\\' || c == '/' || c == ' ') dot = nullptr;
    else if (c == '.') dot = p;
    // A lead byte moves past its trail byte, so a trail byte equal to "." or "\\" is never taken
    // as one; the p[1] check keeps a lone lead byte before the NUL from stepping past it.
    p += IsGbkLeadByte(c) && p[1] ? 2 : 1;
  }
  return reinterpret_cast<uintptr_t>(dot ? dot : p);
}

std::vector<Module>& Modules() {
  // Built once; the order fixes the handles, kernel32 1 through shlwapi 7.
  static std::vector<Module> modules = [] {
    std::vector<Module> m;
    for (const char* name : {"kernel32", "gdi32", "user32", "advapi32", "mpr", "shell32", "shlwapi"}) {
      m.push_back(Module{name, {}});
    }
    return m;
  }();
  return modules;
}

Module* ModuleNamed(const std::string& name) {
  for (Module& m : Modules()) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

void AddRoutine(Module* module, Routine routine) {
  // Ordinal 0 takes one past the highest so far, so the built-ins get GlobalAlloc 1 through
  // RtlMoveMemory 6 in kernel32 and PathFindExtensionA 1 in shlwapi.
  if (routine.ordinal == 0) {
    uint16_t highest = 0;
    for (const Routine& r : module->routines) highest = std::max(highest, r.ordinal);
    routine.ordinal = static_cast<uint16_t>(highest + 1);
  }
  // A routine of the same name is overwritten whole, including the ordinal computed above, so a
  // replacement given 0 gets a new number rather than the old one.
  for (Routine& r : module->routines) {
    if (std::strcmp(r.name, routine.name) == 0) {
      r = routine;
      return;
    }
  }
  module->routines.push_back(routine);
}

void RegisterBuiltIns() {
  // Every caller in this file holds Lock(), so the flag is only read and set under it.
  static bool done = false;
  if (done) return;
  done = true;
  Module* kernel32 = ModuleNamed("kernel32");
  AddRoutine(kernel32, {"GlobalAlloc", 0, 2, GlobalAllocRoutine});
  AddRoutine(kernel32, {"GlobalLock", 0, 1, GlobalLockRoutine});
  AddRoutine(kernel32, {"GlobalUnlock", 0, 1, GlobalUnlockRoutine});
  AddRoutine(kernel32, {"GlobalFree", 0, 1, GlobalFreeRoutine});
  AddRoutine(kernel32, {"GlobalSize", 0, 1, GlobalSizeRoutine});
  AddRoutine(kernel32, {"RtlMoveMemory", 0, 3, RtlMoveMemoryRoutine});
  AddRoutine(ModuleNamed("shlwapi"), {"PathFindExtensionA", 0, 1, PathFindExtensionARoutine});
}

// "C:\\Windows\\System32\\User32.dll" becomes "user32"; a name of exactly ".dll" keeps its suffix,
// and an empty name gives an empty key that matches no module.
std::string ModuleKey(const std::string& name) {
  size_t slash = name.find_last_of("\\/");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0) base.resize(base.size() - 4);
  return base;
}

}  // namespace

ModuleHandle LoadModule(const std::string& name) {
  ModuleHandle handle = 0;
  {
    std::lock_guard<std::mutex> guard(Lock());
    RegisterBuiltIns();
    std::string key = ModuleKey(name);
    std::vector<Module>& modules = Modules();
    for (size_t i = 0; i < modules.size(); ++i) {
      // The loop does not stop at a match; the module names are kept distinct, so at most one
      // index matches.
      if (modules[i].name == key) handle = static_cast<ModuleHandle>(i + 1);
    }
  }
  // The observer gets the name as the caller passed it, not the lower-case key.
  if (observer) observer(name, handle != 0, false);
  return handle;
}

void FreeModule(ModuleHandle module) {
  // Only the observer hears of it, with the stored lower-case name; the module stays in the table
  // and its handle stays valid.
  if (module != 0 && observer) observer(Modules()[module - 1].name, true, true);
}

const Routine* FindRoutine(ModuleHandle module, const char* name, uint16_t ordinal) {
  std::lock_guard<std::mutex> guard(Lock());
  RegisterBuiltIns();
  std::vector<Module>& modules = Modules();
  // Handles run from 1 to the table's size; 0 and anything larger find nothing.
  if (module == 0 || module > modules.size()) return nullptr;
  for (const Routine& r : modules[module - 1].routines) {
    // A non-null name is matched with case and the ordinal is then ignored; a null name matches by
    // ordinal alone.
    if (name ? std::strcmp(r.name, name) == 0 : r.ordinal == ordinal) return &r;
  }
  return nullptr;
}

void RegisterRoutine(const std::string& module, const Routine& routine) {
  std::lock_guard<std::mutex> guard(Lock());
  RegisterBuiltIns();
  std::string key = ModuleKey(module);
  Module* m = ModuleNamed(key);
  if (!m) {
    // An unknown module name becomes a new module at the end of the table, so its handle is the
    // new size.
    Modules().push_back(Module{key, {}});
    m = &Modules().back();
  }
  AddRoutine(m, routine);
}

void SetModuleObserver(ModuleObserver newObserver) { observer = newObserver; }

uint32_t GlobalAlloc(uint32_t, uint64_t size) {
  std::lock_guard<std::mutex> guard(Lock());
  GlobalMemory& memory = Globals();
  uint32_t handle = memory.nextHandle;
  memory.nextHandle += 4;
  // assign zero-fills every byte, which is what makes the bytes start cleared.
  memory.blocks[handle].bytes.assign(static_cast<size_t>(size), 0);
  return handle;
}

void* GlobalLock(uint32_t handle) {
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Globals().blocks.find(handle);
  if (it == Globals().blocks.end()) return nullptr;
  // Each lock adds one to the count; GlobalUnlock takes one off.
  ++it->second.locks;
  // A block of 0 bytes still has an address to hand out.
  if (it->second.bytes.empty()) it->second.bytes.reserve(1);
  return it->second.bytes.data();
}

bool GlobalUnlock(uint32_t handle) {
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Globals().blocks.find(handle);
  if (it == Globals().blocks.end() || it->second.locks == 0) return false;
  // An unknown or unlocked block gives false; otherwise the count drops by one and the result is
  // true only while it stays above 0.
  return --it->second.locks > 0;
}

uint32_t GlobalFree(uint32_t handle) {
  std::lock_guard<std::mutex> guard(Lock());
  // The block is erased whatever its lock count.
  return Globals().blocks.erase(handle) ? 0 : handle;
}

uint64_t GlobalSize(uint32_t handle) {
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Globals().blocks.find(handle);
  return it == Globals().blocks.end() ? 0 : it->second.bytes.size();
}

const void* GlobalData(uint32_t handle, uint64_t* size) {
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Globals().blocks.find(handle);
  if (it == Globals().blocks.end()) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = it->second.bytes.size();
  return it->second.bytes.data();
}

}  // namespace platform
