// The QImage behind a platform bitmap, for platform/'s own drawing code.
#pragma once

#include <QImage>

#include "platform/bitmap.h"

namespace platform {

struct Bitmap::Impl {
  QImage image;  // always QImage::Format_RGB32
};

struct BitmapAccess {
  static QImage& Image(Bitmap& bitmap) { return bitmap.impl_->image; }
  static const QImage& Image(const Bitmap& bitmap) { return bitmap.impl_->image; }
  // Wraps an RGB32 image; null when the image is null.
  static std::unique_ptr<Bitmap> Wrap(QImage image);
};

}  // namespace platform
