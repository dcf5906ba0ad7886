// Device bitmaps over QImage (RGB32): creation from device-independent rows, copies, PNG output.
#include "platform/bitmap.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstring>

#include "platform/bitmap_impl.h"

namespace platform {
namespace {

// Qt's own checks print warnings; sizes past this are refused before Qt sees them.
constexpr int64_t MaxBitmapPixels = int64_t{1} << 28;

// The product is formed in 64 bits, so 65536 x 65536 is refused rather than wrapping an int.
bool SizeAllowed(int width, int height) {
  return width > 0 && height > 0 && int64_t{width} * height <= MaxBitmapPixels;
}

// Returns a null image for a refused size, and every caller treats null as failure. Pixels of a
// new image are unset, so each caller writes all of them.
QImage NewImage(int width, int height) {
  if (!SizeAllowed(width, height)) return QImage();
  return QImage(width, height, QImage::Format_RGB32);
}

// Clips the rectangle (x, y, w, h) to 0..limitW x 0..limitH, moving the paired
// position (ox, oy) of the other bitmap by the same amount; false when nothing is left.
bool Clip(int& x, int& y, int& w, int& h, int& ox, int& oy, int limitW, int limitH) {
  // For example, x = -3, w = 10, ox = 5 becomes x = 0, w = 7, ox = 8. A limitW of 5 then cuts w to
  // 5.
  if (x < 0) { w += x; ox -= x; x = 0; }
  if (y < 0) { h += y; oy -= y; y = 0; }
  w = std::min(w, limitW - x);
  h = std::min(h, limitH - y);
  return w > 0 && h > 0;
}

}  // namespace

// Every bitmap holds Format_RGB32, which Row's reinterpretation as Pixel relies on. A failed
// conversion also yields null.
std::unique_ptr<Bitmap> BitmapAccess::Wrap(QImage image) {
  if (image.isNull()) return nullptr;
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  auto impl = std::make_unique<Bitmap::Impl>();
  impl->image = std::move(image);
  return std::unique_ptr<Bitmap>(new Bitmap(std::move(impl)));
}

// Without a GUI application or a primary screen, 32 bits is reported.
int DisplayColorDepth() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return 32;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 32;
}

Bitmap::Bitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Bitmap::~Bitmap() = default;

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, ColorRef fill) {
  QImage image = NewImage(width, height);
  if (image.isNull()) return nullptr;
  image.fill(PixelFromColorRef(fill));
  return BitmapAccess::Wrap(std::move(image));
}

// With bottomUp, target row y reads source row height-1-y. The stride check guarantees width*3
// bytes per row, but the caller must supply height rows.
std::unique_ptr<Bitmap> Bitmap::FromBgr24(int width, int height, const uint8_t* rows, size_t stride,
                                          bool bottomUp) {
  QImage image = NewImage(width, height);
  if (image.isNull() || stride < size_t(width) * 3) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + size_t(bottomUp ? height - 1 - y : y) * stride;
    auto* dst = reinterpret_cast<Pixel*>(image.scanLine(y));
    // Source bytes are blue, green, red, so they are passed in reverse order.
    for (int x = 0; x < width; ++x, src += 3) dst[x] = MakePixel(src[2], src[1], src[0]);
  }
  return BitmapAccess::Wrap(std::move(image));
}

// Rows are top first. The fourth byte of each pixel is ignored.
std::unique_ptr<Bitmap> Bitmap::FromBgrx32(int width, int height, const uint8_t* rows, size_t stride) {
  QImage image = NewImage(width, height);
  if (image.isNull() || stride < size_t(width) * 4) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + size_t(y) * stride;
    auto* dst = reinterpret_cast<Pixel*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, src += 4) dst[x] = MakePixel(src[2], src[1], src[0]);
  }
  return BitmapAccess::Wrap(std::move(image));
}

// The 256-entry table is converted once. Since an index byte never exceeds 255, lookups stay
// inside it; colorTable must hold 1024 bytes.
std::unique_ptr<Bitmap> Bitmap::FromIndexed8(int width, int height, const uint8_t* colorTable,
                                             const uint8_t* rows, size_t stride) {
  QImage image = NewImage(width, height);
  if (image.isNull() || stride < size_t(width)) return nullptr;
  Pixel palette[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = colorTable + 4 * i;
    palette[i] = MakePixel(e[2], e[1], e[0]);
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + size_t(y) * stride;
    auto* dst = reinterpret_cast<Pixel*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
  }
  return BitmapAccess::Wrap(std::move(image));
}

