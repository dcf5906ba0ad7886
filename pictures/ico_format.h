// Icon and cursor file layout (ICO, CUR).
//
// File header (6 bytes, little-endian):
//   OFFSET SIZE DESCRIPTION
//   0      2    reserved, 0
//   2      2    type: 1 icon, 2 cursor
//   4      2    image count, above 0
// Directory: one 16-byte entry per image, from offset 6:
//   OFFSET SIZE DESCRIPTION
//   0      1    width in pixels (0 stands for 256)
//   1      1    height in pixels (0 stands for 256)
//   2      1    colour count (0 for 256 colours or more)
//   3      1    reserved
//   4      2    planes (icon) or hotspot x (cursor)
//   6      2    bits per pixel (icon) or hotspot y (cursor)
//   8      4    image size in bytes
//   12     4    image offset from the start of the file
// Each image is a device-independent bitmap (information header with doubled
// height, colour table, colour rows, AND-mask rows) or a whole PNG file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictures::ico {

inline constexpr size_t HeaderSize = 6;
inline constexpr size_t TypeOffset = 2;
inline constexpr size_t CountOffset = 4;
inline constexpr uint16_t TypeIcon = 1;
inline constexpr uint16_t TypeCursor = 2;

inline constexpr size_t EntrySize = 16;
inline constexpr size_t EntryWidthOffset = 0;
inline constexpr size_t EntryColorCountOffset = 2;
inline constexpr size_t EntryImageSizeOffset = 8;
inline constexpr size_t EntryImageOffsetOffset = 12;
static_assert(EntryImageOffsetOffset + 4 == EntrySize);

// The entry the decoder prefers: 32 pixels wide with more than 15 colours.
inline constexpr uint8_t PreferredWidth = 32;
inline constexpr uint8_t PreferredMinColors = 16;

// PNG images inside an icon: the signature, and the big-endian width and
// height of the IHDR chunk that must come first.
inline constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr size_t PngWidthOffset = 16;
inline constexpr size_t PngHeightOffset = 20;

}  // namespace pictures::ico
