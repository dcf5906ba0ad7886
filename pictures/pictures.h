// Pictures: format detection, decoding into one in-memory form, and drawing onto bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/icon.h"

namespace pictures {

// Format codes of DetectPictureFormat; the kinds of DecodedPicture use the same numbers.
enum PictureFormat : int32_t {
  NotAPicture = 0,
  Jpeg = 1,
  Bmp = 2,
  Ico = 3,
  Cur = 4,
  Gif = 5,
  Pcx8 = 6,
  Pcx1 = 7,
  Png = 8,
};

// The decoders refuse pictures larger than this (width x height), and pictures
// whose data cannot hold as many pixels as their header claims.
inline constexpr int64_t MaxPicturePixels = int64_t{1} << 25;

// An allocator that leaves new bytes uninitialised when a vector grows: the
// decoders write every byte of their pixel blocks, and clearing them first
// would cost as much again as a plain decode.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBlock = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// The one in-memory form of every decoded picture. Pixel blocks by kind:
//  1, 2 (Jpeg, Bmp): width x height x 3 bytes, blue, green, red, rows from the
//        bottom row up, rows not padded. A true-colour PCX picture (three
//        8-bit planes) decodes into this layout as kind 2.
//  5, 6 (Gif, Pcx8): a 40-byte information header (width, negative height,
//        1 plane, 8 bits, uncompressed), a 256-entry colour table of 4-byte
//        entries (blue, green, red, 0), then the rows top first, each padded to
//        a multiple of 4 bytes. For a still GIF the header holds the first
//        image's own size while width and height are the logical screen's; an
//        animation marker is kind 5 without pixels.
//  7 (Pcx1): rows of 1 bit per pixel, top first, most significant bit leftmost,
//        a set bit white, each row padded to a multiple of 2 bytes.
//  8 (Png): width x height x 4 bytes, blue, green, red, alpha (not
//        premultiplied), rows top first, not padded.
//  3, 4 (Ico, Cur): no pixels; the icon instead.
struct DecodedPicture {
  int32_t kind = NotAPicture;
  int32_t width = 0;
  int32_t height = 0;
  std::unique_ptr<platform::Icon> icon;
  PixelBlock pixels;  // grown with resize() it is not cleared
  // Empty for a sound picture; otherwise the decoder's warning about damage it
  // read past (a JPEG that ends early): the pixels hold what could be decoded.
  std::string damage;
  size_t PixelSize() const { return pixels.size(); }
};

// The format of a block of picture bytes, from its first 8 bytes (0 for fewer).
int DetectPictureFormat(const uint8_t* bytes, size_t length);
// The MIME type under which the desktop passes pictures of the format
// ("image/gif"); an empty text for NotAPicture.
const char* MimeTypeOf(int format);
// Detects the format and decodes; null for no picture or any fault in the data.
std::unique_ptr<DecodedPicture> DecodePicture(const uint8_t* bytes, size_t length);
// Reads the file (GBK path; opened for reading, denying writers) and decodes it.
std::unique_ptr<DecodedPicture> LoadPictureFile(const std::string& path);

// What PreparePicture makes for drawing: a bitmap of its own, or (icons and
// cursors) the picture's icon, which stays owned by the decoded picture.
struct PreparedPicture {
  std::unique_ptr<platform::Bitmap> bitmap;
  const platform::Icon* icon = nullptr;
  int Width() const;
  int Height() const;
};

// Null when nothing can be drawn (no pixels, a bitmap that cannot be made).
// PNG pixels are composited over `background`.
std::unique_ptr<PreparedPicture> PreparePicture(const DecodedPicture& picture, platform::ColorRef background);
// The stretch mode for drawing on the display: halftone above 16 bits per pixel.
platform::StretchMode DisplayStretchMode();
// Draws at (x, y) of the target; a width or height of -1 keeps the picture's own.
void DrawPicture(platform::Bitmap& target, const PreparedPicture& picture, int x, int y, int width, int height,
                 platform::StretchMode mode);
// Draws a JPEG or BMP picture (kinds 1 and 2) shrunk into (x, y, width, height)
// of the target straight from its pixel block, each target pixel the average of
// the picture's pixels that fall on it: what the halftone stretch of its
// prepared bitmap shows, without making that bitmap. False, with nothing drawn,
// for other kinds and for a rectangle larger than the picture on either side.
bool DrawShrunk(platform::Bitmap& target, const DecodedPicture& picture, int x, int y, int width, int height);
// The picture of the bytes drawn over white at its own size; null for no picture.
std::unique_ptr<platform::Bitmap> PictureToBitmap(const uint8_t* bytes, size_t length);

// Where a picture box draws its picture: display mode 0 natural size at the
// origin, 1 stretched over the client area, 2 centred and shrunk to fit (never
// enlarged).
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Placement&) const = default;
};
Placement PlacePicture(int displayMode, int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

}  // namespace pictures
