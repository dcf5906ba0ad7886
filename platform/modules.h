// Built-in modules standing in for the system DLLs that the application declares
// routines from, and the global memory those routines hand around.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A built-in routine receives its arguments as 64-bit words (32-bit numbers
// zero- or sign-extended, pointers whole) and returns a pointer-sized result;
// routines with a 32-bit result leave the upper half 0.
using RoutineEntry = uint64_t (*)(const uint64_t* arguments);

struct Routine {
  const char* name;        // exported name, compared with case (as GetProcAddress does)
  uint16_t ordinal;        // exported ordinal; 0 takes the module's next free number
  int argumentCount;       // the words the routine takes off the stack
  RoutineEntry entry;
};

// Module handles are small non-zero numbers; 0 is "no module".
using ModuleHandle = uint32_t;

// Loads a module by file name or path: the last path component, compared
// without regard to case and with ".dll" optional, names a built-in module
// (kernel32, gdi32, user32, advapi32, mpr, shell32, shlwapi). 0 when there is
// no such module.
ModuleHandle LoadModule(const std::string& name);
void FreeModule(ModuleHandle module);
// The routine exported under `name`, or by `ordinal` when `name` is null; null when
// none. The pointer stays valid until the next RegisterRoutine: callers that keep
// a routine keep a copy.
const Routine* FindRoutine(ModuleHandle module, const char* name, uint16_t ordinal = 0);

// Adds a routine to a built-in module (the window layer adds the message-pump
// and clipboard routines this way). A later routine of the same name replaces
// the earlier one. Call at start-up, before the first lookup of that routine.
void RegisterRoutine(const std::string& module, const Routine& routine);

// Test observer: told of every LoadModule attempt (its name and whether it loaded) and FreeModule.
using ModuleObserver = void (*)(const std::string& name, bool loaded, bool freed);
void SetModuleObserver(ModuleObserver observer);

// ---- Global memory (GlobalAlloc and friends) ----
enum : uint32_t { GmemFixed = 0x0, GmemMoveable = 0x2, GmemZeroInit = 0x40 };
// A handle (never 0 on success) to a block of `size` bytes; the bytes start cleared.
uint32_t GlobalAlloc(uint32_t flags, uint64_t size);
void* GlobalLock(uint32_t handle);          // null for an unknown handle
bool GlobalUnlock(uint32_t handle);         // true while still locked
uint32_t GlobalFree(uint32_t handle);       // 0 on success, else the handle
uint64_t GlobalSize(uint32_t handle);       // 0 for an unknown handle
// The block's bytes without locking (the clipboard reads a block it was given).
const void* GlobalData(uint32_t handle, uint64_t* size);

}  // namespace platform
