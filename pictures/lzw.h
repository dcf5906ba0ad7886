// The GIF variant of LZW decompression.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictures {

// Decodes LZW `data` (the image's data sub-blocks joined) with minimum code
// size `minCodeSize` (1 to 8) into exactly `count` pixel indexes at `out`.
// Codes start minCodeSize + 1 bits wide and widen as the table fills, up to 12
// bits; a full table takes no new entries until a clear code. Data after the
// last pixel is ignored. False for a code beyond the table, a minimum code size
// out of range, or data that ends (or meets the end code) before `count` pixels.
bool DecodeLzw(unsigned minCodeSize, const uint8_t* data, size_t length, uint8_t* out, size_t count);

// The most pixels that `length` bytes of LZW data can produce: every code is at
// least minCodeSize + 1 bits, and the n-th code after a clear stands for at most n pixels.
uint64_t MaxLzwOutput(unsigned minCodeSize, size_t length);

}  // namespace pictures
