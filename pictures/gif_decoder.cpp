// GIF still picture: the first image as an 8-bit picture of kind 5 on the logical screen.
#include <cstring>

#include "pictures/decoders.h"
#include "pictures/gif_stream.h"
#include "pictures/pixel_block.h"

namespace pictures {

std::unique_ptr<DecodedPicture> DecodeGifStill(const uint8_t* bytes, size_t length) {
  GifStream stream;
  GifImage image;
  // Fails when the header is bad, the logical screen size is refused, or the walk finds no image
  // it can decode; only the first image found is decoded.
  if (!stream.Open(bytes, length) || !PictureSizeAllowed(stream.ScreenWidth(), stream.ScreenHeight()) ||
      !stream.NextImage(&image))
    return nullptr;

  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = Gif;
  // The picture keeps the logical screen size, while the pixel block holds only the image's own
  // width and height, so the image offsets are dropped.
  picture->width = stream.ScreenWidth();
  picture->height = stream.ScreenHeight();
  picture->pixels = NewIndexedBlock(image.width, image.height);
  uint8_t* table = picture->pixels.data() + IndexedTableOffset;
  for (int i = 0; i < 256; ++i) {
    // Each 4-byte table entry is written blue, green, red; the fourth byte is not written here.
    table[4 * i] = image.table.rgb[i][2];
    table[4 * i + 1] = image.table.rgb[i][1];
    table[4 * i + 2] = image.table.rgb[i][0];
  }
  const size_t stride = IndexedStride(image.width);
  uint8_t* rows = picture->pixels.data() + IndexedRowsOffset;
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = rows + size_t(y) * stride;
    std::memcpy(row, image.pixels.data() + size_t(y) * image.width, size_t(image.width));
    // Each row is padded with zeros up to the stride; for example, a width of 5 gives a stride of
    // 8.
    std::memset(row + image.width, 0, stride - size_t(image.width));
  }
  return picture;
}

}  // namespace pictures
