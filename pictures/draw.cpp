// Turning decoded pictures into bitmaps and drawing them; the picture box's placement rule.
#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pictures/pixel_block.h"
#include "pictures/pictures.h"

namespace pictures {
namespace {

using platform::Bitmap;

// Composites non-opaque pixels over the background: each of blue, green and red
// becomes trunc(a/255 * v + b * (1 - a/255)), with b the background's own component.
std::unique_ptr<Bitmap> CompositePng(const DecodedPicture& picture, platform::ColorRef background) {
  const size_t count = size_t(picture.width) * size_t(picture.height);
  if (picture.pixels.size() < count * 4) return nullptr;
  std::vector<uint8_t> pixels(picture.pixels.begin(), picture.pixels.begin() + count * 4);
  const double back[3] = {double(platform::BlueOf(background)), double(platform::GreenOf(background)),
                          double(platform::RedOf(background))};
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = pixels.data() + 4 * i;
    const unsigned alpha = p[3];
    if (alpha == 255) continue;
    const double share = alpha / 255.0;
    for (int c = 0; c < 3; ++c) {
      const double value = std::trunc(share * p[c] + back[c] * (1 - share));
      p[c] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
  }
  return Bitmap::FromBgrx32(picture.width, picture.height, pixels.data(), size_t(picture.width) * 4);
}

std::unique_ptr<Bitmap> MakeBitmap(const DecodedPicture& picture, platform::ColorRef background) {
  const int w = picture.width, h = picture.height;
  if (!PictureSizeAllowed(w, h)) return nullptr;
  switch (picture.kind) {
    case Jpeg:
    case Bmp:
      if (picture.pixels.size() < size_t(w) * size_t(h) * 3) return nullptr;
      return Bitmap::FromBgr24(w, h, picture.pixels.data(), size_t(w) * 3, /*bottomUp=*/true);
    case Gif:
    case Pcx8: {
      IndexedView view;
      if (!ViewIndexedBlock(picture.pixels, &view)) return nullptr;
      auto image = Bitmap::FromIndexed8(view.width, view.height, view.table, view.rows, view.stride);
      if (!image || picture.kind == Pcx8) return image;
      // A still GIF's first image sits at the top-left corner of the logical screen.
      auto screen = Bitmap::Create(w, h, background);
      if (screen) screen->CopyFrom(*image, 0, 0, view.width, view.height, 0, 0);
      return screen;
    }
    case Pcx1:
      if (picture.pixels.size() < MonochromeStride(w) * size_t(h)) return nullptr;
      return Bitmap::FromMonochrome(w, h, picture.pixels.data(), MonochromeStride(w));
    case Png: return CompositePng(picture, background);
    default: return nullptr;
  }
}

}  // namespace

int PreparedPicture::Width() const { return bitmap ? bitmap->Width() : icon ? icon->Width() : 0; }
int PreparedPicture::Height() const { return bitmap ? bitmap->Height() : icon ? icon->Height() : 0; }

std::unique_ptr<PreparedPicture> PreparePicture(const DecodedPicture& picture, platform::ColorRef background) {
  auto prepared = std::make_unique<PreparedPicture>();
  if (picture.kind == Ico || picture.kind == Cur) {
    prepared->icon = picture.icon.get();
    if (!prepared->icon) return nullptr;
    return prepared;
  }
  try {
    prepared->bitmap = MakeBitmap(picture, background);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!prepared->bitmap) return nullptr;
  return prepared;
}

platform::StretchMode DisplayStretchMode() {
  return platform::DisplayColorDepth() > 16 ? platform::StretchMode::Halftone : platform::StretchMode::ColorOnColor;
}

void DrawPicture(platform::Bitmap& target, const PreparedPicture& picture, int x, int y, int width, int height,
                 platform::StretchMode mode) {
  if (width == -1) width = picture.Width();
  if (height == -1) height = picture.Height();
  if (picture.icon)
    platform::DrawIcon(target, *picture.icon, x, y, width, height);
  else if (picture.bitmap)
    target.StretchFrom(*picture.bitmap, x, y, width, height, mode);
}

namespace {

// The fixed-point reciprocals of the pixel counts of one target row's areas:
// an average is (total * reciprocal + half) >> 32, which is the rounded
// quotient or, for a total that sits almost exactly half-way, one off it.
// (The 16-bit path is one off more often, never more than one.)
void Reciprocals(const std::vector<int>& counts, int rows, std::vector<uint64_t>* out) {
  out->resize(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) {
    const uint64_t n = uint64_t(counts[i]) * uint64_t(rows);
    (*out)[i] = ((uint64_t{1} << 32) + n / 2) / n;
  }
}

inline uint8_t Average(uint64_t total, uint64_t reciprocal) {
  return static_cast<uint8_t>((total * reciprocal + (uint64_t{1} << 31)) >> 32);
}

// DrawShrunk's work, with sums of type Sum for the picture rows of one target row.
template <typename Sum>
void AverageInto(platform::Bitmap& target, const DecodedPicture& picture, int x, int y, int width, int height) {
  const int pw = picture.width, ph = picture.height;
  // Target column i averages picture columns [columns[i], columns[i + 1]), and
  // target row j picture rows [j * ph / height, (j + 1) * ph / height).
  std::vector<int> firsts(static_cast<size_t>(width)), counts(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    firsts[i] = static_cast<int>(int64_t{i} * pw / width);
    counts[i] = static_cast<int>(int64_t{i + 1} * pw / width) - firsts[i];
  }
  // A row's areas are all as tall as each other, and rows take at most two
  // heights: the reciprocals are made once per height.
  int cachedRows[2] = {0, 0};
  std::vector<uint64_t> reciprocals[2];
  const size_t stride = size_t(pw) * 3;
  // The picture rows of one target row are first added up byte by byte (a
  // straight loop the compiler vectorises), then each target pixel sums its
  // few columns of that.
  // Padded for the 16-byte loads of the narrow path below.
  std::vector<Sum> rowSums(stride + 16);
  const int widest = *std::max_element(counts.begin(), counts.end());
  const int from = std::max(0, -x), to = std::min(width, target.Width() - x);
  // From the bottom row up: a decoder has just written the picture top row
  // first, so its bottom rows are the ones still in the cache.
  const int firstRow = std::max(0, -y), endRow = std::min(height, target.Height() - y);
  for (int row = endRow - 1; row >= firstRow; --row) {
    const int first = static_cast<int>(int64_t{row} * ph / height);
    const int last = static_cast<int>(int64_t{row + 1} * ph / height);
    const int rows = last - first;
    int slot = cachedRows[0] == rows ? 0 : cachedRows[1] == rows ? 1 : -1;
    if (slot < 0) {
      slot = cachedRows[0] == 0 ? 0 : 1;
      cachedRows[slot] = rows;
      Reciprocals(counts, rows, &reciprocals[slot]);
    }
    const uint64_t* reciprocal = reciprocals[slot].data();
    Sum* sum = rowSums.data();
    for (int sy = first; sy < last; ++sy) {
      // Rows are stored from the bottom up.
      const uint8_t* src = picture.pixels.data() + size_t(ph - 1 - sy) * stride;
      if (sy == first) {
        for (size_t k = 0; k < stride; ++k) sum[k] = src[k];
      } else {
        for (size_t k = 0; k < stride; ++k) sum[k] = static_cast<Sum>(sum[k] + src[k]);
      }
    }
    platform::Pixel* dst = target.Row(y + row) + x;
#if defined(__SSE2__)
    // The common shrink, each area two or three pictures pixels wide and at
    // least two high: a pixel's three sums at once in 16-bit lanes, the
    // average by a 16-bit reciprocal (half the count added first).
    if constexpr (std::is_same_v<Sum, uint16_t>) {
      if (rows >= 2 && rows * 3 <= 256 && widest <= 3) {
        __m128i scale[4], half[4];
        for (int n = 1; n <= 3; ++n) {
          const int area = rows * n;
          scale[n] = _mm_set1_epi16(static_cast<int16_t>((65536 + area / 2) / area));
          half[n] = _mm_set1_epi16(static_cast<int16_t>(area / 2));
        }
        for (int i = from; i < to; ++i) {
          const Sum* p = sum + size_t(firsts[i]) * 3;
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
          const int n = counts[i];
          __m128i t = v;
          if (n >= 2) t = _mm_add_epi16(t, _mm_srli_si128(v, 6));
          if (n == 3) t = _mm_add_epi16(t, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 6)));
          const __m128i average = _mm_mulhi_epu16(_mm_add_epi16(t, half[n]), scale[n]);
          const auto bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
          dst[i] = 0xFF000000u | (bgr & 0xFFFFFFu);
        }
        continue;
      }
    }
#endif
    for (int i = from; i < to; ++i) {
      const Sum* p = sum + size_t(firsts[i]) * 3;
      uint64_t b = p[0], g = p[1], r = p[2];
      switch (counts[i]) {
        case 1: break;
        case 2: b += p[3], g += p[4], r += p[5]; break;
        case 3: b += p[3] + p[6], g += p[4] + p[7], r += p[5] + p[8]; break;
        default:
          for (int k = 1; k < counts[i]; ++k) {
            p += 3;
            b += p[0], g += p[1], r += p[2];
          }
      }
      const uint64_t m = reciprocal[i];
      dst[i] = platform::MakePixel(Average(r, m), Average(g, m), Average(b, m));
    }
  }
}

}  // namespace

