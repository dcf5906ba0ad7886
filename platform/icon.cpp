// Icons from icon resources (device-independent bitmaps with an AND mask, or PNG) and their drawing.
#include "platform/icon.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bitmap_impl.h"
#include "platform/dib_format.h"
#include "platform/little_endian.h"

namespace platform {

// The decoded picture behind an Icon, at its final size once FromResource returns; DrawIcon reads
// it directly as a friend. The mask is used only when hasAlpha is false: a mask value of 255 keeps
// the target pixel before the XOR with the colour, and 0 clears it to black.
struct Icon::Impl {
  QImage color;     // Format_ARGB32: the image (alpha meaningful only when hasAlpha)
  QImage mask;      // Format_Grayscale8: 255 where the AND mask keeps the target, 0 elsewhere
  bool hasAlpha = false;
};

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int MaxIconSide = 1024;  // far above any real icon; keeps a bad header from allocating much

// Qt decodes the whole PNG before its size is checked. The mask is set to 255 wherever alpha is 0,
// but hasAlpha is always true here, so drawing blends by alpha.
std::unique_ptr<Icon::Impl> FromPng(const uint8_t* image, size_t length) {
  // loadFromData takes an int length, so longer buffers are refused before the call.
  QImage png;
  if (length > size_t(INT32_MAX) ||
      !png.loadFromData(image, static_cast<int>(length), "PNG"))
    return nullptr;
  if (png.width() > MaxIconSide || png.height() > MaxIconSide) return nullptr;
  auto impl = std::make_unique<Icon::Impl>();
  impl->color = png.convertToFormat(QImage::Format_ARGB32);
  impl->mask = QImage(png.width(), png.height(), QImage::Format_Grayscale8);
  if (impl->color.isNull() || impl->mask.isNull()) return nullptr;
  for (int y = 0; y < png.height(); ++y) {
    auto* c = reinterpret_cast<const uint32_t*>(impl->color.constScanLine(y));
    uint8_t* m = impl->mask.scanLine(y);
    for (int x = 0; x < png.width(); ++x) m[x] = (c[x] >> 24) == 0 ? 255 : 0;
  }
  impl->hasAlpha = true;
  return impl;
}

// The fields are read at fixed offsets once the buffer holds a full information header. The stored
// height counts colour rows plus AND-mask rows, so a 32x32 icon stores 64. A stored height below 2
// is refused, which leaves at least one row.
std::unique_ptr<Icon::Impl> FromDib(const uint8_t* image, size_t length) {
  if (length < dib::InfoHeaderSize) return nullptr;
  uint32_t headerSize = ReadU32(image + dib::HeaderSizeOffset);
  int32_t width = ReadI32(image + dib::WidthOffset);
  int32_t storedHeight = ReadI32(image + dib::HeightOffset);
  unsigned bitCount = ReadU16(image + dib::BitCountOffset);
  uint32_t compression = ReadU32(image + dib::CompressionOffset);
  uint32_t colorsUsed = ReadU32(image + dib::ColorsUsedOffset);
  if (headerSize < dib::InfoHeaderSize || headerSize > length) return nullptr;
  if (width <= 0 || width > MaxIconSide || storedHeight < 2 || storedHeight / 2 > MaxIconSide) return nullptr;
  if (compression != dib::CompressionNone) return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return nullptr;
  const int height = storedHeight / 2;

  // Colour table: entries past the stored ones stay black.
  uint32_t palette[256] = {};
  uint64_t tableEntries = 0;
  // The count is kept in 64 bits so that a huge colorsUsed cannot overflow when multiplied by the
  // entry size. The bytes of entries past 256 are still skipped. An index in a 1-, 4- or 8-bit
  // image is at most 255, so it always falls inside the palette.
  if (bitCount <= 8) tableEntries = colorsUsed ? colorsUsed : (1u << bitCount);
  uint64_t position = headerSize;
  // headerSize <= length was checked above, so length - position cannot wrap.
  if (tableEntries * dib::ColorEntrySize > length - position) return nullptr;
  for (uint64_t i = 0; i < std::min<uint64_t>(tableEntries, 256); ++i) {
    const uint8_t* e = image + position + i * dib::ColorEntrySize;
    // Entries are stored blue, green, red, so e[2] becomes the red byte; alpha is forced opaque.
    palette[i] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
  }
  position += tableEntries * dib::ColorEntrySize;

  const uint64_t colorStride = dib::RowStride(uint64_t(width), bitCount);
  const uint64_t maskStride = dib::RowStride(uint64_t(width), 1);
  const uint64_t colorBytes = colorStride * uint64_t(height), maskBytes = maskStride * uint64_t(height);
  if (colorBytes > length - position) return nullptr;
  // Many 32-bit icons leave out the AND mask (their image ends with the colour
  // rows) and are drawn by their alpha alone.
  const bool hasMask = maskBytes <= length - position - colorBytes;
  if (!hasMask && bitCount != 32) return nullptr;
  const uint8_t* colorRows = image + position;
  const uint8_t* maskRows = hasMask ? colorRows + colorBytes : nullptr;

  auto impl = std::make_unique<Icon::Impl>();
  impl->color = QImage(width, height, QImage::Format_ARGB32);
  impl->mask = QImage(width, height, QImage::Format_Grayscale8);
  if (impl->color.isNull() || impl->mask.isNull()) return nullptr;
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // The file stores rows bottom first, so output row 0 reads source row height - 1.
    const uint8_t* src = colorRows + uint64_t(height - 1 - y) * colorStride;  // rows bottom first
    const uint8_t* andRow = hasMask ? maskRows + uint64_t(height - 1 - y) * maskStride : nullptr;
    auto* c = reinterpret_cast<uint32_t*>(impl->color.scanLine(y));
    uint8_t* m = impl->mask.scanLine(y);
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      switch (bitCount) {
        // Pixels are packed from the most significant bit. For x = 10 the code reads byte 1 and
        // shifts right by 7 - 2 = 5.
        case 1: pixel = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // Even x takes the high nibble and odd x the low one.
        case 4: pixel = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
        case 8: pixel = palette[src[x]]; break;
        case 24: pixel = 0xFF000000u | uint32_t{src[3 * x + 2]} << 16 | uint32_t{src[3 * x + 1]} << 8 | src[3 * x]; break;
        default:
          // Little-endian bytes B, G, R, A read as 0xAARRGGBB, the same layout as Format_ARGB32.
          pixel = ReadU32(src + 4 * x);
          anyAlpha = anyAlpha || (pixel >> 24) != 0;
          break;
      }
      c[x] = pixel;
      // A set AND bit gives 255, which keeps the target. Without a mask every value is 0, so the
      // image replaces the target.
      m[x] = andRow && ((andRow[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    }
  }
  // Without a mask, alpha 0 everywhere still means an opaque picture.
  impl->hasAlpha = anyAlpha;
  return impl;
}

}  // namespace

Icon::Icon(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Icon::~Icon() = default;

std::unique_ptr<Icon> Icon::FromResource(const uint8_t* image, size_t length, int width, int height) {
  if (!image || width < 0 || height < 0 || width > MaxIconSide || height > MaxIconSide) return nullptr;
  std::unique_ptr<Impl> impl;
  // A buffer that starts with the PNG signature is decoded as PNG; anything else is treated as a
  // device-independent bitmap.
  if (length >= sizeof PngSignature && std::memcmp(image, PngSignature, sizeof PngSignature) == 0)
    impl = FromPng(image, length);
  else
    impl = FromDib(image, length);
  if (!impl) return nullptr;
  if (width == 0) width = impl->color.width();
  if (height == 0) height = impl->color.height();
  if (width != impl->color.width() || height != impl->color.height()) {
    // FastTransformation takes the nearest pixel. The mask is scaled the same way so that it stays
    // aligned with the colour image.
    impl->color = impl->color.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    impl->mask = impl->mask.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (impl->color.isNull() || impl->mask.isNull()) return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Icon>(new Icon(std::move(impl)));
}

int Icon::Width() const { return impl_->color.width(); }
int Icon::Height() const { return impl_->color.height(); }

void DrawIcon(Bitmap& target, const Icon& icon, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const Icon::Impl& impl = *icon.impl_;
  const int iconW = impl.color.width(), iconH = impl.color.height();
  const int left = std::max(x, 0), top = std::max(y, 0);
  // The sums are taken in 64 bits so that x + width cannot overflow before clipping to the target.
  const int right = std::min<int64_t>(int64_t{x} + width, target.Width());
  const int bottom = std::min<int64_t>(int64_t{y} + height, target.Height());
  for (int ty = top; ty < bottom; ++ty) {
    // Nearest-pixel mapping: with an icon height of 16 drawn 32 high, ty - y = 5 gives 5 * 16 / 32
    // = 2. Because ty - y < height, the result always stays below iconH.
    const int iy = static_cast<int>(int64_t{ty - y} * iconH / height);
    auto* c = reinterpret_cast<const uint32_t*>(impl.color.constScanLine(iy));
    const uint8_t* m = impl.mask.constScanLine(iy);
    Pixel* row = target.Row(ty);
    for (int tx = left; tx < right; ++tx) {
      const int ix = static_cast<int>(int64_t{tx - x} * iconW / width);
      const uint32_t pixel = c[ix];
      if (impl.hasAlpha) {
        const uint32_t a = pixel >> 24, d = row[tx];
        uint32_t out = 0xFF000000u;
        // Shifts 0, 8 and 16 cover blue, green and red, each rounded to the nearest value. With a
        // = 128, s = 255 and t = 0: (32640 + 127) / 255 = 128. The result is always opaque.
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t s = (pixel >> shift) & 0xFF, t = (d >> shift) & 0xFF;
          out |= ((s * a + t * (255 - a) + 127) / 255) << shift;
        }
        row[tx] = out;
      } else {
        // The target is kept or cleared to black according to the mask, then XORed with the
        // image's colour; alpha is forced opaque.
        row[tx] = ((m[ix] ? row[tx] : 0xFF000000u) ^ (pixel & 0x00FFFFFFu)) | 0xFF000000u;
      }
    }
  }
}

}  // namespace platform
