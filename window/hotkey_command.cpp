// HotKeyRegister and its companion: identifiers from 33001, the modifier table,
// and the window procedure hook that turns the desktop's hotkey message into
// the Label's feedback message.
#include "window/hotkey_command.h"

#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/window.h"

namespace window {
namespace {

using platform::Hwnd;
using runtime::ValueRecord;

HotKeyRecord record;

int32_t IntArgument(int count, const ValueRecord* args, int index) {
  return index < count ? runtime::ValueToInteger(args[index]) : 0;
}

// Runs on the user-interface thread: the feedback handler has finished before
// the hotkey message goes on to the window's own procedure.
intptr_t HotKeyProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == platform::WmHotKey) {
    auto id = static_cast<int32_t>(wParam);
    if (id >= FirstHotKeyId && id <= record.lastId) {
      platform::SendMessage(record.target, LabelFeedbackMessage, static_cast<uintptr_t>(id), 0);
    }
  }
  if (!record.previous) return platform::DefWindowProc(hwnd, message, wParam, lParam);
  return platform::CallWindowProc(record.previous, hwnd, message, wParam, lParam);
}

void Unhook() {
  if (record.previous && platform::IsWindow(record.hooked)) platform::SetWindowProc(record.hooked, record.previous);
  record.previous = nullptr;
  record.hooked = 0;
}

}  // namespace

const HotKeyRecord& HotKeys() { return record; }

uint32_t HotKeyModifierFlags(int32_t code) {
  using namespace platform;
  switch (code) {
    case 1: return ModControl;
    case 2: return ModShift;
    case 3: return ModControl | ModShift;
    case 4: return ModAlt;
    case 5: return ModControl | ModAlt;
    case 6: return ModShift | ModAlt;
    default: return static_cast<uint32_t>(code);
  }
}

void HotKeyRegister(ValueRecord* result, int count, ValueRecord* args, int) {
  auto window = static_cast<Hwnd>(IntArgument(count, args, 0));
  record.target = static_cast<Hwnd>(IntArgument(count, args, 1));
  uint32_t flags = HotKeyModifierFlags(IntArgument(count, args, 2));
  auto key = static_cast<uint32_t>(IntArgument(count, args, 3));
  if (!record.previous) {
    // A window that does not exist keeps no hook; the next registration tries again.
    record.previous = platform::SetWindowProc(window, &HotKeyProc);
    record.hooked = record.previous ? window : 0;
  }
  ++record.registered;
  int32_t id = FirstHotKeyId + record.issued;
  ++record.issued;
  record.lastId = id;
  result->SetBits(platform::RegisterHotKey(window, id, flags, key) ? static_cast<uint32_t>(id) : 0u);
}

void HotKeyUnregister(ValueRecord* result, int count, ValueRecord* args, int) {
  auto window = static_cast<Hwnd>(IntArgument(count, args, 0));
  int32_t id = IntArgument(count, args, 1);
  // A refused registration counts as well: it is undone like any other.
  bool released = platform::UnregisterHotKey(window, id);
  if (record.registered > 0 && --record.registered == 0) Unhook();
  result->SetBits(released ? 1 : 0);
}

void ResetHotKeysForTesting() {
  for (int32_t id = FirstHotKeyId; id <= record.lastId; ++id) platform::UnregisterHotKey(record.hooked, id);
  Unhook();
  record = HotKeyRecord{};
}

}  // namespace window
