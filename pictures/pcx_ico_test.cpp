// PCX (8-bit, true-colour and 1-bit) and ICO/CUR decoding; icons are checked as drawn over white.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "pictures/pixel_block.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::Rgb;

std::unique_ptr<DecodedPicture> Decode(const Bytes& b) { return DecodePicture(b.data(), b.size()); }

Rgb At(const platform::Bitmap& bitmap, int x, int y) {
  const platform::ColorRef c = bitmap.PixelAt(x, y);
  return Rgb{platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)};
}

TEST(DecodePcx, EightBitRunLengthRowsAndTheTrailingColourTable) {
  // Width 5: lines of 6 bytes, rows padded to 8; index 0xC5 must be escaped as a run of one.
  const std::vector<uint8_t> indexes = {1, 1, 1, 1, 2,  0xC5, 3, 3, 0, 0,  7, 7, 7, 7, 7};
  std::vector<Rgb> palette(256);
  palette[1] = {10, 20, 30};
  palette[0xC5] = {200, 100, 50};
  const Bytes file = testing::BuildPcx8(5, 3, indexes, palette);
  ASSERT_EQ(DetectPictureFormat(file.data(), file.size()), Pcx8);
  auto p = Decode(file);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Pcx8);
  EXPECT_EQ(p->width, 5);
  EXPECT_EQ(p->height, 3);
  IndexedView view;
  ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
  ASSERT_EQ(view.stride, 8u);
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(Bytes(view.rows + y * 8, view.rows + y * 8 + 8),
              Bytes({indexes[y * 5], indexes[y * 5 + 1], indexes[y * 5 + 2], indexes[y * 5 + 3], indexes[y * 5 + 4],
                     0, 0, 0}));
  EXPECT_EQ(Bytes(view.table + 4, view.table + 8), (Bytes{30, 20, 10, 0}));
  EXPECT_EQ(Bytes(view.table + 4 * 0xC5, view.table + 4 * 0xC5 + 4), (Bytes{50, 100, 200, 0}));

  // Without the colour table (or with a cut one) every entry is black.
  for (const Bytes& variant : {testing::BuildPcx8(5, 3, indexes, {}), Bytes(file.begin(), file.end() - 1)}) {
    p = Decode(variant);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
    EXPECT_EQ(Bytes(view.table, view.table + 1024), Bytes(1024, 0));
  }
}

// A true-colour PCX: 8 bits, three planes; each line is its red, green and blue
// plane of bytes-per-line bytes. Runs may go on from one plane into the next.
Bytes BuildPcx24(int width, int height, const std::vector<Rgb>& pixels) {
  const size_t bytesPerLine = (size_t(width) + 1) / 2 * 2;
  Bytes b = testing::PcxHeader(width, height, 5, 8, bytesPerLine);
  b[65] = 3;
  Bytes line(bytesPerLine * 3, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& c = pixels[size_t(y) * width + x];
      line[x] = c.red;
      line[bytesPerLine + x] = c.green;
      line[2 * bytesPerLine + x] = c.blue;
    }
    testing::PutRunLength(b, line.data(), line.size());
  }
  return b;
}

TEST(DecodePcx, ThreePlanesGiveTrueColours) {
  const Rgb tomato{255, 99, 71}, blue{0, 0, 255}, white{255, 255, 255}, dark{0xC1, 0, 0xFF};
  const int width = 3, height = 2;
  const std::vector<Rgb> pixels = {tomato, blue, white, dark, tomato, Rgb{}};
  const Bytes file = BuildPcx24(width, height, pixels);
  ASSERT_EQ(DetectPictureFormat(file.data(), file.size()), Pcx8);
  auto p = Decode(file);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Bmp);  // 24-bit pixels
  EXPECT_EQ(p->width, width);
  EXPECT_EQ(p->height, height);
  auto bitmap = PictureToBitmap(file.data(), file.size());
  ASSERT_NE(bitmap, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb want = pixels[size_t(y) * width + x], got = At(*bitmap, x, y);
      EXPECT_EQ(got.red, want.red) << x << "," << y;
      EXPECT_EQ(got.green, want.green) << x << "," << y;
      EXPECT_EQ(got.blue, want.blue) << x << "," << y;
    }
  }
  // The last line's blue plane cut short: no picture.
  EXPECT_EQ(Decode(Bytes(file.begin(), file.end() - 2)), nullptr);
}

