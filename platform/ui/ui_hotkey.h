// Global hotkeys: keys that reach a window wherever the focus is on the desktop.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Global hotkeys (X11: a grab of the key on the root window) ----
inline constexpr uint32_t ModAlt = 0x0001;
inline constexpr uint32_t ModControl = 0x0002;
inline constexpr uint32_t ModShift = 0x0004;
inline constexpr uint32_t ModWin = 0x0008;
// Registers the key with the modifiers (Mod*) for the whole desktop, whatever
// lock keys are on; each press queues WmHotKey(id, MakeLParam(modifiers, key))
// for the window. False when there is no X display, the key cannot be
// grabbed (another program holds it) or the id is already registered.
bool RegisterHotKey(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(Hwnd hwnd, int32_t id);
// For in-process tests: the hook answers each registration instead of the
// desktop (true accepts; the id is then registered but no key is grabbed, and
// the test queues WmHotKey itself). Null gives the desktop back.
using HotKeyHook = bool (*)(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
void SetHotKeyHook(HotKeyHook hook);

}  // namespace platform
