// The status bar ("msctls_statusbar32"): parts and their texts.
#pragma once

#include <cstdint>

namespace platform {

// ---- Status bar ("msctls_statusbar32") ----
// Docks itself at the bottom of its parent's client area, across its whole
// width, and follows the parent's size; its height is the one given at creation.
inline constexpr uint32_t SbSetText = 0x0401;  // wParam: part index (low byte) | drawing flags, lParam: text
inline constexpr uint32_t SbGetText = 0x0402;  // wParam: part, lParam: char* buffer; result MakeLParam(length, flags)
inline constexpr uint32_t SbGetTextLength = 0x0403;
inline constexpr uint32_t SbSetParts = 0x0404;  // wParam: count (at most 256), lParam: const int32_t* right edges (-1: to the end)
inline constexpr uint32_t SbGetParts = 0x0406;  // wParam: array size, lParam: int32_t* (or null); result the part count
inline constexpr uint32_t SbSetMinHeight = 0x0408;
inline constexpr uint32_t SbarsSizeGrip = 0x0100;

}  // namespace platform
