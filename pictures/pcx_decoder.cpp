// PCX decoder: 8-bit pictures with their colour table (kind 6), true-colour
// pictures of three 8-bit planes (into 24-bit pixels, kind 2) and 1-bit pictures (kind 7).
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "pictures/decoders.h"
#include "pictures/pcx_format.h"
#include "pictures/pixel_block.h"
#include "platform/little_endian.h"

namespace pictures {
namespace {

static_assert(std::endian::native == std::endian::little, "the run-length reader loads little-endian words");

// Run-length data; a run may go on into the next line.
class RunLengthReader {
 public:
  RunLengthReader(const uint8_t* data, size_t length, size_t position)
      : data_(data), length_(length), position_(position) {}
  size_t Position() const { return position_; }

  // Decodes the next `count` bytes into `out`; false when the data ends first.
  // Short runs and literals are stored 8 bytes at a time, so bytes up to 7
  // past the line may be overwritten, never past `limit`; they belong to the
  // next line, which is decoded later.
  bool Line(uint8_t* out, size_t count, const uint8_t* limit) {
    // The state lives in locals: stores through `out` could alias the members.
    const uint8_t* const data = data_;
    const size_t length = length_;
    size_t position = position_;
    unsigned run = run_;
    uint8_t value = value_;
    uint8_t* const end = out + count;
    bool ok = true;
    while (out < end) {
      if (run > 0) {
        const size_t n = std::min<size_t>(run, end - out);
        std::memset(out, value, n);
        out += n;
        run -= unsigned(n);
        continue;
      }
      if (length - position >= 8 && end - out >= 8) {
        // Eight literals in a row are copied at once. A byte with its two top
        // bits set may start a run (0xC0 itself does not, but is rare).
        uint64_t word;
        std::memcpy(&word, data + position, 8);
        if ((word & (word << 1) & 0x8080808080808080ull) == 0) {
          std::memcpy(out, &word, 8);
          out += 8;
          position += 8;
          continue;
        }
      }
      if (length - position >= 4 && end - out >= 16 && limit - out >= 16) {
        // Two short codes from one load: decoding is a chain of dependent
        // loads, and this halves it. A literal is its own value; a run count
        // is followed by the value.
        uint32_t word;
        std::memcpy(&word, data + position, 4);  // little-endian host
        const unsigned b0 = word & 0xFF, isRun0 = b0 > pcx::RunFlag;
        const unsigned n0 = 1 + isRun0 * (b0 - pcx::RunFlag - 1);
        const unsigned shift = 8 + 8 * isRun0;
        const unsigned b1 = (word >> shift) & 0xFF, isRun1 = b1 > pcx::RunFlag;
        const unsigned n1 = 1 + isRun1 * (b1 - pcx::RunFlag - 1);
        if (n0 <= 8 && n1 <= 8) {
          const uint64_t spread0 = ((word >> (8 * isRun0)) & 0xFF) * 0x0101010101010101ull;
          const uint64_t spread1 = ((word >> (shift + 8 * isRun1)) & 0xFF) * 0x0101010101010101ull;
          std::memcpy(out, &spread0, 8);
          out += n0;
          std::memcpy(out, &spread1, 8);
          out += n1;
          position += 2 + isRun0 + isRun1;
          continue;
        }
      }
      if (length - position >= 2 && limit - out >= 8) {
        // One code without data-dependent branches.
        // A literal is its own value; a run count is followed by the value.
        const unsigned b = data[position];
        const unsigned isRun = b > pcx::RunFlag;
        value = data[position + isRun];
        size_t n = 1 + isRun * (b - pcx::RunFlag - 1);
        position += 1 + isRun;
        const size_t room = size_t(end - out);
        if (n <= 8) {
          const uint64_t spread = value * 0x0101010101010101ull;
          std::memcpy(out, &spread, 8);
        } else {
          std::memset(out, value, std::min(n, room));
        }
        if (n > room) {
          run = unsigned(n - room);
          n = room;
        }
        out += n;
        continue;
      }
      if (position >= length) {
        ok = false;
        break;
      }
      const uint8_t b = data[position++];
      if (b <= pcx::RunFlag) {
        *out++ = b;
        continue;
      }
      if (position >= length) {
        ok = false;
        break;
      }
      run = b - pcx::RunFlag;
      value = data[position++];
    }
    position_ = position;
    run_ = run;
    value_ = value;
    return ok;
  }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t position_;
  unsigned run_ = 0;
  uint8_t value_ = 0;
};

// Three planes per line, red, green and blue, each bytes-per-line long, into
// the 24-bit layout (blue, green, red; bottom row first).
std::unique_ptr<DecodedPicture> DecodeTrueColor(const uint8_t* bytes, size_t length, int width, int height,
                                                size_t bytesPerLine) {
  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = Bmp;
  picture->width = width;
  picture->height = height;
  const size_t rowSize = size_t(width) * 3;
  picture->pixels.resize(rowSize * size_t(height));
  RunLengthReader reader(bytes, length, pcx::HeaderSize);
  std::vector<uint8_t> line(bytesPerLine * pcx::TrueColorPlanes);
  const uint8_t* red = line.data();
  const uint8_t* green = red + bytesPerLine;
  const uint8_t* blue = green + bytesPerLine;
  for (int y = 0; y < height; ++y) {
    if (!reader.Line(line.data(), line.size(), line.data() + line.size())) return nullptr;
    uint8_t* row = picture->pixels.data() + size_t(height - 1 - y) * rowSize;
    for (int x = 0; x < width; ++x, row += 3) {
      row[0] = blue[x];
      row[1] = green[x];
      row[2] = red[x];
    }
  }
  return picture;
}

}  // namespace

std::unique_ptr<DecodedPicture> DecodePcx(const uint8_t* bytes, size_t length) {
  if (length <= pcx::HeaderSize) return nullptr;
  const uint8_t* h = bytes;
  if (h[pcx::ManufacturerOffset] != pcx::Manufacturer || h[pcx::EncodingOffset] != pcx::RunLengthEncoding ||
      h[pcx::VersionOffset] > pcx::MaxVersion)
    return nullptr;
  const int xMin = platform::ReadU16(h + pcx::XMinOffset), yMin = platform::ReadU16(h + pcx::YMinOffset);
  const int xMax = platform::ReadU16(h + pcx::XMaxOffset), yMax = platform::ReadU16(h + pcx::YMaxOffset);
  if (xMax < xMin || yMax < yMin) return nullptr;
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  const unsigned bitsPerPixel = h[pcx::BitsPerPixelOffset], planes = h[pcx::PlanesOffset];
  const size_t bytesPerLine = platform::ReadU16(h + pcx::BytesPerLineOffset);
  int kind;
  if (bitsPerPixel == 1 && planes == 1)
    kind = Pcx1;
  else if (bitsPerPixel == 8 && planes == pcx::TrueColorPlanes)
    kind = Bmp;
  else if (bitsPerPixel == 8)
    kind = Pcx8;
  else
    return nullptr;
  // A line must cover the width, and the run-length data (at most 63 bytes from
  // every 2) must be able to hold all lines, before anything is allocated.
  const uint64_t planesDecoded = kind == Bmp ? pcx::TrueColorPlanes : 1;
  if (!PictureSizeAllowed(width, height) || bytesPerLine < (size_t(width) * bitsPerPixel + 7) / 8 ||
      bytesPerLine * planesDecoded * uint64_t(height) > (length - pcx::HeaderSize) * uint64_t(pcx::MaxRun + 1) / 2)
    return nullptr;
  if (kind == Bmp) return DecodeTrueColor(bytes, length, width, height, bytesPerLine);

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
  const uint8_t* const rowsEnd = rows + size_t(height) * stride;
  std::vector<uint8_t> line(bytesPerLine > stride ? bytesPerLine : 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rows + size_t(y) * stride;
    if (line.empty()) {
      if (!reader.Line(row, bytesPerLine, rowsEnd)) return nullptr;
      // What the line does not reach is zero, also where its short stores ran over.
      std::memset(row + bytesPerLine, 0, stride - bytesPerLine);
    } else {
      if (!reader.Line(line.data(), bytesPerLine, line.data() + line.size())) return nullptr;
      std::memcpy(row, line.data(), stride);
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
