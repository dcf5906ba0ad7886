// The GIF header and the block walker shared by still pictures and the animation player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/pictures.h"

namespace pictures {

// A colour table of up to 256 entries of red, green, blue; entries the file
// does not supply are black.
struct GifColorTable {
  uint8_t rgb[256][3] = {};
  int entries = 0;
};

// The graphic control state: set by each graphic control extension, kept until the next one.
struct GifControl {
  uint8_t disposal = 0;  // flags & 0x1C
  bool transparent = false;
  uint8_t transparentIndex = 0;
  uint16_t delay = 0;  // hundredths of a second
};

// One decoded image of the block stream.
struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  PixelBlock pixels;  // width x height indexes, top row first (interlacing undone), not padded
  GifColorTable table;  // the local table, else the global one
  GifControl control;   // the graphic control state the image was decoded under
  bool hasTransparentColor = false;
  uint8_t transparentRgb[3] = {};  // the table colour at the transparent index
};

// Reads the header of GIF bytes and walks their block stream. The bytes must
// outlive the stream.
class GifStream {
 public:
  // Checks the signature and the logical screen, reads the global colour table;
  // false when the data is not longer than 13 bytes or the header and table fill it.
  bool Open(const uint8_t* bytes, size_t length);

  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  int BackgroundIndex() const { return backgroundIndex_; }
  const GifColorTable& GlobalTable() const { return global_; }
  // Offset of the block stream within the bytes.
  size_t StreamOffset() const { return streamOffset_; }
  // Where the next walk starts, relative to the block stream.
  size_t Position() const { return position_; }

  // Walks to the next image and decodes it. At a trailer, a zero byte or the
  // end of the data the walk starts over from the beginning of the block
  // stream, so the images repeat forever. False when the walk ends without an
  // image (an unknown block, a sub-block running past the end, a bad image, or
  // a stream without any image); the position and the graphic control state
  // are then left as they were, so the next walk tries the same place again.
  bool NextImage(GifImage* image);

 private:
  bool SkipSubBlocks();
  bool ReadImage(GifImage* image);

  const uint8_t* stream_ = nullptr;
  size_t length_ = 0;  // of the block stream
  size_t position_ = 0;
  size_t streamOffset_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int backgroundIndex_ = 0;
  GifColorTable global_;
  GifControl control_;
  std::vector<uint8_t> lzwData_;  // the image's sub-blocks joined, reused between images
};

}  // namespace pictures
