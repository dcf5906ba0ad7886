// Device bitmaps: creation from device-independent rows, clipped copies, sections and PNG output.
#include <gtest/gtest.h>

#include "platform/bitmap.h"

namespace platform {
namespace {

constexpr ColorRef Red = MakeColorRef(255, 0, 0), Blue = MakeColorRef(0, 0, 255);

// A width x height bitmap whose pixel (x, y) has red x * 10 and green y * 10.
std::unique_ptr<Bitmap> Numbered(int width, int height) {
  auto bitmap = Bitmap::Create(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->Row(y)[x] = MakePixel(uint8_t(x * 10), uint8_t(y * 10), 0);
  return bitmap;
}

TEST(Bitmap, CreationAndDeviceIndependentRows) {
  EXPECT_EQ(Bitmap::Create(0, 5, Red), nullptr);
  EXPECT_EQ(Bitmap::Create(5, -1, Red), nullptr);
  EXPECT_EQ(Bitmap::Create(1 << 15, 1 << 15, Red), nullptr);  // past the size limit
  auto filled = Bitmap::Create(3, 2, Blue);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->PixelAt(2, 1), Blue);

  // 24-bit rows bottom first, padded: the first row in memory is the bottom one.
  const uint8_t bgr[2][8] = {{255, 0, 0, 0, 0, 255, 0, 0}, {0, 255, 0, 1, 2, 3, 0, 0}};
  auto bottomUp = Bitmap::FromBgr24(2, 2, &bgr[0][0], 8, true);
  ASSERT_NE(bottomUp, nullptr);
  EXPECT_EQ(bottomUp->PixelAt(0, 1), Blue);
  EXPECT_EQ(bottomUp->PixelAt(1, 0), MakeColorRef(3, 2, 1));
  auto topDown = Bitmap::FromBgr24(2, 2, &bgr[0][0], 8, false);
  EXPECT_EQ(topDown->PixelAt(0, 0), Blue);

  uint8_t table[256 * 4] = {};
  table[4 * 7 + 2] = 200;  // entry 7: red 200
  const uint8_t indexes[] = {7, 0, 0, 0, 0, 7, 0, 0};
  auto indexed = Bitmap::FromIndexed8(2, 2, table, indexes, 4);
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->PixelAt(0, 0), MakeColorRef(200, 0, 0));
  EXPECT_EQ(indexed->PixelAt(1, 1), MakeColorRef(200, 0, 0));
  EXPECT_EQ(indexed->PixelAt(0, 1), 0u);

  const uint8_t bits[] = {0b10100000, 0, 0b01000000, 0};
  auto mono = Bitmap::FromMonochrome(3, 2, bits, 2);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->PixelAt(0, 0), MakeColorRef(255, 255, 255));
  EXPECT_EQ(mono->PixelAt(1, 0), 0u);
  EXPECT_EQ(mono->PixelAt(1, 1), MakeColorRef(255, 255, 255));
}

TEST(Bitmap, CopiesAreClippedOnBothSides) {
  auto source = Numbered(4, 4);
  auto target = Bitmap::Create(3, 3, Blue);
  // Source rectangle starting left of and above the source, target near the edge.
  target->CopyFrom(*source, -1, -1, 3, 3, 1, 1);
  EXPECT_EQ(target->PixelAt(0, 0), Blue);
  EXPECT_EQ(target->PixelAt(1, 1), Blue);  // came from source (-1, -1): nothing
  EXPECT_EQ(target->PixelAt(2, 2), MakeColorRef(0, 0, 0));
  target->CopyFrom(*source, 2, 1, 5, 5, -1, 0);
  EXPECT_EQ(target->PixelAt(0, 0), MakeColorRef(30, 10, 0));
  EXPECT_EQ(target->PixelAt(0, 2), MakeColorRef(30, 30, 0));
  EXPECT_EQ(target->PixelAt(1, 0), Blue);

  auto section = source->Section(3, 2, 5, 5);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Width(), 1);
  EXPECT_EQ(section->Height(), 2);
  EXPECT_EQ(section->PixelAt(0, 1), MakeColorRef(30, 30, 0));
  EXPECT_EQ(source->Section(4, 0, 2, 2), nullptr);

  // A stretch reaching outside the target only draws the part inside.
  auto small = Bitmap::Create(2, 2, Red);
  target->StretchFrom(*small, 2, 2, 4, 4, StretchMode::ColorOnColor);
  EXPECT_EQ(target->PixelAt(2, 2), Red);
  EXPECT_EQ(target->PixelAt(1, 2), Blue);
}

TEST(Bitmap, EncodesAnRgbPng) {
  auto bitmap = Numbered(5, 3);
  const std::vector<uint8_t> png = bitmap->EncodePng();
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(png[19], 5);   // width
  EXPECT_EQ(png[23], 3);   // height
  EXPECT_EQ(png[24], 8);   // bits per sample
  EXPECT_EQ(png[25], 2);   // colour type RGB
}

}  // namespace
}  // namespace platform