// Bit 7 of each byte is the leftmost pixel. For example, x = 10 reads byte 1, shifted right by 5.
std::unique_ptr<Bitmap> Bitmap::FromMonochrome(int width, int height, const uint8_t* rows, size_t stride) {
  QImage image = NewImage(width, height);
  if (image.isNull() || stride < (size_t(width) + 7) / 8) return nullptr;
  constexpr Pixel Black = MakePixel(0, 0, 0), White = MakePixel(255, 255, 255);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + size_t(y) * stride;
    auto* dst = reinterpret_cast<Pixel*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? White : Black;
  }
  return BitmapAccess::Wrap(std::move(image));
}

int Bitmap::Width() const { return impl_->image.width(); }
int Bitmap::Height() const { return impl_->image.height(); }
Pixel* Bitmap::Row(int y) { return reinterpret_cast<Pixel*>(impl_->image.scanLine(y)); }
const Pixel* Bitmap::Row(int y) const { return reinterpret_cast<const Pixel*>(impl_->image.constScanLine(y)); }
ColorRef Bitmap::PixelAt(int x, int y) const { return ColorRefFromPixel(Row(y)[x]); }

void Bitmap::Fill(ColorRef color) { impl_->image.fill(PixelFromColorRef(color)); }

// Out-of-range rectangles are clipped rather than refused, and nothing is copied when no overlap
// remains.
void Bitmap::CopyFrom(const Bitmap& source, int sourceX, int sourceY, int width, int height, int x, int y) {
  // Clip against the source (moving the target along), then against the target.
  if (!Clip(sourceX, sourceY, width, height, x, y, source.Width(), source.Height())) return;
  // The second clip moves the source position along, so the two stay paired.
  if (!Clip(x, y, width, height, sourceX, sourceY, Width(), Height())) return;
  for (int row = 0; row < height; ++row)
    std::memcpy(Row(y + row) + x, source.Row(sourceY + row) + sourceX, size_t(width) * sizeof(Pixel));
}

void Bitmap::StretchFrom(const Bitmap& source, int x, int y, int width, int height, StretchMode mode) {
  if (width <= 0 || height <= 0) return;
  const QImage& src = source.impl_->image;
  // At equal size, no resampling is done: a plain clipped copy.
  if (width == src.width() && height == src.height()) {
    CopyFrom(source, 0, 0, width, height, x, y);
    return;
  }
  // The halftone mode averages areas (QImage's smooth scaling); a painter's
  // smooth transform only interpolates, which aliases when shrinking a lot.
  if (mode == StretchMode::Halftone && SizeAllowed(width, height) &&
      int64_t{width} * height <= 4 * int64_t{Width()} * Height() + 4096) {
    // Reached only when the whole scaled image is at most four times the target's area plus 4096
    // pixels. For a 100x100 target, that allows at most 44096 pixels; larger scales fall to the
    // painter, which draws clipped.
    QImage scaled = src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto part = BitmapAccess::Wrap(std::move(scaled));
    // A failed wrap draws nothing.
    if (part) CopyFrom(*part, 0, 0, width, height, x, y);
    return;
  }
  QPainter painter(&impl_->image);
  // Source composition replaces target pixels, matching what CopyFrom does.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == StretchMode::Halftone);
  painter.drawImage(QRect(x, y, width, height), src);
}

// A rectangle partly outside yields just the overlap; one fully outside yields null.
std::unique_ptr<Bitmap> Bitmap::Section(int x, int y, int width, int height) const {
  int ox = 0, oy = 0;
  if (!Clip(x, y, width, height, ox, oy, Width(), Height())) return nullptr;
  return BitmapAccess::Wrap(impl_->image.copy(x, y, width, height));
}

// Any failure yields an empty vector. Converting to RGB888 first writes three bytes per pixel,
// without RGB32's unused byte.
std::vector<uint8_t> Bitmap::EncodePng() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  if (!impl_->image.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG")) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace platform
