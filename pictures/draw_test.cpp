// Preparing decoded pictures for drawing, drawing them, and the picture box placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::Rgb;
using platform::MakeColorRef;

constexpr platform::ColorRef White = MakeColorRef(255, 255, 255);

Rgb At(const platform::Bitmap& bitmap, int x, int y) {
  const platform::ColorRef c = bitmap.PixelAt(x, y);
  return Rgb{platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)};
}

// The decoded pictures stay alive for the icons that prepared pictures borrow.
std::vector<std::unique_ptr<DecodedPicture>> decodedPictures;

std::unique_ptr<PreparedPicture> Prepare(const Bytes& file, platform::ColorRef background) {
  auto decoded = DecodePicture(file.data(), file.size());
  if (!decoded) return nullptr;
  decodedPictures.push_back(std::move(decoded));
  return PreparePicture(*decodedPictures.back(), background);
}

TEST(PlacePicture, DisplayModes) {
  struct Case {
    int mode, cw, ch, pw, ph;
    Placement expected;
  } cases[] = {
      {0, 376, 254, 800, 400, {0, 0, 800, 400}},
      {1, 376, 254, 800, 400, {0, 0, 376, 254}},
      {2, 376, 254, 800, 400, {0, 33, 376, 188}},   // shrunk to fit, centred
      {2, 376, 254, 100, 50, {138, 102, 100, 50}},  // smaller: centred at its own size
      {2, 376, 254, 100, 500, {163, 0, 50, 254}},   // only too tall
      {2, 376, 254, 376, 254, {0, 0, 376, 254}},
      {2, 100, 100, 400, 100, {0, 37, 100, 25}},
      {7, 376, 254, 100, 50, {138, 102, 100, 50}},   // modes above 2 are mode 2
      {-1, 376, 254, 100, 50, {0, 0, 100, 50}},      // and below 0 mode 0
      {2, 376, 254, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Placement p = PlacePicture(c.mode, c.cw, c.ch, c.pw, c.ph);
    EXPECT_EQ(p, c.expected) << c.mode << " " << c.pw << "x" << c.ph << " -> " << p.x << "," << p.y << " " << p.width
                             << "x" << p.height;
  }
}

TEST(PreparePicture, PngIsCompositedOverTheBackground) {
  // Half-transparent red, transparent green, opaque blue.
  const Bytes file = testing::EncodePng(3, 1, {0, 0, 255, 128, 0, 255, 0, 0, 255, 0, 0, 255});
  auto white = Prepare(file, White);
  ASSERT_NE(white, nullptr);
  ASSERT_NE(white->bitmap, nullptr);
  const Rgb pink = At(*white->bitmap, 0, 0);
  EXPECT_EQ(pink.red, 255);
  EXPECT_NEAR(pink.green, 127, 1);
  EXPECT_NEAR(pink.blue, 127, 1);
  EXPECT_EQ(At(*white->bitmap, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(*white->bitmap, 2, 0), (Rgb{0, 0, 255}));
  // Each component mixes with the background's own component.
  auto olive = Prepare(file, MakeColorRef(0, 100, 200));
  ASSERT_NE(olive, nullptr);
  const Rgb mixed = At(*olive->bitmap, 0, 0);
  EXPECT_NEAR(mixed.red, 128, 1);
  EXPECT_NEAR(mixed.green, 49, 1);
  EXPECT_NEAR(mixed.blue, 99, 1);
  EXPECT_EQ(At(*olive->bitmap, 1, 0), (Rgb{0, 100, 200}));
}

TEST(PreparePicture, EveryKindComesOutUpright) {
  // The top-left pixel is red and the bottom-right blue in every format.
  const std::vector<Rgb> table = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {9, 9, 9}};
  const std::vector<uint8_t> idx = {0, 2, 2, 2, 2, 1};  // 3 x 2
  const std::vector<uint32_t> rgb = {0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x0000FF};
  std::vector<uint8_t> bgra, samples;
  for (uint32_t v : rgb) {
    bgra.insert(bgra.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255});
    samples.insert(samples.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  testing::GifFrame frame{.width = 3, .height = 2, .pixels = idx, .minCodeSize = 2};
  const Bytes files[] = {
      testing::BuildBmp(3, 2, 24, rgb),
      testing::BuildBmp(3, 2, 8, {0, 2, 2, 2, 2, 1}, table, /*topDown=*/true),
      testing::BuildGif(3, 2, table, {frame}),
      testing::BuildPcx8(3, 2, idx, table),
      testing::EncodePng(3, 2, bgra),
  };
  for (const Bytes& file : files) {
    auto prepared = Prepare(file, White);
    ASSERT_NE(prepared, nullptr) << DetectPictureFormat(file.data(), file.size());
    ASSERT_NE(prepared->bitmap, nullptr);
    EXPECT_EQ(prepared->Width(), 3);
    EXPECT_EQ(prepared->Height(), 2);
    EXPECT_EQ(At(*prepared->bitmap, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(*prepared->bitmap, 2, 1), (Rgb{0, 0, 255}));
  }
  // JPEG is lossy: a large flat red picture keeps its colour closely.
  std::vector<uint8_t> red;
  for (int i = 0; i < 16 * 16; ++i) red.insert(red.end(), {250, 10, 10});
  auto jpeg = Prepare(testing::EncodeJpeg(16, 16, 3, red, 100), White);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_NEAR(At(*jpeg->bitmap, 0, 0).red, 250, 3);
  EXPECT_NEAR(At(*jpeg->bitmap, 0, 0).blue, 10, 3);
}

TEST(PreparePicture, StillGifSitsAtTheTopLeftOfTheLogicalScreen) {
  const std::vector<Rgb> table = {{255, 0, 0}, {0, 0, 255}};
  testing::GifFrame frame{.left = 3, .top = 2, .width = 2, .height = 1, .pixels = {0, 1}, .transparent = true,
                          .transparentIndex = 0, .minCodeSize = 2};
  const Bytes file = testing::BuildGif(6, 4, table, {frame});
  auto prepared = Prepare(file, MakeColorRef(1, 2, 3));
  ASSERT_NE(prepared, nullptr);
  ASSERT_EQ(prepared->Width(), 6);
  ASSERT_EQ(prepared->Height(), 4);
  // Neither the offsets nor the transparent colour apply to a still picture.
  EXPECT_EQ(At(*prepared->bitmap, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(*prepared->bitmap, 1, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(*prepared->bitmap, 3, 2), (Rgb{1, 2, 3}));
  EXPECT_EQ(At(*prepared->bitmap, 5, 3), (Rgb{1, 2, 3}));

  DecodedPicture marker;  // an animation marker has nothing to prepare
  marker.kind = Gif;
  marker.width = 6;
  marker.height = 4;
  EXPECT_EQ(PreparePicture(marker, White), nullptr);
}

TEST(DrawPicture, OwnSizeOrStretchedWithEitherFilter) {
  // 2 x 1: black, white.
  const Bytes file = testing::BuildBmp(2, 1, 24, {0x000000, 0xFFFFFF});
  auto prepared = Prepare(file, White);
  ASSERT_NE(prepared, nullptr);
  auto target = platform::Bitmap::Create(10, 3, MakeColorRef(0, 0, 255));
  ASSERT_NE(target, nullptr);
  DrawPicture(*target, *prepared, 1, 1, -1, -1, platform::StretchMode::ColorOnColor);
  EXPECT_EQ(At(*target, 1, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*target, 2, 1), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(*target, 3, 1), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(*target, 1, 0), (Rgb{0, 0, 255}));

  // Nearest pixel: 8 wide gives four black and four white pixels, nothing between.
  DrawPicture(*target, *prepared, 0, 0, 8, 1, platform::StretchMode::ColorOnColor);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(*target, x, 0).red, x < 4 ? 0 : 255) << x;
  // Halftone smooths: grey values appear between black and white.
  DrawPicture(*target, *prepared, 0, 2, 8, 1, platform::StretchMode::Halftone);
  int between = 0;
  for (int x = 0; x < 8; ++x) between += At(*target, x, 2).red > 20 && At(*target, x, 2).red < 235;
  EXPECT_GT(between, 0);
  EXPECT_EQ(At(*target, 9, 2), (Rgb{0, 0, 255}));  // outside the rectangle untouched

  // An icon drawn at a requested size, pixel for pixel doubled.
  const Bytes ico = testing::BuildIco(
      {{2, 1, 0, testing::BuildIconDib(2, 1, 24, {0xFF0000, 0x00FF00}, {0, 1})}});
  auto icon = Prepare(ico, White);
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->icon, nullptr);
  auto canvas = platform::Bitmap::Create(4, 2, MakeColorRef(0, 0, 255));
  DrawPicture(*canvas, *icon, 0, 0, 4, 2, platform::StretchMode::Halftone);
  EXPECT_EQ(At(*canvas, 1, 1), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(*canvas, 2, 0), (Rgb{0, 255, 255}));  // masked: blue XOR green
}

TEST(DrawShrunk, AveragesTheAreaOfEachTargetPixelFromTheUprightPicture) {
  // 5 x 3: target column 0 takes picture columns 0-1, column 1 takes 2-4; the
  // top row is red 30, the rows below red 90 and 120; green grows with x.
  std::vector<uint32_t> values;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      values.push_back(uint32_t(y == 0 ? 30 : y == 1 ? 90 : 120) << 16 | uint32_t(x * 10) << 8);
  const Bytes file = testing::BuildBmp(5, 3, 24, values);
  auto decoded = DecodePicture(file.data(), file.size());
  ASSERT_NE(decoded, nullptr);
  constexpr platform::ColorRef Blue = MakeColorRef(0, 0, 255);
  auto target = platform::Bitmap::Create(4, 3, Blue);
  // 2 x 2 at (1, 1): target row 0 averages picture row 0, target row 1 rows 1-2.
  ASSERT_TRUE(DrawShrunk(*target, *decoded, 1, 1, 2, 2));
  EXPECT_EQ(At(*target, 1, 1), (Rgb{30, 5, 0}));
  EXPECT_EQ(At(*target, 2, 1), (Rgb{30, 30, 0}));
  EXPECT_EQ(At(*target, 1, 2), (Rgb{105, 5, 0}));
  EXPECT_EQ(At(*target, 2, 2), (Rgb{105, 30, 0}));
  EXPECT_EQ(At(*target, 0, 1), (Rgb{0, 0, 255}));  // outside the rectangle untouched
  EXPECT_EQ(At(*target, 3, 2), (Rgb{0, 0, 255}));
  // Clipped at the target's edges.
  ASSERT_TRUE(DrawShrunk(*target, *decoded, 3, -1, 2, 2));
  EXPECT_EQ(At(*target, 3, 0), (Rgb{105, 5, 0}));
  // Enlarging, and kinds other than JPEG and BMP pixels, are left to the prepared bitmap.
  EXPECT_FALSE(DrawShrunk(*target, *decoded, 0, 0, 6, 2));
  EXPECT_FALSE(DrawShrunk(*target, *decoded, 0, 0, 2, 4));
  const Bytes png = testing::EncodePng(2, 2, std::vector<uint8_t>(16, 255));
  EXPECT_FALSE(DrawShrunk(*target, *DecodePicture(png.data(), png.size()), 0, 0, 1, 1));
}

// The averages are taken in fixed point: each channel is the rounded mean of
// its area or, for a mean that sits almost exactly half-way, one off it. A
// noisy picture is shrunk at several ratios (the last ones past the 257 rows
// that narrow sums hold) and every pixel compared with the mean in doubles.
TEST(DrawShrunk, EveryChannelIsWithinOneOfTheAreasMean) {
  struct Case {
    int pw, ph, width, height;
  } cases[] = {{800, 600, 336, 252}, {7, 5, 3, 2}, {1000, 3, 7, 1}, {64, 64, 64, 64}, {20, 600, 3, 2}, {5, 900, 5, 1}};
  uint32_t seed = 12345;
  for (const Case& c : cases) {
    DecodedPicture picture;
    picture.kind = Jpeg;
    picture.width = c.pw;
    picture.height = c.ph;
    picture.pixels.resize(size_t(c.pw) * c.ph * 3);
    for (auto& byte : picture.pixels) {
      seed = seed * 1103515245u + 12345u;
      byte = uint8_t(seed >> 23);
    }
    auto target = platform::Bitmap::Create(c.width, c.height, White);
    ASSERT_TRUE(DrawShrunk(*target, picture, 0, 0, c.width, c.height));
    int worst = 0;
    for (int j = 0; j < c.height; ++j) {
      for (int i = 0; i < c.width; ++i) {
        const int x0 = int(int64_t{i} * c.pw / c.width), x1 = int(int64_t{i + 1} * c.pw / c.width);
        const int y0 = int(int64_t{j} * c.ph / c.height), y1 = int(int64_t{j + 1} * c.ph / c.height);
        double sum[3] = {0, 0, 0};
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 3; ++k) sum[k] += picture.pixels[(size_t(c.ph - 1 - y) * c.pw + x) * 3 + k];
        const double n = double(x1 - x0) * (y1 - y0);
        const Rgb got = At(*target, i, j);
        const int channels[3] = {got.blue, got.green, got.red};
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(channels[k] - int(sum[k] / n + 0.5)));
      }
    }
    EXPECT_LE(worst, 1) << c.pw << "x" << c.ph << " into " << c.width << "x" << c.height;
  }
}

TEST(PictureToBitmap, DrawsOverWhite) {
  const Bytes png = testing::EncodePng(1, 1, {0, 0, 0, 0});
  auto bitmap = PictureToBitmap(png.data(), png.size());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(At(*bitmap, 0, 0), (Rgb{255, 255, 255}));
  const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  EXPECT_EQ(PictureToBitmap(junk.data(), junk.size()), nullptr);
}

}  // namespace
}  // namespace pictures
