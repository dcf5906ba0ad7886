// GIF header, block walking and image decoding.
#include "pictures/gif_stream.h"

#include <cstring>

#include "pictures/gif_format.h"
#include "pictures/lzw.h"
#include "pictures/pixel_block.h"
#include "platform/little_endian.h"

namespace pictures {
namespace {

// The interlaced rows arrive in four passes: every 8th row from row 0, every
// 8th from row 4, every 4th from row 2, every 2nd from row 1.
void Deinterlace(PixelBlock& pixels, int width, int height) {
  // A buffer of the same size receives the rows in their final order and is then swapped in.
  PixelBlock rows(pixels.size());
  static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  const uint8_t* src = pixels.data();
  for (int pass = 0; pass < 4; ++pass) {
    // src moves forward one row for each row written, in pass order; for a height of 5 the stored
    // rows 0 to 4 land at rows 0, 4, 2, 1, 3.
    for (int y = start[pass]; y < height; y += step[pass], src += width)
      std::memcpy(rows.data() + size_t(y) * width, src, size_t(width));
  }
  pixels.swap(rows);
}

}  // namespace

bool GifStream::Open(const uint8_t* bytes, size_t length) {
  // The length must exceed 13, so at least one byte of block stream follows the header.
  if (!bytes || length <= gif::HeaderSize) return false;
  if (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0) return false;
  screenWidth_ = platform::ReadU16(bytes + gif::ScreenWidthOffset);
  screenHeight_ = platform::ReadU16(bytes + gif::ScreenHeightOffset);
  backgroundIndex_ = bytes[gif::BackgroundIndexOffset];
  const uint8_t flags = bytes[gif::FlagsOffset];
  global_ = GifColorTable();
  size_t tableBytes = 0;
  if (flags & gif::ColorTableFlag) {
    // 2 << n gives 2^(n+1) entries: n = 0 gives 2 entries, and n = 7 gives 256 entries, or 768
    // bytes.
    global_.entries = 2 << (flags & gif::ColorTableSizeMask);
    tableBytes = 3 * size_t(global_.entries);
    // The >= test requires at least one block-stream byte to remain after the table.
    if (gif::HeaderSize + tableBytes >= length) return false;
    std::memcpy(global_.rgb, bytes + gif::HeaderSize, tableBytes);
  }
  streamOffset_ = gif::HeaderSize + tableBytes;
  stream_ = bytes + streamOffset_;
  length_ = length - streamOffset_;
  position_ = 0;
  // Each Open starts with a fresh graphic control state.
  control_ = GifControl();
  return true;
}

bool GifStream::SkipSubBlocks() {
  for (;;) {
    if (position_ >= length_) return false;
    const size_t size = stream_[position_++];
    if (size == 0) return true;
    // Compares against the bytes left instead of adding to position_, so the check cannot
    // overflow.
    if (size > length_ - position_) return false;
    position_ += size;
  }
}

bool GifStream::NextImage(GifImage* image) {
  // The starting position and control state are kept so that a failed walk can put both back.
  const size_t start = position_;
  const GifControl startControl = control_;
  bool wrapped = false;
  bool found = false;
  for (;;) {
    if (position_ >= length_) {
      // Past the end: start over, but a second time round there is no image at all.
      if (wrapped) break;
      wrapped = true;
      position_ = 0;
      continue;
    }
    const uint8_t introducer = stream_[position_++];
    if (introducer == gif::ImageIntroducer) {
      found = ReadImage(image);
      break;
    }
    // A zero byte is treated like a trailer.
    if (introducer == gif::Trailer || introducer == 0) {
      if (wrapped) break;
      wrapped = true;
      position_ = 0;
      continue;
    }
    // An unknown introducer, or an extension cut off before its label, ends the walk.
    if (introducer != gif::ExtensionIntroducer || position_ >= length_) break;
    const uint8_t label = stream_[position_++];
    if (label == gif::GraphicControlLabel) {
      // The length byte must be at least 4, and at least five bytes (the length byte plus 4 data
      // bytes) must remain; otherwise the fields are not read, but the sub-blocks are still
      // skipped.
      if (position_ < length_ && stream_[position_] >= gif::GraphicControlSize &&
          length_ - position_ > gif::GraphicControlSize) {
        const uint8_t* p = stream_ + position_ + 1;
        // The disposal is stored masked, not shifted, which matches DisposeBackground and
        // DisposePrevious.
        control_.disposal = p[0] & gif::DisposalMask;
        control_.transparent = (p[0] & gif::TransparentFlag) != 0;
        control_.delay = platform::ReadU16(p + 1);
        control_.transparentIndex = p[3];
      }
    } else if (label != gif::PlainTextLabel && label != gif::CommentLabel && label != gif::ApplicationLabel) {
      break;
    }
    // Skips the extension's sub-blocks, including the graphic control block just read.
    if (!SkipSubBlocks()) break;
  }
  if (!found) {
    position_ = start;
    control_ = startControl;
  }
  return found;
}

bool GifStream::ReadImage(GifImage* image) {
  // position_ never exceeds length_ here, so the unsigned subtraction cannot wrap.
  if (length_ - position_ < gif::DescriptorSize) return false;
  const uint8_t* d = stream_ + position_;
  position_ += gif::DescriptorSize;
  image->left = platform::ReadU16(d);
  image->top = platform::ReadU16(d + 2);
  image->width = platform::ReadU16(d + 4);
  image->height = platform::ReadU16(d + 6);
  const uint8_t flags = d[8];
  if (flags & gif::ColorTableFlag) {
    image->table = GifColorTable();
    // A local table replaces the whole table, so entries it does not supply stay black.
    image->table.entries = 2 << (flags & gif::ColorTableSizeMask);
    const size_t tableBytes = 3 * size_t(image->table.entries);
    if (tableBytes > length_ - position_) return false;
    std::memcpy(image->table.rgb, stream_ + position_, tableBytes);
    position_ += tableBytes;
  } else {
    image->table = global_;
  }
  if (position_ >= length_) return false;
  const unsigned minCodeSize = stream_[position_++];

  lzwData_.clear();
  for (;;) {
    if (position_ >= length_) return false;
    const size_t size = stream_[position_++];
    if (size == 0) break;
    if (size > length_ - position_) return false;
    lzwData_.insert(lzwData_.end(), stream_ + position_, stream_ + position_ + size);
    position_ += size;
  }

  // The size is checked against the limit and against what the data can hold
  // before anything is allocated for it.
  const int64_t pixelCount = int64_t{image->width} * image->height;
  // MaxLzwOutput bounds how many pixels the data can produce, so an image claiming 65535 x 65535
  // over a few bytes is refused before any resize.
  if (!PictureSizeAllowed(image->width, image->height) ||
      uint64_t(pixelCount) > MaxLzwOutput(minCodeSize, lzwData_.size()))
    return false;
  image->pixels.resize(size_t(pixelCount));
  if (!DecodeLzw(minCodeSize, lzwData_.data(), lzwData_.size(), image->pixels.data(), image->pixels.size()))
    return false;
  // The interlacing is undone only after the LZW decode has filled every pixel.
  if (flags & gif::InterlacedFlag) Deinterlace(image->pixels, image->width, image->height);

  // The image takes the current control state, which carries over to later images that have no
  // extension of their own.
  image->control = control_;
  image->hasTransparentColor = control_.transparent;
  // The colour at the transparent index is copied even when the flag is clear; DrawImage uses it
  // only when hasTransparentColor is set.
  std::memcpy(image->transparentRgb, image->table.rgb[control_.transparentIndex], 3);
  return true;
}

}  // namespace pictures
