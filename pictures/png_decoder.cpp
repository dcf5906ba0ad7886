// PNG decoder over libpng's simplified reading interface: 8-bit blue, green, red, alpha (kind 8).
#include <png.h>

#include "pictures/decoders.h"
#include "pictures/pixel_block.h"

namespace pictures {
namespace {

// Releases the reader on every path.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
};

// Deflate expands at most about 1032 to 1, and a line of pixels takes at least
// one filter byte plus one bit per pixel.
constexpr uint64_t MaxInflateRatio = 1032;

}  // namespace

std::unique_ptr<DecodedPicture> DecodePng(const uint8_t* bytes, size_t length) {
  if (length <= 8) return nullptr;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes, length)) return nullptr;
  const int64_t width = png.image.width, height = png.image.height;
  if (!PictureSizeAllowed(width, height) ||
      uint64_t(width) * uint64_t(height) / 8 + uint64_t(height) > uint64_t(length) * MaxInflateRatio)
    return nullptr;
  png.image.format = PNG_FORMAT_BGRA;
  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = Png;
  picture->width = static_cast<int32_t>(width);
  picture->height = static_cast<int32_t>(height);
  picture->pixels.resize(PNG_IMAGE_SIZE(png.image));
  if (!png_image_finish_read(&png.image, nullptr, picture->pixels.data(), 0, nullptr)) return nullptr;
  return picture;
}

}  // namespace pictures
