// Icons and cursors: an image with its mask, made from an icon resource and drawn onto a bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace platform {

class Icon {
 public:
  ~Icon();
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;

  // The icon-from-resource service. `image` is one image of an icon or cursor
  // file: either a device-independent bitmap (a 40-byte information header whose
  // height counts the colour rows and the AND-mask rows, the colour table, the
  // colour rows at 1, 4, 8, 24 or 32 bits, then the 1-bit AND mask, all rows
  // bottom first), or a PNG file. A 32-bit image with any non-zero alpha is
  // drawn by its alpha, every other image by its AND mask. A 32-bit image may
  // leave out the AND mask (it then ends after the colour rows). The icon is made at
  // width x height (0 keeps the image's own side). Null when the image is
  // malformed, truncated or of another kind.
  static std::unique_ptr<Icon> FromResource(const uint8_t* image, size_t length, int width, int height);

  int Width() const;
  int Height() const;

  struct Impl;

 private:
  explicit Icon(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend void DrawIcon(Bitmap& target, const Icon& icon, int x, int y, int width, int height);
};

// Draws the icon into the rectangle (x, y, width, height) of the target, as the
// system's icon drawing does: pixels with alpha are blended over the target;
// otherwise the target is ANDed with the mask and XORed with the image. A size
// other than the icon's own is reached by taking the nearest pixel.
void DrawIcon(Bitmap& target, const Icon& icon, int x, int y, int width, int height);

}  // namespace platform
