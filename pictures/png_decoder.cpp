// PNG decoder over libpng's simplified reading interface: 8-bit blue, green, red, alpha (kind 8).
// 16-bit files without gamma information go through libpng's full interface,
// which can keep the high byte of every sample as it stands.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "pictures/decoders.h"
#include "pictures/pixel_block.h"
#include "platform/big_endian.h"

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

constexpr size_t SignatureSize = 8;

// Whether a gAMA or sRGB chunk comes before the image data. Without one,
// libpng's simplified reader takes 16-bit samples as linear light and turns
// them into much lighter 8-bit values; other viewers show such samples as
// they are, by their high byte.
bool HasGammaInformation(const uint8_t* bytes, size_t length) {
  uint64_t at = SignatureSize;
  while (length - at >= 8) {
    const uint8_t* type = bytes + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0) return true;
    at += 12 + uint64_t{platform::ReadBigU32(bytes + at)};
    if (at > length) return false;
  }
  return false;
}

struct MemoryInput {
  const uint8_t* bytes;
  size_t length;
  size_t at;
};

void ReadMemory(png_structp png, png_bytep out, size_t size) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (size > input->length - input->at) png_error(png, "truncated");
  std::memcpy(out, input->bytes + input->at, size);
  input->at += size;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Decodes into `pixels` (width x height x 4, already sized) as blue, green,
// red, alpha with the high byte of each 16-bit sample. Everything with a
// destructor is made before setjmp, so libpng's longjmp skips none.
bool DecodeHighBytes(const uint8_t* bytes, size_t length, uint32_t width, uint32_t height, uint8_t* pixels,
                     std::vector<png_bytep>& rows) {
  MemoryInput input{bytes, length, 0};
  for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + size_t{y} * width * 4;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &input, ReadMemory);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height) png_error(png, "size");
  png_set_strip_16(png);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "layout");
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::unique_ptr<DecodedPicture> DecodePng(const uint8_t* bytes, size_t length) {
  if (length <= 8) return nullptr;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes, length)) return nullptr;
  const int64_t width = png.image.width, height = png.image.height;
  if (!PictureSizeAllowed(width, height) ||
      uint64_t(width) * uint64_t(height) / 8 + uint64_t(height) > uint64_t(length) * MaxInflateRatio)
    return nullptr;
  const bool sixteenBits = (png.image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  png.image.format = PNG_FORMAT_BGRA;
  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = Png;
  picture->width = static_cast<int32_t>(width);
  picture->height = static_cast<int32_t>(height);
  picture->pixels.resize(PNG_IMAGE_SIZE(png.image));
  if (sixteenBits && !HasGammaInformation(bytes, length)) {
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (!DecodeHighBytes(bytes, length, png.image.width, png.image.height, picture->pixels.data(), rows)) {
      return nullptr;
    }
    return picture;
  }
  if (!png_image_finish_read(&png.image, nullptr, picture->pixels.data(), 0, nullptr)) return nullptr;
  return picture;
}

}  // namespace pictures
