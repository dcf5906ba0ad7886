// Device-independent bitmap layout: the BMP file header and the 40-byte information header.
//
// BMP file header (14 bytes, little-endian):
//   OFFSET SIZE DESCRIPTION
//   0      2    signature "BM"
//   2      4    file size (not trusted)
//   6      4    reserved
//   10     4    pixel-data offset from the start of the file
//
// Information header (40 bytes, little-endian; a BMP file's starts at byte 14,
// an icon image starts with one):
//   OFFSET SIZE DESCRIPTION
//   0      4    header size (40; larger versions start with the same fields)
//   4      4    width in pixels (signed)
//   8      4    height in pixels (signed; positive: bottom row first, negative:
//               top row first; an icon image stores twice its height: the colour
//               rows and then the AND-mask rows)
//   12     2    planes (1)
//   14     2    bits per pixel (1, 4, 8, 16, 24, 32)
//   16     4    compression (0 = none)
//   20     4    image size in bytes (may be 0)
//   24     4    horizontal resolution
//   28     4    vertical resolution
//   32     4    colours used (0: 2^bits for 1, 4 and 8 bits)
//   36     4    important colours
// A colour table of 4-byte entries (blue, green, red, reserved) follows the
// information header for 1, 4 and 8 bits per pixel. Every row of pixels is
// padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"

namespace platform::dib {

inline constexpr size_t FileHeaderSize = 14;
inline constexpr size_t FileSignatureOffset = 0;
inline constexpr size_t FilePixelOffsetOffset = 10;

inline constexpr size_t InfoHeaderSize = 40;
inline constexpr size_t HeaderSizeOffset = 0;
inline constexpr size_t WidthOffset = 4;
inline constexpr size_t HeightOffset = 8;
inline constexpr size_t PlanesOffset = 12;
inline constexpr size_t BitCountOffset = 14;
inline constexpr size_t CompressionOffset = 16;
inline constexpr size_t ImageSizeOffset = 20;
inline constexpr size_t ColorsUsedOffset = 32;
inline constexpr size_t ImportantColorsOffset = 36;

inline constexpr size_t ColorEntrySize = 4;  // blue, green, red, reserved
inline constexpr uint32_t CompressionNone = 0;

static_assert(FilePixelOffsetOffset + 4 == FileHeaderSize);
static_assert(ImportantColorsOffset + 4 == InfoHeaderSize);

// Bytes per row of `width` pixels at `bitCount` bits, padded to 4 bytes.
constexpr uint64_t RowStride(uint64_t width, unsigned bitCount) { return (width * bitCount + 31) / 32 * 4; }

static_assert(RowStride(1, 24) == 4 && RowStride(3, 24) == 12 && RowStride(5, 1) == 4 && RowStride(33, 1) == 8);

}  // namespace platform::dib
