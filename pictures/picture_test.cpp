// Format detection, the BMP decoder and loading picture files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "platform/file.h"
#include "platform/test_directory.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::Rgb;

int Detect(const Bytes& b) { return DetectPictureFormat(b.data(), b.size()); }

// Each case gives the first bytes of a file and the format expected; the checks run in a fixed
// order, and a case also fails when it has fewer than eight bytes.
TEST(DetectPictureFormat, TestsRunInOrderOnTheFirstEightBytes) {
  struct Case {
    Bytes head;
    int format;
  } cases[] = {
      {{'B', 'M', 0, 0, 0, 0, 0, 0}, Bmp},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, Jpeg},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Png},
      {{0, 0, 1, 0, 1, 0, 0, 0}, Ico},
      {{0, 0, 1, 0, 0, 0, 0, 0}, NotAPicture},  // no images
      {{0, 0, 2, 0, 3, 0, 0, 0}, Cur},
      {{0, 0, 3, 0, 1, 0, 0, 0}, NotAPicture},
      {{'G', 'I', 'F', '8', '7', 'a', 0, 0}, Gif},
      {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, Gif},
      {{'G', 'I', 'F', '8', '8', 'a', 0, 0}, NotAPicture},
      {{'G', 'I', 'F', '8', '9', 'b', 0, 0}, NotAPicture},
      {{0x0A, 5, 1, 8, 0, 0, 0, 0}, Pcx8},
      {{0x0A, 0, 1, 8, 0, 0, 0, 0}, Pcx8},
      {{0x0A, 6, 1, 8, 0, 0, 0, 0}, NotAPicture},
      {{0x0A, 3, 1, 1, 0, 0, 0, 0}, Pcx1},
      {{0x0A, 5, 1, 1, 0, 0, 0, 0}, NotAPicture},  // 1-bit only as version 3
      {{0x0A, 5, 0, 8, 0, 0, 0, 0}, NotAPicture},
      {{'B', 'M', 'P'}, NotAPicture},              // fewer than 8 bytes
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0}, NotAPicture},
  };
  // On failure, &c - cases reports the index of the failing case.
  for (const Case& c : cases) EXPECT_EQ(Detect(c.head), c.format) << &c - cases;
  EXPECT_EQ(DetectPictureFormat(nullptr, 0), NotAPicture);
  // cases[17] holds only three bytes, so detection finds nothing and DecodePicture returns null.
  EXPECT_EQ(DecodePicture(cases[17].head.data(), cases[17].head.size()), nullptr);
}

// A 3 x 2 picture with distinct colours; rows are padded to 12 bytes at 24 bits.
const std::vector<uint32_t> kColors = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0xFFFFFF};

// The BGR triple of pixel (x, y), y from the top, in a kind 1 or 2 pixel block.
Rgb PixelOf(const DecodedPicture& p, int x, int y) {
  // The decoded block holds bottom-up rows of width*3 bytes in blue, green, red order, with no row
  // padding. Example, 3 x 2: pixel (2, 1) is in stored row 0 and starts at byte (0*3 + 2)*3 = 6.
  const uint8_t* q = p.pixels.data() + (size_t(p.height - 1 - y) * p.width + x) * 3;
  return Rgb{q[2], q[1], q[0]};
}

