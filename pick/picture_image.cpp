// Decoded pictures to Qt images.
#include "pick/picture_image.h"

#include <cstring>

#include "pictures/gif_player.h"
#include "pictures/gif_stream.h"
#include "pictures/pictures.h"
#include "platform/bitmap.h"
#include "platform/icon.h"

namespace pick {
namespace {

const uint8_t* Bytes(const QByteArray& bytes) { return reinterpret_cast<const uint8_t*>(bytes.constData()); }

QImage FromBitmap(const platform::Bitmap& bitmap) {
  // Each bitmap row is copied as it is, 4 bytes per pixel, into the ARGB32 image.
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  // A null image, as from a zero size, is returned as it is.
  if (image.isNull()) return image;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::memcpy(image.scanLine(y), bitmap.Row(y), static_cast<size_t>(bitmap.Width()) * 4);
  }
  return image;
}

// PNG pixels are blue, green, red, alpha, not premultiplied: ARGB32 on a
// little-endian machine, row for row.
QImage FromPngPixels(const pictures::DecodedPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
  // Fewer pixel bytes than width × height × 4 give a null image.
  if (picture.pixels.size() < rowBytes * static_cast<size_t>(picture.height)) return QImage();
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(image.scanLine(y), picture.pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes);
  }
  return image;
}

QImage FromIcon(const platform::Icon& icon) {
  // Drawn over white, as the picture box shows it.
  auto canvas = platform::Bitmap::Create(icon.Width(), icon.Height(), platform::MakeColorRef(255, 255, 255));
  if (!canvas) return QImage();
  platform::DrawIcon(*canvas, icon, 0, 0, icon.Width(), icon.Height());
  return FromBitmap(*canvas);
}

QImage FirstGifFrame(const QByteArray& bytes) {
  pictures::GifPlayer player;
  if (!player.Load(Bytes(bytes), static_cast<size_t>(bytes.size()))) return QImage();
  // One Step draws the first frame onto the white canvas.
  if (!player.EnsureCanvas(platform::MakeColorRef(255, 255, 255)) || !player.Step()) return QImage();
  return FromBitmap(*player.Canvas());
}

}  // namespace

QByteArray PictureMimeType(const QByteArray& bytes) {
  return pictures::MimeTypeOf(pictures::DetectPictureFormat(Bytes(bytes), static_cast<size_t>(bytes.size())));
}

QImage DecodeToImage(const QByteArray& bytes) {
  const int format = pictures::DetectPictureFormat(Bytes(bytes), static_cast<size_t>(bytes.size()));
  if (format == pictures::NotAPicture) return QImage();
  // A GIF goes through the player, so only its first frame is returned.
  if (format == pictures::Gif) return FirstGifFrame(bytes);
  auto picture = pictures::DecodePicture(Bytes(bytes), static_cast<size_t>(bytes.size()));
  if (!picture) return QImage();
  // PNG pixels are copied directly, keeping their transparency.
  if (picture->kind == pictures::Png) return FromPngPixels(*picture);
  if (picture->icon) return FromIcon(*picture->icon);
  // Other pictures are prepared over white before conversion.
  auto prepared = pictures::PreparePicture(*picture, platform::MakeColorRef(255, 255, 255));
  if (!prepared || !prepared->bitmap) return QImage();
  return FromBitmap(*prepared->bitmap);
}

GifFrames::GifFrames() = default;
GifFrames::~GifFrames() = default;

bool GifFrames::Load(const QByteArray& bytes) {
  // Reset first, so a failed Load leaves no player and Next returns null.
  player_.reset();
  // A still GIF has nothing to play: its walk comes back to its one image.
  pictures::GifStream stream;
  pictures::GifImage image;
  if (!stream.Open(Bytes(bytes), static_cast<size_t>(bytes.size())) || !stream.NextImage(&image)) return false;
  const size_t afterFirst = stream.Position();
  // A second image that cannot be read, or a read that leaves the position where it was, marks a
  // still GIF. Example: a one-image GIF fails here.
  if (!stream.NextImage(&image) || stream.Position() == afterFirst) return false;
  auto player = std::make_unique<pictures::GifPlayer>();
  if (!player->Load(Bytes(bytes), static_cast<size_t>(bytes.size())) ||
      !player->EnsureCanvas(platform::MakeColorRef(255, 255, 255))) {
    return false;
  }
  // The player is kept only after loading and the canvas have both succeeded.
  player_ = std::move(player);
  return true;
}

QImage GifFrames::Next(int* delayMilliseconds) {
  // With no player or a failed step the result is null and the delay is left untouched.
  if (!player_ || !player_->Step()) return QImage();
  *delayMilliseconds = player_->LastFrame().delayMilliseconds;
  return FromBitmap(*player_->Canvas());
}

}  // namespace pick
