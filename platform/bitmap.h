// Device bitmaps: 32-bit pixel surfaces for drawing pictures, with block and stretching copies.
//
// A bitmap needs no display: it works without a running application, and on any
// thread (one bitmap is used by one thread at a time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A colour as Windows writes it: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}
constexpr uint8_t RedOf(ColorRef c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GreenOf(ColorRef c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(ColorRef c) { return static_cast<uint8_t>(c >> 16); }

// A pixel of a bitmap's rows: 0xFFRRGGBB (in memory blue, green, red, 0xFF).
using Pixel = uint32_t;
constexpr Pixel MakePixel(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | static_cast<Pixel>(red) << 16 | static_cast<Pixel>(green) << 8 | blue;
}
constexpr Pixel PixelFromColorRef(ColorRef c) { return MakePixel(RedOf(c), GreenOf(c), BlueOf(c)); }
constexpr ColorRef ColorRefFromPixel(Pixel p) {
  return MakeColorRef(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

// How a stretching copy filters: smooth for the halftone mode, nearest pixel
// for colour-on-colour.
enum class StretchMode { Halftone, ColorOnColor };

// Bits per pixel of the primary display; 32 when there is no display.
int DisplayColorDepth();

class Bitmap {
 public:
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Every factory returns null when a side is not positive or memory runs out.
  // A bitmap of width x height filled with one colour.
  static std::unique_ptr<Bitmap> Create(int width, int height, ColorRef fill);
  // From 24-bit rows (blue, green, red) of `stride` bytes; `bottomUp` when the
  // first row in memory is the picture's bottom row.
  static std::unique_ptr<Bitmap> FromBgr24(int width, int height, const uint8_t* rows, size_t stride,
                                           bool bottomUp);
  // From 32-bit rows (blue, green, red, ignored), top row first.
  static std::unique_ptr<Bitmap> FromBgrx32(int width, int height, const uint8_t* rows, size_t stride);
  // From 8-bit indexes, top row first, looked up in a 256-entry table of
  // 4-byte entries (blue, green, red, reserved).
  static std::unique_ptr<Bitmap> FromIndexed8(int width, int height, const uint8_t* colorTable,
                                              const uint8_t* rows, size_t stride);
  // From 1-bit rows, top row first, most significant bit leftmost; a set bit is
  // white and a clear bit black, as a monochrome bitmap shows on a colour surface.
  static std::unique_ptr<Bitmap> FromMonochrome(int width, int height, const uint8_t* rows, size_t stride);

  int Width() const;
  int Height() const;
  // Row y (0 is the top row) of Width() pixels; callers keep the 0xFF top byte.
  Pixel* Row(int y);
  const Pixel* Row(int y) const;
  ColorRef PixelAt(int x, int y) const;

  void Fill(ColorRef color);
  // Copies source's rectangle (sourceX, sourceY, width, height) to (x, y),
  // clipped to both bitmaps.
  void CopyFrom(const Bitmap& source, int sourceX, int sourceY, int width, int height, int x, int y);
  // Copies the whole source stretched to the rectangle (x, y, width, height),
  // clipped to this bitmap.
  void StretchFrom(const Bitmap& source, int x, int y, int width, int height, StretchMode mode);
  // A new bitmap holding this one's rectangle (clipped); null when it is empty.
  std::unique_ptr<Bitmap> Section(int x, int y, int width, int height) const;

  // The bitmap as an 8-bit RGB PNG file; empty on failure.
  std::vector<uint8_t> EncodePng() const;

  struct Impl;

 private:
  explicit Bitmap(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend struct BitmapAccess;
};

}  // namespace platform
