// Pixel-block layouts of decoded pictures: the indexed block of GIF and PCX images, and size limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/pictures.h"
#include "platform/dib_format.h"

namespace pictures {

// Indexed block (kinds 5 and 6): information header, colour table, rows.
inline constexpr size_t IndexedTableOffset = platform::dib::InfoHeaderSize;
inline constexpr size_t IndexedTableEntries = 256;
inline constexpr size_t IndexedRowsOffset = IndexedTableOffset + IndexedTableEntries * platform::dib::ColorEntrySize;
static_assert(IndexedRowsOffset == 1064);

// Whether a picture of width x height may be decoded at all.
inline bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= INT32_MAX && height <= INT32_MAX &&
         width * height <= MaxPicturePixels;
}

inline size_t IndexedStride(int width) { return static_cast<size_t>(platform::dib::RowStride(uint64_t(width), 8)); }
inline size_t MonochromeStride(int width) { return (static_cast<size_t>(width) + 15) / 16 * 2; }

// A new indexed block for width x height: header written, colour table black,
// rows left for the caller to fill, padding included. The size must be allowed.
PixelBlock NewIndexedBlock(int width, int height);

// An indexed block read back, checked against its own length.
struct IndexedView {
  int width = 0;
  int height = 0;
  const uint8_t* table = nullptr;  // 256 entries of blue, green, red, 0
  const uint8_t* rows = nullptr;   // top row first
  size_t stride = 0;
};
bool ViewIndexedBlock(const PixelBlock& block, IndexedView* view);

}  // namespace pictures
