// Global hotkeys: keys that reach a window wherever the focus is on the desktop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Global hotkeys ----
// Where the session's desktop offers the global-shortcuts portal, a key is
// bound there (the desktop may ask the user first) and the portal's
// activation is the press; otherwise the key is grabbed on the X11 root
// window, which cannot work without an X display or while the program's
// windows are shown natively on Wayland.
inline constexpr uint32_t ModAlt = 0x0001;
inline constexpr uint32_t ModControl = 0x0002;
inline constexpr uint32_t ModShift = 0x0004;
inline constexpr uint32_t ModWin = 0x0008;
// Registers the key with the modifiers (Mod*) for the whole desktop, whatever
// lock keys are on; each press queues WmHotKey(id, MakeLParam(modifiers, key))
// for the window. False when the key cannot be reached (no portal and no X11
// grab that works, or another program holds the key) or the id is already
// registered.
bool RegisterHotKey(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(Hwnd hwnd, int32_t id);
// For in-process tests: the hook answers each registration instead of the
// desktop (true accepts; the id is then registered but no key is grabbed, and
// the test queues WmHotKey itself). Null gives the desktop back.
using HotKeyHook = bool (*)(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
void SetHotKeyHook(HotKeyHook hook);

// Called with the reason (UTF-8, for the user) whenever the desktop cannot
// deliver a key: a registration that fails, or the portal refusing a key that
// a registration accepted while it waited for the desktop's answer. Null: no report.
using HotKeyFailureReport = void (*)(const std::string& reason);
void SetHotKeyFailureReport(HotKeyFailureReport report);

}  // namespace platform