bool DrawShrunk(platform::Bitmap& target, const DecodedPicture& picture, int x, int y, int width, int height) {
  const int pw = picture.width, ph = picture.height;
  if ((picture.kind != Jpeg && picture.kind != Bmp) || !PictureSizeAllowed(pw, ph) || width <= 0 || height <= 0 ||
      width > pw || height > ph || picture.pixels.size() < size_t(pw) * size_t(ph) * 3)
    return false;
  // 16-bit sums hold up to 257 rows of bytes; only a shrink beyond that needs wider ones.
  const int64_t rowsPerTargetRow = (int64_t{ph} + height - 1) / height;
  if (rowsPerTargetRow * 255 <= 0xFFFF) AverageInto<uint16_t>(target, picture, x, y, width, height);
  else AverageInto<uint32_t>(target, picture, x, y, width, height);
  return true;
}

std::unique_ptr<platform::Bitmap> PictureToBitmap(const uint8_t* bytes, size_t length) {
  constexpr platform::ColorRef White = platform::MakeColorRef(255, 255, 255);
  auto decoded = DecodePicture(bytes, length);
  if (!decoded) return nullptr;
  auto prepared = PreparePicture(*decoded, White);
  if (!prepared) return nullptr;
  if (prepared->bitmap) return std::move(prepared->bitmap);
  auto bitmap = platform::Bitmap::Create(prepared->Width(), prepared->Height(), White);
  if (bitmap) platform::DrawIcon(*bitmap, *prepared->icon, 0, 0, bitmap->Width(), bitmap->Height());
  return bitmap;
}

