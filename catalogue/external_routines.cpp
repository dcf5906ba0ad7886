// The application's declared system routines: the table and the message pump.
#include "catalogue/external_routines.h"

#include "runtime/external.h"

namespace catalogue {
namespace {

// PM_REMOVE as PeekMessageA's last argument takes each message it finds off the queue. The loop in
// PumpMessages therefore ends once nothing is waiting, instead of finding the same message again.
constexpr uint64_t PmRemove = 1;

// Parallel to Names and indexed by ExternalRoutineIndex. EmptyClipboard and SetClipboardData have
// an empty library name, so the runtime looks for them in its default libraries.
const char* const Libraries[ExternalRoutineCount] = {
    "user32",   "user32.dll", "user32.dll", "kernel32", "kernel32", "kernel32", "kernel32",
    "user32",   "",           "",           "user32",   "user32",   "shlwapi.dll",
};
// The order must follow ExternalRoutineIndex: the runtime calls a routine by its position in these
// two tables.
const char* const Names[ExternalRoutineCount] = {
    "PeekMessageA",  "TranslateMessage", "DispatchMessageA", "GlobalAlloc",      "GlobalLock",
    "RtlMoveMemory", "GlobalUnlock",     "OpenClipboard",    "EmptyClipboard",   "SetClipboardData",
    "CloseClipboard", "GetForegroundWindow", "PathFindExtensionA",
};

// Pointers go to CallExternal as plain 64-bit words, as MessageRecord's address does in
// PumpMessages.
uint64_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

const char* const* ExternalLibraries() { return Libraries; }
const char* const* ExternalNames() { return Names; }

uint64_t CallExternal(ExternalRoutineIndex routine, std::initializer_list<uint64_t> arguments) {
  return runtime::CallExternalRoutine(routine, arguments);
}

void PumpMessages() {
  MessageRecord message;
  // The zero filters (window 0, message range 0 to 0) accept any message for any window of this
  // thread.
  while (CallExternal(ExternalPeekMessage, {Address(&message), 0, 0, 0, PmRemove}) != 0) {
    CallExternal(ExternalTranslateMessage, {Address(&message)});
    CallExternal(ExternalDispatchMessage, {Address(&message)});
  }
}

}  // namespace catalogue
