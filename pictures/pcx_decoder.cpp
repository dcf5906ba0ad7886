// PCX decoder: 8-bit pictures with their colour table (kind 6) and 1-bit pictures (kind 7).
#include "pictures/decoders.h"
#include "pictures/pcx_format.h"
#include "pictures/pixel_block.h"

namespace pictures {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Run-length data; a run may go on into the next line.
class RunLengthReader {
 public:
  RunLengthReader(const uint8_t* data, size_t length, size_t position)
      : data_(data), length_(length), position_(position) {}
  size_t Position() const { return position_; }
  bool Next(uint8_t* out) {
    if (run_ == 0) {
      if (position_ >= length_) return false;
      const uint8_t b = data_[position_++];
      if (b <= pcx::RunFlag) {
        *out = b;
        return true;
      }
      if (position_ >= length_) return false;
      run_ = b - pcx::RunFlag;
      value_ = data_[position_++];
    }
    --run_;
    *out = value_;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t position_;
  unsigned run_ = 0;
  uint8_t value_ = 0;
};

}  // namespace

std::unique_ptr<DecodedPicture> DecodePcx(const uint8_t* bytes, size_t length) {
  if (length <= pcx::HeaderSize) return nullptr;
  const uint8_t* h = bytes;
  if (h[pcx::ManufacturerOffset] != pcx::Manufacturer || h[pcx::EncodingOffset] != pcx::RunLengthEncoding ||
      h[pcx::VersionOffset] > pcx::MaxVersion)
    return nullptr;
  const int xMin = U16(h + pcx::XMinOffset), yMin = U16(h + pcx::YMinOffset);
  const int xMax = U16(h + pcx::XMaxOffset), yMax = U16(h + pcx::YMaxOffset);
  if (xMax < xMin || yMax < yMin) return nullptr;
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  const unsigned bitsPerPixel = h[pcx::BitsPerPixelOffset], planes = h[pcx::PlanesOffset];
  const size_t bytesPerLine = U16(h + pcx::BytesPerLineOffset);
  int kind;
  if (bitsPerPixel == 1 && planes == 1)
    kind = Pcx1;
  else if (bitsPerPixel == 8)
    kind = Pcx8;
  else
    return nullptr;
  // A line must cover the width, and the run-length data (at most 63 bytes from
  // every 2) must be able to hold all lines, before anything is allocated.
  if (!PictureSizeAllowed(width, height) || bytesPerLine < (size_t(width) * bitsPerPixel + 7) / 8 ||
      bytesPerLine * uint64_t(height) > (length - pcx::HeaderSize) * uint64_t(pcx::MaxRun + 1) / 2)
    return nullptr;

  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = kind;
  picture->width = width;
  picture->height = height;
  size_t stride, rowsOffset;
  if (kind == Pcx8) {
    picture->pixels = NewIndexedBlock(width, height);
    stride = IndexedStride(width);
    rowsOffset = IndexedRowsOffset;
  } else {
    stride = MonochromeStride(width);
    picture->pixels.assign(stride * size_t(height), 0);
    rowsOffset = 0;
  }
  // Each line decodes bytes-per-line bytes; what lies past the row is dropped,
  // what the line does not reach stays zero.
  RunLengthReader reader(bytes, length, pcx::HeaderSize);
  uint8_t* rows = picture->pixels.data() + rowsOffset;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rows + size_t(y) * stride;
    for (size_t i = 0; i < bytesPerLine; ++i) {
      uint8_t value;
      if (!reader.Next(&value)) return nullptr;
      if (i < stride) row[i] = value;
    }
  }

  // The colour table follows the image data; without it the table stays black.
  const size_t marker = reader.Position();
  if (kind == Pcx8 && marker < length && bytes[marker] == pcx::ColorTableMarker &&
      length - marker - 1 >= pcx::ColorTableSize) {
    const uint8_t* rgb = bytes + marker + 1;
    uint8_t* table = picture->pixels.data() + IndexedTableOffset;
    for (int i = 0; i < 256; ++i, rgb += 3) {
      table[4 * i] = rgb[2];
      table[4 * i + 1] = rgb[1];
      table[4 * i + 2] = rgb[0];
    }
  }
  return picture;
}

}  // namespace pictures
