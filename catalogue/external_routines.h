// The application's table of declared system routines and the calls that go through it.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace catalogue {

// Positions in the table (declaration order). An empty library name lets the
// runtime search its default libraries.
enum ExternalRoutineIndex : int {
  ExternalPeekMessage,
  ExternalTranslateMessage,
  ExternalDispatchMessage,
  ExternalGlobalAlloc,
  ExternalGlobalLock,
  ExternalMoveMemory,
  ExternalGlobalUnlock,
  ExternalOpenClipboard,
  ExternalEmptyClipboard,
  ExternalSetClipboardData,
  ExternalCloseClipboard,
  ExternalGetForegroundWindow,
  ExternalPathFindExtension,
  ExternalRoutineCount
};

// The library and routine names of the table, for the application image descriptor.
const char* const* ExternalLibraries();
const char* const* ExternalNames();

// The operating system's message layout as PeekMessageA fills it on this
// platform: window handle, message, wParam, lParam, time and the cursor point.
struct MessageRecord {
  uint32_t hwnd = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  uint32_t time = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t reserved = 0;
};
static_assert(sizeof(MessageRecord) == 40);

// Calls routine `routine` of the table with its arguments as 64-bit words
// (pointers as addresses); returns its result.
uint64_t CallExternal(ExternalRoutineIndex routine, std::initializer_list<uint64_t> arguments);

// Dispatches every window message that is waiting (PeekMessageA with
// PM_REMOVE, TranslateMessage, DispatchMessageA), then returns.
void PumpMessages();

}  // namespace catalogue
