// ICO and CUR decoder: picks one directory entry and makes an icon of its image (kinds 3 and 4).
#include <cstring>

#include "pictures/byte_reader.h"
#include "pictures/decoders.h"
#include "pictures/ico_format.h"
#include "platform/big_endian.h"
#include "platform/dib_format.h"
#include "platform/little_endian.h"

namespace pictures {

namespace dib = platform::dib;

// Reads the six-byte header, then walks the directory until an entry is 32 pixels wide with a
// colour count of at least 16; if none matches, the last entry read is used. It checks that this
// entry's image lies inside the buffer. It reads width and height from a PNG's IHDR or from the
// bitmap header, and passes them to platform::Icon::FromResource. The picture's size comes from
// the icon that call returns.
std::unique_ptr<DecodedPicture> DecodeIcon(const uint8_t* bytes, size_t length) {
  ByteReader reader(bytes, length);
  const uint8_t* header;
  if (!reader.Take(ico::HeaderSize, &header)) return nullptr;
  const uint16_t type = platform::ReadU16(header + ico::TypeOffset);
  const uint16_t count = platform::ReadU16(header + ico::CountOffset);
  const bool iconOrCursor = type == ico::TypeIcon || type == ico::TypeCursor;
  if (platform::ReadU16(header) != 0 || !iconOrCursor || count == 0) return nullptr;

  // The first 32-pixel entry with more than 15 colours wins; otherwise the last one.
  const uint8_t* entry = nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    if (!reader.Take(ico::EntrySize, &entry)) return nullptr;
    if (entry[ico::EntryColorCountOffset] >= ico::PreferredMinColors &&
        entry[ico::EntryWidthOffset] == ico::PreferredWidth)
      break;
  }
  const uint32_t imageSize = platform::ReadU32(entry + ico::EntryImageSizeOffset);
  const uint32_t imageOffset = platform::ReadU32(entry + ico::EntryImageOffsetOffset);
  // Written so offset plus size cannot overflow: with length 1000 and offset 900, a size of 200
  // exceeds the remaining 100 and is refused.
  if (imageOffset > length || imageSize > length - imageOffset) return nullptr;
  const uint8_t* image = bytes + imageOffset;

  int64_t width, height;
  unsigned bitCount = 0;
  // 24 bytes cover the 8-byte signature and both IHDR fields read below.
  if (imageSize >= ico::PngHeightOffset + 4 && std::memcmp(image, ico::PngSignature, 8) == 0) {
    // A PNG image carries its size in its IHDR chunk, not where a bitmap header would.
    width = platform::ReadBigU32(image + ico::PngWidthOffset);
    height = platform::ReadBigU32(image + ico::PngHeightOffset);
  } else {
    if (imageSize < dib::InfoHeaderSize) return nullptr;
    width = platform::ReadI32(image + dib::WidthOffset);
    // The bitmap height counts colour rows and AND-mask rows together, so 64 becomes 32; a
    // negative height fails the check below.
    height = platform::ReadI32(image + dib::HeightOffset) / 2;
    bitCount = platform::ReadU16(image + dib::BitCountOffset);
  }
  // Keeps the casts to int below exact, since a PNG width can be as large as 2^32 - 1.
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return nullptr;

  auto icon = platform::Icon::FromResource(image, imageSize, static_cast<int>(width), static_cast<int>(height));
  // PNG images have a bitCount of 0, so they also get this second attempt with a width and height
  // of 0.
  if (!icon && bitCount != 16) icon = platform::Icon::FromResource(image, imageSize, 0, 0);
  if (!icon) return nullptr;

  auto picture = std::make_unique<DecodedPicture>();
  picture->kind = type == ico::TypeIcon ? Ico : Cur;
  picture->width = icon->Width();
  picture->height = icon->Height();
  picture->icon = std::move(icon);
  return picture;
}

}  // namespace pictures