TEST(DecodePcx, RandomPicturesRoundTrip) {
  // Literal stretches, escaped bytes, short and long runs and odd widths, so
  // that every way through the run-length reader meets line ends.
  std::mt19937 random(11);
  for (int width : {1, 2, 3, 7, 8, 9, 17, 64, 251}) {
    const int height = 1 + int(random() % 9);
    std::vector<uint8_t> indexes;
    while (indexes.size() < size_t(width) * height) {
      const unsigned kind = random() % 4;
      const size_t n = kind == 0 ? 1 + random() % 100 : 1 + random() % 6;
      const uint8_t value = kind == 1 ? uint8_t(0xC0 + random() % 64) : uint8_t(random());
      for (size_t i = 0; i < n; ++i) indexes.push_back(kind == 3 ? uint8_t(random() % 0xC0) : value);
    }
    indexes.resize(size_t(width) * height);
    auto p = Decode(testing::BuildPcx8(width, height, indexes, {{1, 2, 3}}));
    ASSERT_NE(p, nullptr) << width;
    IndexedView view;
    ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
    for (int y = 0; y < height; ++y) {
      ASSERT_TRUE(std::equal(view.rows + y * view.stride, view.rows + y * view.stride + width,
                             indexes.begin() + y * width))
          << width << " row " << y;
      ASSERT_TRUE(std::all_of(view.rows + y * view.stride + width, view.rows + (y + 1) * view.stride,
                              [](uint8_t b) { return b == 0; }))
          << width << " padding of row " << y;
    }
    EXPECT_EQ(Bytes(view.table, view.table + 4), (Bytes{3, 2, 1, 0}));
  }
}

TEST(DecodePcx, RefusesBadHeadersAndShortData) {
  const Bytes good = testing::BuildPcx8(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {{1, 1, 1}});
  ASSERT_NE(Decode(good), nullptr);
  auto with = [&](size_t offset, uint8_t value) {
    Bytes b = good;
    b[offset] = value;
    return b;
  };
  EXPECT_EQ(Decode(with(2, 0)), nullptr);        // not run-length encoded
  EXPECT_EQ(Decode(with(4, 5)), nullptr);        // xmax below xmin
  auto window = Decode(with(4, 1));              // xmin 1, xmax 3: width 3 from the window
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->width, 3);
  EXPECT_EQ(Decode(with(66, 3)), nullptr);       // bytes per line below the width
  EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + 128)), nullptr);
  // The run-length data must hold every line.
  const Bytes noTable = testing::BuildPcx8(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {});
  EXPECT_EQ(Decode(Bytes(noTable.begin(), noTable.end() - 1)), nullptr);
  // A byte 0xC0 stands for itself.
  Bytes literal = testing::PcxHeader(2, 1, 5, 8, 2);
  literal.insert(literal.end(), {0xC0, 0x05});
  auto p = Decode(literal);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pixels[IndexedRowsOffset], 0xC0);
  EXPECT_EQ(p->pixels[IndexedRowsOffset + 1], 0x05);
  // Windows too large, or larger than the data can hold.
  Bytes huge = with(8, 0xFF);
  huge[9] = huge[10] = huge[11] = 0xFF;
  huge[66] = huge[67] = 0xFF;
  EXPECT_EQ(Decode(huge), nullptr);
  Bytes large = good;  // 4000 x 4000 from a few bytes
  large[8] = large[10] = 0x9F, large[9] = large[11] = 0x0F;
  large[66] = 0xA0, large[67] = 0x0F;
  EXPECT_EQ(Decode(large), nullptr);
}

TEST(DecodePcx, OneBitRowsPaddedToTwoBytesAndDrawnBlackAndWhite) {
  std::vector<uint8_t> bits(10 * 2);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = (i % 3 == 0);
  const Bytes file = testing::BuildPcx1(10, 2, bits);
  ASSERT_EQ(DetectPictureFormat(file.data(), file.size()), Pcx1);
  auto p = Decode(file);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Pcx1);
  ASSERT_EQ(p->pixels.size(), 4u);
  EXPECT_EQ(p->pixels[0], 0b10010010);
  EXPECT_EQ(p->pixels[1] & 0xC0, 0b01000000);
  auto bitmap = PictureToBitmap(file.data(), file.size());
  ASSERT_NE(bitmap, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(At(*bitmap, x, y), bits[y * 10 + x] ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0})) << x << "," << y;
}

// A width x height icon image whose pixels all show `value` (index or 0xAARRGGBB) with an empty mask.
Bytes SolidIcon(int width, int height, unsigned bits, uint32_t value, const std::vector<Rgb>& palette = {}) {
  return testing::BuildIconDib(width, height, bits, std::vector<uint32_t>(size_t(width) * height, value),
                               std::vector<uint8_t>(size_t(width) * height, 0), palette);
}

