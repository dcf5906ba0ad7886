// BMP decoder: uncompressed 1, 4, 8, 24 and 32-bit pictures, either row order, into kind 2.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pictures/byte_reader.h"
#include "pictures/decoders.h"
#include "pictures/pixel_block.h"
#include "platform/dib_format.h"
#include "platform/little_endian.h"

namespace pictures {

namespace dib = platform::dib;

// Reads the file and information headers, then the palette if any, then copies each row into 3
// bytes per pixel, the output ordered bottom row first.
std::unique_ptr<DecodedPicture> DecodeBmp(const uint8_t* bytes, size_t length) {
  ByteReader reader(bytes, length);
  const uint8_t* fileHeader;
  const uint8_t* info;
  // Bytes shorter than the two headers give null.
  if (!reader.Take(dib::FileHeaderSize, &fileHeader) || !reader.Take(dib::InfoHeaderSize, &info)) return nullptr;
  // The information header is always taken as 40 bytes long, whatever its size field says.
  if (platform::ReadU32(info + dib::CompressionOffset) != dib::CompressionNone) return nullptr;
  const unsigned bitCount = platform::ReadU16(info + dib::BitCountOffset);
  const uint32_t pixelOffset = platform::ReadU32(fileHeader + dib::FilePixelOffsetOffset);
  const int64_t storedWidth = platform::ReadI32(info + dib::WidthOffset);
  // Signed: a negative height marks rows stored top-down.
  const int64_t storedHeight = platform::ReadI32(info + dib::HeightOffset);

  // Indexes past the stored entries find black.
  uint8_t palette[256][4] = {};
  if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
    const uint32_t colorsUsed = platform::ReadU32(info + dib::ColorsUsedOffset);
    // A zero colour count means the full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
    const uint64_t entries = colorsUsed ? colorsUsed : (1u << bitCount);
    const uint8_t* table;
    // The count is checked against the bytes left before the table is taken.
    if (entries > reader.Remaining() / dib::ColorEntrySize || !reader.Take(entries * dib::ColorEntrySize, &table))
      return nullptr;
    // Only the first 256 entries are kept; a longer stored table is read past but its extra
    // entries are never indexed.
    std::memcpy(palette, table, std::min<uint64_t>(entries, 256) * dib::ColorEntrySize);
  } else if (bitCount != 24 && bitCount != 32) {
    return nullptr;
  }
  // Pixel data may not start before the end of the headers and palette already read.
  if (pixelOffset < reader.Position() || !reader.Seek(pixelOffset)) return nullptr;

  // A negative width is taken by its size, like a negative height.
  const int64_t width = std::llabs(storedWidth), height = std::llabs(storedHeight);
  if (!PictureSizeAllowed(width, height)) return nullptr;
  // Every row is padded to 4 bytes; the padding after the last row may be missing.
  const uint64_t stride = dib::RowStride(uint64_t(width), bitCount);
  const uint64_t lastRowBytes = (uint64_t(width) * bitCount + 7) / 8;
  // With the 4-byte padding, width 10 at 24 bits has a stride of 32 and a last row of 30 bytes, so
  // height 6 needs 32*5+30 = 190 bytes.
  if (stride * uint64_t(height - 1) + lastRowBytes > reader.Remaining()) return nullptr;
  const uint8_t* stored = reader.Here();
  const bool topDown = storedHeight < 0;

  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = Bmp;
  picture->width = static_cast<int32_t>(width);
  picture->height = static_cast<int32_t>(height);
  // Channels are copied in the order the file and palette store them.
  picture->pixels.resize(static_cast<size_t>(width * height * 3));
  const size_t outStride = static_cast<size_t>(width) * 3;
  for (int64_t i = 0; i < height; ++i) {
    const uint8_t* src = stored + i * stride;
    // Output rows run from the bottom row up, like a bottom-up file's.
    uint8_t* dst = picture->pixels.data() + static_cast<size_t>(topDown ? height - 1 - i : i) * outStride;
    switch (bitCount) {
      case 24: std::memcpy(dst, src, outStride); break;
      case 32:
        // The fourth byte of each 32-bit pixel is dropped.
        for (int64_t x = 0; x < width; ++x, src += 4, dst += 3) {
          dst[0] = src[0];
          dst[1] = src[1];
          dst[2] = src[2];
        }
        break;
      case 8:
        for (int64_t x = 0; x < width; ++x, dst += 3) std::memcpy(dst, palette[src[x]], 3);
        break;
      default: {
        // For 4 bits, perByte is 2 and mask 15: pixel 0 takes the high nibble (shift 4), pixel 1
        // the low one (shift 0); for 1 bit, pixel 0 shifts by 7.
        const unsigned perByte = 8 / bitCount, mask = (1u << bitCount) - 1;
        for (int64_t x = 0; x < width; ++x, dst += 3) {
          const unsigned shift = 8 - bitCount * (1 + unsigned(x) % perByte);
          const uint8_t* entry = palette[(src[x / perByte] >> shift) & mask];
          dst[0] = entry[0];
          dst[1] = entry[1];
          dst[2] = entry[2];
        }
        break;
      }
    }
  }
  return picture;
}

}  // namespace pictures
