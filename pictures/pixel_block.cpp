// Building and reading back the indexed pixel block.
#include "pictures/pixel_block.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace pictures {

namespace dib = platform::dib;

// The allocator leaves new bytes uninitialised, so only the header and colour table are zeroed
// here. Rows and their padding keep whatever was there. For example, width 10 and height 3 give a
// stride of 12 and a block of 1064 + 36 = 1100 bytes.
PixelBlock NewIndexedBlock(int width, int height) {
  PixelBlock block(IndexedRowsOffset + IndexedStride(width) * static_cast<size_t>(height));
  std::fill(block.begin(), block.begin() + IndexedRowsOffset, uint8_t{0});
  uint8_t* h = block.data();
  platform::WriteU32(h + dib::HeaderSizeOffset, dib::InfoHeaderSize);
  platform::WriteU32(h + dib::WidthOffset, static_cast<uint32_t>(width));
  platform::WriteU32(h + dib::HeightOffset, static_cast<uint32_t>(-height));  // negative: top row first
  platform::WriteU16(h + dib::PlanesOffset, 1);
  platform::WriteU16(h + dib::BitCountOffset, 8);
  platform::WriteU32(h + dib::CompressionOffset, dib::CompressionNone);
  platform::WriteU32(h + dib::ColorsUsedOffset, IndexedTableEntries);
  return block;
}

// Returns false and leaves *view untouched unless every check passes, so a caller never sees a
// partly filled view.
bool ViewIndexedBlock(const PixelBlock& block, IndexedView* view) {
  if (block.size() < IndexedRowsOffset) return false;
  const uint8_t* h = block.data();
  const int32_t width = platform::ReadI32(h + dib::WidthOffset);
  const int32_t height = platform::ReadI32(h + dib::HeightOffset);
  // The height must be negative (top row first). INT32_MIN is refused because negating it
  // overflows int32_t, and the 64-bit negation keeps the size check exact.
  if (height >= 0 || height == INT32_MIN || !PictureSizeAllowed(width, -int64_t{height})) return false;
  const size_t stride = IndexedStride(width);
  // Dividing the row bytes by the stride, instead of multiplying the stride by the height, cannot
  // overflow. A block too short for the claimed rows is refused.
  if ((block.size() - IndexedRowsOffset) / stride < static_cast<size_t>(-height)) return false;
  *view = IndexedView{width, -height, h + IndexedTableOffset, h + IndexedRowsOffset, stride};
  return true;
}

}  // namespace pictures
