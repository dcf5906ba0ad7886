// The extended-function library's hotkey command: a desktop-wide key that
// raises the feedback event of a Label while another program has the focus.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"
#include "runtime/value.h"

namespace window {

// The first identifier that a registration hands out; each registration call
// uses up the next one, also when the desktop refuses the key.
inline constexpr int32_t FirstHotKeyId = 33001;

// The record that every registration shares.
struct HotKeyRecord {
  int32_t issued = 0;                    // registration calls so far
  int32_t lastId = 0;                    // the identifier of the most recent call
  platform::Hwnd target = 0;             // receives the notifications; the most recent call's target
  int32_t registered = 0;                // registrations not yet undone
  platform::Hwnd hooked = 0;             // the window whose procedure is replaced
  platform::WndProc previous = nullptr;  // its own procedure; null while no hook is installed
};
const HotKeyRecord& HotKeys();

// The desktop's modifier flags (platform::Mod*) that a modifier code stands
// for: 1 Ctrl, 2 Shift, 3 Ctrl+Shift, 4 Alt, 5 Ctrl+Alt, 6 Shift+Alt; any other
// code (0 included) is passed on as the flags themselves.
uint32_t HotKeyModifierFlags(int32_t code);

// HotKeyRegister: owning window handle, target window handle, modifier code,
// virtual-key code (all integers). Result: the identifier, or 0 when the
// desktop refused the key. The owning window's procedure is replaced by one
// that sends LabelFeedbackMessage (identifier, 0) to the target for each
// hotkey of this command and passes every message on.
void HotKeyRegister(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
// The companion: owning window handle, identifier. Undoes the registration;
// when none remains the window gets its own procedure back. Result: whether
// the desktop released the key.
void HotKeyUnregister(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);

// For tests: releases every key of the record and starts a fresh one.
void ResetHotKeysForTesting();

}  // namespace window
