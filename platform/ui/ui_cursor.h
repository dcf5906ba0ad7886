// Mouse pointers: the standard ones, those made from cursor files, and the one a window shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Cursors ----
inline constexpr uint32_t IdcArrow = 32512;
inline constexpr uint32_t IdcIBeam = 32513;
inline constexpr uint32_t IdcWait = 32514;
inline constexpr uint32_t IdcCross = 32515;
inline constexpr uint32_t IdcUpArrow = 32516;
inline constexpr uint32_t IdcSizeNwse = 32642;
inline constexpr uint32_t IdcSizeNesw = 32643;
inline constexpr uint32_t IdcSizeWe = 32644;
inline constexpr uint32_t IdcSizeNs = 32645;
inline constexpr uint32_t IdcSizeAll = 32646;
inline constexpr uint32_t IdcNo = 32648;
inline constexpr uint32_t IdcHand = 32649;
inline constexpr uint32_t IdcAppStarting = 32650;
inline constexpr uint32_t IdcHelp = 32651;
// A cursor handle for a standard pointer (0 for an unknown id).
uint32_t LoadCursor(uint32_t standardId);
// A cursor made from a cursor (.cur) or icon (.ico) file image: its first
// image, with the hot spot the cursor file gives (the centre for an icon).
// 0 when the data is not such a file.
uint32_t CreateCursorFromFile(const uint8_t* data, size_t length);
void DestroyCursor(uint32_t cursor);  // standard cursors are kept
// The pointer shown over the window (0: the class's cursor).
void SetWindowCursor(Hwnd hwnd, uint32_t cursor);

}  // namespace platform
