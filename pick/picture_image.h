// Pictures as Qt images for the picker: decoded with the project's decoders,
// the first frame of a GIF, and a GIF's later frames for the one that plays.
#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace pictures {
class GifPlayer;
}

namespace pick {

// The MIME type of the picture bytes by their content ("image/gif",
// "image/jpeg", "image/png", "image/bmp", "image/x-icon", "image/x-pcx"), or
// an empty text for bytes that are no picture.
QByteArray PictureMimeType(const QByteArray& bytes);

// The picture (of a GIF the first frame) as an ARGB32 image, transparency
// kept for PNG pictures (icons are drawn over white, GIFs over their canvas);
// a null image when the bytes do not decode.
QImage DecodeToImage(const QByteArray& bytes);

// Plays a GIF frame after frame.
class GifFrames {
 public:
  GifFrames();
  ~GifFrames();
  GifFrames(const GifFrames&) = delete;
  GifFrames& operator=(const GifFrames&) = delete;

  // False for bytes that hold no animated GIF (a still GIF has nothing to play).
  bool Load(const QByteArray& bytes);
  // Draws the next frame; returns it with the milliseconds it stays on
  // screen, or a null image when no frame could be drawn.
  QImage Next(int* delayMilliseconds);

 private:
  std::unique_ptr<pictures::GifPlayer> player_;
};

}  // namespace pick