Rgb FromValue(uint32_t v) { return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

void ExpectPixels(const DecodedPicture& p, const std::vector<Rgb>& expected) {
  // The exact size shows that the decoded rows carry none of the file's 4-byte row padding.
  ASSERT_EQ(p.pixels.size(), size_t(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      EXPECT_EQ(PixelOf(p, x, y), expected[size_t(y) * p.width + x]) << x << "," << y;
}

// BuildBmp fills the fourth byte of each 32-bit pixel with 0xA5 when it has no alpha, and topDown
// writes a negative height. Both row orders must come out with the top row first.
TEST(DecodeBmp, TrueColourInBothRowOrdersAndIgnoringTheFourthByte) {
  std::vector<Rgb> expected;
  for (uint32_t v : kColors) expected.push_back(FromValue(v));
  for (unsigned bits : {24u, 32u}) {
    for (bool topDown : {false, true}) {
      Bytes file = testing::BuildBmp(3, 2, bits, kColors, {}, topDown);
      auto p = DecodePicture(file.data(), file.size());
      ASSERT_NE(p, nullptr) << bits << topDown;
      EXPECT_EQ(p->kind, Bmp);
      EXPECT_EQ(p->width, 3);
      EXPECT_EQ(p->height, 2);
      ExpectPixels(*p, expected);
    }
  }
}

TEST(DecodeBmp, IndexedPicturesLookUpTheirColourTable) {
  const std::vector<Rgb> palette = {{0, 0, 0},    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                    {9, 8, 7},    {1, 2, 3},     {50, 60, 70},  {200, 100, 0},
                                    {11, 22, 33}, {44, 55, 66},  {77, 88, 99},  {1, 1, 1},
                                    {2, 2, 2},    {3, 3, 3},     {4, 4, 4},     {5, 5, 5}};
  // Width 13 exercises the bits of a partial last byte and the row padding.
  const int w = 13, h = 3;
  // Width 13 gives 1-bit rows of 2 bytes padded to 4, and 4-bit rows of 7 bytes padded to 8. At 8
  // bits the indexes still stay below 16, inside the table.
  for (unsigned bits : {1u, 4u, 8u}) {
    std::vector<uint32_t> indexes;
    std::vector<Rgb> expected;
    for (int i = 0; i < w * h; ++i) {
      // i*7 + 3 steps through every index, modulo 2 for 1 bit and modulo 16 otherwise.
      const uint32_t index = uint32_t(i * 7 + 3) % (bits == 1 ? 2 : 16);
      indexes.push_back(index);
      expected.push_back(palette[index]);
    }
    std::vector<Rgb> table(palette.begin(), palette.begin() + (bits == 1 ? 2 : 16));
    Bytes file = testing::BuildBmp(w, h, bits, indexes, table);
    auto p = DecodePicture(file.data(), file.size());
    ASSERT_NE(p, nullptr) << bits;
    ExpectPixels(*p, expected);
  }
}

TEST(DecodeBmp, ColoursUsedSetsTheTableLength) {
  // Colours used 0 means 2^bits entries; entries the table does not hold are black.
  const std::vector<Rgb> two = {{10, 20, 30}, {40, 50, 60}};
  // Colours used is 2, so indexes 2 and 255 fall outside the table and decode as black.
  Bytes file = testing::BuildBmp(4, 1, 8, {0, 1, 2, 255}, two, false, 2);
  auto p = DecodePicture(file.data(), file.size());
  ASSERT_NE(p, nullptr);
  ExpectPixels(*p, {two[0], two[1], Rgb{}, Rgb{}});

  std::vector<Rgb> full(16, Rgb{7, 7, 7});
  full[15] = Rgb{1, 2, 3};
  // Colours used is 0 at 4 bits, which means 16 entries, so index 15 reads the last table entry.
  file = testing::BuildBmp(2, 1, 4, {15, 0}, full, false, 0);
  p = DecodePicture(file.data(), file.size());
  ASSERT_NE(p, nullptr);
  ExpectPixels(*p, {full[15], full[0]});
}

TEST(DecodeBmp, RefusesCompressionOddBitCountsAndShortData) {
  const std::vector<uint32_t> pixels(6, 0x123456);
  Bytes good = testing::BuildBmp(3, 2, 24, pixels);
  ASSERT_NE(DecodePicture(good.data(), good.size()), nullptr);

  // Compression 1 is a run-length BMP, which the decoder refuses.
  Bytes rle = testing::BuildBmp(3, 2, 8, {0, 0, 0, 0, 0, 0}, {{1, 2, 3}}, false, -1, /*compression=*/1);
  EXPECT_EQ(DecodePicture(rle.data(), rle.size()), nullptr);
  Bytes sixteen = good;
  // Byte 28 is the bit count: 14 bytes of file header plus 14 bytes into the info header.
  sixteen[28] = 16;
  EXPECT_EQ(DecodePicture(sixteen.data(), sixteen.size()), nullptr);

  // The padding after the last row may be missing, a pixel byte may not.
  Bytes noPadding(good.begin(), good.end() - 3);
  EXPECT_NE(DecodePicture(noPadding.data(), noPadding.size()), nullptr);
  Bytes cut(good.begin(), good.end() - 4);
  EXPECT_EQ(DecodePicture(cut.data(), cut.size()), nullptr);
  // 53 bytes is one short of the 54 bytes that the two headers need.
  Bytes headerOnly(good.begin(), good.begin() + 53);
  EXPECT_EQ(DecodePicture(headerOnly.data(), headerOnly.size()), nullptr);

  // A pixel-data offset inside the headers, or past the end.
  Bytes early = good;
  // Byte 10 is the pixel-data offset; 50 falls inside the 54 header bytes.
  early[10] = 50;
  EXPECT_EQ(DecodePicture(early.data(), early.size()), nullptr);
  Bytes late = good;
  // An offset of 0xFFFF is past the end of this file.
  late[10] = 0xFF, late[11] = 0xFF;
  EXPECT_EQ(DecodePicture(late.data(), late.size()), nullptr);

  // Huge sizes over little data, and the most negative height.
  for (uint32_t height : {0x10000u, 0x80000000u}) {
    Bytes huge = good;
    // Bytes 18-21 hold the width, set here to 65535. The height at bytes 22-25 is then set to
    // 65536, or to 0x80000000, the most negative 32-bit height.
    std::memcpy(huge.data() + 18, "\xFF\xFF\x00\x00", 4);
    for (int i = 0; i < 4; ++i) huge[22 + i] = uint8_t(height >> (8 * i));
    EXPECT_EQ(DecodePicture(huge.data(), huge.size()), nullptr) << height;
  }
  // A colour table that claims more entries than the file holds.
  Bytes manyColours = testing::BuildBmp(3, 2, 8, {0, 0, 0, 0, 0, 0}, {{1, 2, 3}});
  // Bytes 46-48 belong to the colours-used field, at offset 14 + 32. Setting them to 0xFF claims
  // far more table entries than the file holds.
  manyColours[46] = 0xFF, manyColours[47] = 0xFF, manyColours[48] = 0xFF;
  EXPECT_EQ(DecodePicture(manyColours.data(), manyColours.size()), nullptr);
}

TEST(LoadPictureFile, DecodesTheFileAndNeedsToKeepWritersOut) {
  platform::testing::TestDirectory dir;
  ASSERT_FALSE(dir.Native().empty());
  const Bytes file = testing::BuildBmp(3, 2, 24, kColors);
  const std::string native = dir.Native() + "/picture.bmp";
  // The file is written through the native path and then loaded through the Gbk() form of the same
  // directory.
  std::ofstream(native, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  const std::string path = dir.Gbk() + "\\picture.bmp";

  auto p = LoadPictureFile(path);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Bmp);
  EXPECT_EQ(PixelOf(*p, 2, 1), FromValue(kColors[5]));
  // A file that cannot be opened gives no picture.
  EXPECT_EQ(LoadPictureFile(dir.Gbk() + "/missing.bmp"), nullptr);

  // Reading denies writing to others, so an open writer keeps it from loading.
  platform::FileFailure failure;
  // This handle has write access and shares everything, so LoadPictureFile's DenyWrite open cannot
  // succeed until the handle is reset.
  auto writer = platform::File::Open(path, platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(LoadPictureFile(path), nullptr);
  writer.reset();
  EXPECT_NE(LoadPictureFile(path), nullptr);
}

}  // namespace
}  // namespace pictures
