// The windowing routines of the built-in "user32" module.
#pragma once

namespace platform {

// ---- Built-in module routines ----
// Adds PeekMessageA, TranslateMessage, DispatchMessageA, OpenClipboard,
// EmptyClipboard, SetClipboardData, GetClipboardData, IsClipboardFormatAvailable,
// CloseClipboard and GetForegroundWindow to the built-in "user32" module (see
// modules.h). PeekMessageA fills a Message record. Call once at start-up, before
// the first external routine is looked up; creating the first window does it too.
void RegisterWindowRoutines();

}  // namespace platform
