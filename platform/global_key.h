// A global key for a Qt program of its own (not the window runtime): the key
// reaches a callback wherever the focus is, with the timestamp of its press,
// and a window is activated with that timestamp, so the window manager hands
// it the focus as it would for a click. Where the session offers the
// desktop's global-shortcuts portal the key is bound there (its activations
// carry no timestamp: 0); otherwise it is grabbed on the X11 root window.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Called on the user-interface thread with the X server time of the press.
using GlobalKeyHandler = std::function<void(uint32_t timestamp)>;

// Grabs the key (a Vk* code) with the modifiers (Mod* of ui_hotkey.h): at the
// portal, or on the root window whatever lock keys are on; a later grab
// replaces the earlier one. False when there is no portal and no X display
// (a Wayland session, the offscreen backend), the key has no X key code, or
// another program holds it. A portal that later refuses the key falls back
// to the X11 grab, and when that fails too says so on stderr.
bool GrabGlobalKey(uint32_t modifiers, uint32_t virtualKey, GlobalKeyHandler handler);
void ReleaseGlobalKey();

// Asks the window manager to activate the X window `window` (a native window
// id) on behalf of a user action at `timestamp` (0: the current time), raises
// it and gives it the keyboard focus, unless it has the focus already. True
// when the window has the focus afterwards; false when there is no X display,
// the window is not viewable yet (a window just shown is mapped a moment
// later) or the focus went elsewhere (a window manager may grant it later).
bool ActivateWindowAt(uintptr_t window, uint32_t timestamp);

}  // namespace platform
