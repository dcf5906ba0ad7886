// Input fed to the program as the desktop would feed it, for in-process tests.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Test input ----
// Feeds input to the program as the desktop would, so that it takes the same
// path (queue, pre-translation, procedure, toolkit). Used by in-process tests
// under the offscreen backend; each call returns once the toolkit has queued
// the input (the caller then pumps messages).
// A mouse message (WmLButtonDown, WmLButtonUp, WmLButtonDblClk, WmRButtonDown,
// WmRButtonUp, WmMouseMove, WmMouseWheel) at client point (x, y) of the window;
// keyState as MkShift | MkControl (and WmMouseWheel's notches in `wheelDelta`).
void SimulateMouse(Hwnd hwnd, uint32_t message, int32_t x, int32_t y, uint32_t keyState = 0,
                   int32_t wheelDelta = 0);
// A key pressed (down) or released on the window that has the focus; the
// character it types (letters, digits, space, punctuation of a US keyboard)
// comes with the press. Modifiers: MkShift, MkControl, and 0x20 for Alt.
void SimulateKey(uint32_t virtualKey, bool down, uint32_t keyState = 0);
// Types the GBK text into the focused window, one character at a time, as an
// input method commits it.
void SimulateText(const char* text);
// The same for UTF-8 text, which may hold characters that GBK cannot (an
// emoji pasted or chosen in an input method).
void SimulateUtf8Text(const char* utf8);

}  // namespace platform
