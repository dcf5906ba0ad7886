// The message-pump, clipboard and foreground-window routines of the built-in user32 module.
#include "platform/modules.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_modules.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace {

// H and U narrow a 64-bit argument word by truncation to the 32-bit handle or number the windowing
// calls take, and Bool turns a result into 1 or 0 for the return word.
Hwnd H(uint64_t word) { return static_cast<Hwnd>(word); }
uint32_t U(uint64_t word) { return static_cast<uint32_t>(word); }
uint64_t Bool(bool value) { return value ? 1 : 0; }

// PeekMessageA(message record, window, first, last, remove flags): the record
// is the application's buffer of at least sizeof(Message) (40) bytes.
uint64_t PeekMessageRoutine(const uint64_t* a) {
  // Each routine receives its arguments as 64-bit words in call order; a[0] carries the address of
  // the application's record, which is turned back into a pointer and filled in place.
  auto* message = reinterpret_cast<Message*>(static_cast<uintptr_t>(a[0]));
  return Bool(PeekMessage(message, H(a[1]), U(a[2]), U(a[3]), U(a[4])));
}
uint64_t TranslateMessageRoutine(const uint64_t* a) {
  return Bool(TranslateMessage(reinterpret_cast<const Message*>(static_cast<uintptr_t>(a[0]))));
}
uint64_t DispatchMessageRoutine(const uint64_t* a) {
  return static_cast<uint64_t>(DispatchMessage(reinterpret_cast<const Message*>(static_cast<uintptr_t>(a[0]))));
}
uint64_t OpenClipboardRoutine(const uint64_t* a) { return Bool(OpenClipboard(H(a[0]))); }
uint64_t EmptyClipboardRoutine(const uint64_t*) { return Bool(EmptyClipboard()); }
// SetClipboardData's result is widened and returned unchanged, not reduced to 1 or 0 as the
// Boolean routines are.
uint64_t SetClipboardDataRoutine(const uint64_t* a) { return SetClipboardData(U(a[0]), U(a[1])); }
uint64_t GetClipboardDataRoutine(const uint64_t* a) { return GetClipboardData(U(a[0])); }
uint64_t IsClipboardFormatAvailableRoutine(const uint64_t* a) { return Bool(IsClipboardFormatAvailable(U(a[0]))); }
uint64_t CloseClipboardRoutine(const uint64_t*) { return Bool(CloseClipboard()); }
// The handle is widened unchanged, so 0 still means no window.
uint64_t GetForegroundWindowRoutine(const uint64_t*) { return GetForegroundWindow(); }

}  // namespace

void RegisterWindowRoutines() {
  // The static flag makes a second call return at once, so the start-up call and the first
  // window's creation may both call this without registering the routines twice.
  static bool done = false;
  if (done) return;
  done = true;
  // The third number in each entry matches how many argument words the handler reads, e.g. 5 for
  // PeekMessageA (a[0] to a[4]) and 0 for EmptyClipboard.
  const Routine routines[] = {
      {"PeekMessageA", 0, 5, PeekMessageRoutine},
      {"TranslateMessage", 0, 1, TranslateMessageRoutine},
      {"DispatchMessageA", 0, 1, DispatchMessageRoutine},
      {"OpenClipboard", 0, 1, OpenClipboardRoutine},
      {"EmptyClipboard", 0, 0, EmptyClipboardRoutine},
      {"SetClipboardData", 0, 2, SetClipboardDataRoutine},
      {"GetClipboardData", 0, 1, GetClipboardDataRoutine},
      {"IsClipboardFormatAvailable", 0, 1, IsClipboardFormatAvailableRoutine},
      {"CloseClipboard", 0, 0, CloseClipboardRoutine},
      {"GetForegroundWindow", 0, 0, GetForegroundWindowRoutine},
  };
  // All entries go under the single module name "user32".
  for (const Routine& routine : routines) RegisterRoutine("user32", routine);
}

}  // namespace platform
