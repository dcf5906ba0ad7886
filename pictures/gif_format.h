// GIF file layout (GIF87a, GIF89a).
//
// Header and logical screen descriptor (13 bytes, little-endian):
//   OFFSET SIZE DESCRIPTION
//   0      6    signature "GIF87a" or "GIF89a"
//   6      2    logical screen width
//   8      2    logical screen height
//   10     1    flags: bit 7 global colour table, bits 0-2 table size n
//               (2^(n+1) entries of red, green, blue)
//   11     1    background colour index
//   12     1    pixel aspect ratio
// The global colour table follows; then the block stream, a sequence of:
//   0x2C image descriptor (9 bytes after the introducer):
//        OFFSET SIZE DESCRIPTION
//        0      2    left
//        2      2    top
//        4      2    width
//        6      2    height
//        8      1    flags: bit 7 local colour table, bit 6 interlaced,
//                    bits 0-2 table size n
//        then the local colour table, the LZW minimum code size (1 byte) and
//        the data sub-blocks;
//   0x21 extension: a label byte, then sub-blocks; label 0xF9 (graphic
//        control) has one 4-byte sub-block:
//        OFFSET SIZE DESCRIPTION
//        0      1    flags: bits 2-4 disposal method, bit 0 transparent colour
//        1      2    delay in hundredths of a second
//        3      1    transparent colour index
//   0x3B trailer.
// Sub-blocks: a length byte (1-255) and that many bytes; a zero length ends them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictures::gif {

inline constexpr size_t HeaderSize = 13;
inline constexpr size_t ScreenWidthOffset = 6;
inline constexpr size_t ScreenHeightOffset = 8;
inline constexpr size_t FlagsOffset = 10;
inline constexpr size_t BackgroundIndexOffset = 11;
inline constexpr uint8_t ColorTableFlag = 0x80;
inline constexpr uint8_t ColorTableSizeMask = 0x07;

inline constexpr uint8_t ImageIntroducer = 0x2C;
inline constexpr uint8_t ExtensionIntroducer = 0x21;
inline constexpr uint8_t Trailer = 0x3B;

inline constexpr size_t DescriptorSize = 9;
inline constexpr uint8_t InterlacedFlag = 0x40;

inline constexpr uint8_t GraphicControlLabel = 0xF9;
inline constexpr uint8_t PlainTextLabel = 0x01;
inline constexpr uint8_t CommentLabel = 0xFE;
inline constexpr uint8_t ApplicationLabel = 0xFF;
inline constexpr size_t GraphicControlSize = 4;
inline constexpr uint8_t DisposalMask = 0x1C;
inline constexpr uint8_t TransparentFlag = 0x01;
// Disposal values (as masked, not shifted) after which the covered canvas area
// is put back: method 2 (restore to background) and method 3 (restore to previous).
inline constexpr uint8_t DisposeBackground = 0x08;
inline constexpr uint8_t DisposePrevious = 0x0C;

inline constexpr unsigned MaxCodeBits = 12;

}  // namespace pictures::gif