TEST(DecodeIcon, ChoosesTheFirst32PixelEntryWithMoreThan15ColoursElseTheLast) {
  const std::vector<Rgb> palette(16, Rgb{1, 2, 3});
  struct Case {
    std::vector<testing::IconEntry> entries;
    int width;
  } cases[] = {
      {{{16, 16, 16, SolidIcon(16, 16, 4, 0, palette)}, {32, 32, 16, SolidIcon(32, 32, 4, 0, palette)},
        {48, 48, 0, SolidIcon(48, 48, 24, 0)}},
       32},
      {{{32, 32, 0, SolidIcon(32, 32, 24, 0)}, {24, 24, 0, SolidIcon(24, 24, 24, 0)}}, 24},
      {{{32, 32, 0, SolidIcon(32, 32, 8, 0, palette)}, {16, 16, 16, SolidIcon(16, 16, 4, 0, palette)}}, 16},
      {{{32, 32, 15, SolidIcon(32, 32, 4, 0, palette)}, {20, 20, 0, SolidIcon(20, 20, 24, 0)}}, 20},
  };
  for (const Case& c : cases) {
    auto p = Decode(testing::BuildIco(c.entries));
    ASSERT_NE(p, nullptr) << c.width;
    EXPECT_EQ(p->kind, Ico);
    EXPECT_EQ(p->width, c.width);
    EXPECT_EQ(p->height, c.width);
    ASSERT_NE(p->icon, nullptr);
    EXPECT_TRUE(p->pixels.empty());
  }
  auto cursor = Decode(testing::BuildIco({{16, 16, 0, SolidIcon(16, 16, 24, 0)}}, 2));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->kind, Cur);
}

TEST(DecodeIcon, EveryBitDepthDrawsWithItsMask) {
  // 4 x 2: pixel 0 masked over black (shows white), pixel 1 masked over red
  // (white XOR red: cyan), the rest opaque in their colours.
  const std::vector<Rgb> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const std::vector<uint8_t> mask = {1, 1, 0, 0, 0, 0, 0, 0};
  const std::vector<Rgb> expected = {{255, 255, 255}, {0, 255, 255}, {0, 255, 0}, {0, 0, 255},
                                     {255, 0, 0},     {0, 0, 0},     {0, 255, 0}, {255, 0, 0}};
  const std::vector<uint32_t> indexes = {0, 1, 2, 3, 1, 0, 2, 1};
  for (unsigned bits : {1u, 4u, 8u, 24u, 32u}) {
    std::vector<uint32_t> values = indexes;
    if (bits >= 24)
      for (uint32_t& v : values) v = uint32_t(palette[v].red) << 16 | palette[v].green << 8 | palette[v].blue;
    std::vector<Rgb> table = palette;
    std::vector<Rgb> want = expected;
    if (bits == 1) {  // two colours only: black and red
      table.resize(2);
      for (uint32_t& v : values) v = v == 1;
      for (size_t i = 0; i < want.size(); ++i)
        want[i] = mask[i] ? expected[i] : (indexes[i] == 1 ? Rgb{255, 0, 0} : Rgb{0, 0, 0});
    }
    const Bytes file = testing::BuildIco({{4, 2, 0, testing::BuildIconDib(4, 2, bits, values, mask, table)}});
    auto bitmap = PictureToBitmap(file.data(), file.size());
    ASSERT_NE(bitmap, nullptr) << bits;
    ASSERT_EQ(bitmap->Width(), 4);
    ASSERT_EQ(bitmap->Height(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(*bitmap, i % 4, i / 4), want[i]) << bits << " pixel " << i;
  }
}

TEST(DecodeIcon, AlphaAndPngImages) {
  // 32 bits with alpha: blended over white, the mask no longer counts.
  const std::vector<uint32_t> values = {0x00FF0000, 0xFFFF0000, 0x800000FF};
  const Bytes dib = testing::BuildIconDib(3, 1, 32, values, {1, 1, 1});
  const Bytes withoutMask(dib.begin(), dib.end() - 4);  // the image ends after its one colour row
  for (const Bytes& image :
       {dib, withoutMask, testing::EncodePng(3, 1, {0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 128})}) {
    const Bytes file = testing::BuildIco({{3, 1, 0, image}});
    auto p = Decode(file);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 3);
    EXPECT_EQ(p->height, 1);
    auto bitmap = PictureToBitmap(file.data(), file.size());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(At(*bitmap, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(*bitmap, 1, 0), (Rgb{255, 0, 0}));
    const Rgb half = At(*bitmap, 2, 0);
    EXPECT_NEAR(half.red, 127, 1);
    EXPECT_NEAR(half.green, 127, 1);
    EXPECT_EQ(half.blue, 255);
  }
}

TEST(DecodeIcon, RefusesBrokenDirectoriesAndImages) {
  const Bytes good = testing::BuildIco({{2, 2, 0, SolidIcon(2, 2, 24, 0x123456)}});
  ASSERT_NE(Decode(good), nullptr);
  Bytes offset = good;
  offset[6 + 12] = 0xF0;  // image offset past the end
  EXPECT_EQ(Decode(offset), nullptr);
  Bytes count = good;
  count[4] = 0xFF;  // the directory claims entries the file does not hold
  EXPECT_EQ(Decode(count), nullptr);
  EXPECT_EQ(Decode(Bytes(good.begin(), good.end() - 4)), nullptr);  // the mask is cut
  Bytes compressed = good;
  compressed[22 + 16] = 1;
  EXPECT_EQ(Decode(compressed), nullptr);
  Bytes sixteen = good;
  sixteen[22 + 14] = 16;
  EXPECT_EQ(Decode(sixteen), nullptr);
}

}  // namespace
}  // namespace pictures