Placement PlacePicture(int displayMode, int clientWidth, int clientHeight, int pictureWidth, int pictureHeight) {
  displayMode = std::clamp(displayMode, 0, 2);
  if (displayMode == 0) return {0, 0, pictureWidth, pictureHeight};
  if (displayMode == 1) return {0, 0, clientWidth, clientHeight};
  if (pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
  // Centred, and shrunk to fit when it does not; never enlarged.
  Placement p{0, 0, clientWidth, clientHeight};
  if (clientWidth >= pictureWidth) {
    p.x = (clientWidth - pictureWidth) / 2;
    p.width = pictureWidth;
  }
  if (clientHeight >= pictureHeight) {
    p.y = (clientHeight - pictureHeight) / 2;
    p.height = pictureHeight;
  }
  if (p.width < pictureWidth || p.height < pictureHeight) {
    const double scale = std::min(double(p.width) / pictureWidth, double(p.height) / pictureHeight);
    const int drawWidth = static_cast<int>(pictureWidth * scale), drawHeight = static_cast<int>(pictureHeight * scale);
    p.x += (p.width - drawWidth) / 2;
    p.y += (p.height - drawHeight) / 2;
    p.width = drawWidth;
    p.height = drawHeight;
    return p;
  }
  return {p.x, p.y, pictureWidth, pictureHeight};
}

}  // namespace pictures
