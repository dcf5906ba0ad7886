// PCX file layout: a 128-byte header, run-length data, and for 8 bits a trailing colour table.
//
// Header (128 bytes, little-endian):
//   OFFSET SIZE DESCRIPTION
//   0      1    manufacturer, 0x0A
//   1      1    version, at most 5
//   2      1    encoding, 1 = run-length
//   3      1    bits per pixel per plane (1 or 8 here)
//   4      2    window xmin
//   6      2    window ymin
//   8      2    window xmax (width = xmax - xmin + 1)
//   10     2    window ymax (height = ymax - ymin + 1)
//   12     2    horizontal resolution
//   14     2    vertical resolution
//   16     48   16-colour palette
//   64     1    reserved
//   65     1    colour planes
//   66     2    bytes per line of one plane
//   68     2    palette interpretation
//   70     58   screen size and filler
// A true-colour picture has 8 bits and three planes: each line holds its red,
// then green, then blue plane, each bytes-per-line long, and no colour table.
// Run-length data from offset 128: a byte 0xC1-0xFF repeats the next byte
// (byte - 0xC0) times, any other byte stands for itself. After the image data
// of an 8-bit picture, a byte 12 introduces a 256-entry colour table of red,
// green, blue.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictures::pcx {

inline constexpr size_t HeaderSize = 128;
inline constexpr size_t ManufacturerOffset = 0;
inline constexpr size_t VersionOffset = 1;
inline constexpr size_t EncodingOffset = 2;
inline constexpr size_t BitsPerPixelOffset = 3;
inline constexpr size_t XMinOffset = 4;
inline constexpr size_t YMinOffset = 6;
inline constexpr size_t XMaxOffset = 8;
inline constexpr size_t YMaxOffset = 10;
inline constexpr size_t PlanesOffset = 65;
inline constexpr size_t BytesPerLineOffset = 66;
static_assert(BytesPerLineOffset + 2 + 2 + 58 == HeaderSize);

inline constexpr uint8_t Manufacturer = 0x0A;
inline constexpr uint8_t MaxVersion = 5;
inline constexpr uint8_t RunLengthEncoding = 1;
inline constexpr uint8_t RunFlag = 0xC0;  // bytes above it are run counts
inline constexpr unsigned MaxRun = 0xFF - RunFlag;

inline constexpr unsigned TrueColorPlanes = 3;

inline constexpr uint8_t ColorTableMarker = 12;
inline constexpr size_t ColorTableSize = 256 * 3;

}  // namespace pictures::pcx
