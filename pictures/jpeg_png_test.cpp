// JPEG and PNG through their libraries: layouts of kinds 1 and 8, grey expansion, errors that abandon the decode.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"

namespace pictures {
namespace {

using testing::Bytes;

std::unique_ptr<DecodedPicture> Decode(const Bytes& b) { return DecodePicture(b.data(), b.size()); }

// A smooth 24 x 16 picture that survives JPEG compression nearly unchanged.
std::vector<uint8_t> Gradient(int components) {
  std::vector<uint8_t> out;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint8_t v[4] = {uint8_t(x * 10), uint8_t(y * 15), uint8_t(200 - x * 4 - y * 2), 0};
      out.insert(out.end(), v, v + components);
    }
  return out;
}

// The largest difference between the decoded kind 1 pixels (blue, green, red,
// bottom row first) and the red, green, blue (or grey) source, top row first.
int MaxError(const DecodedPicture& p, const std::vector<uint8_t>& source, int components) {
  int worst = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* bgr = p.pixels.data() + (size_t(p.height - 1 - y) * p.width + x) * 3;
      const uint8_t* s = source.data() + (size_t(y) * p.width + x) * components;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(bgr[2 - c]) - int(s[components == 1 ? 0 : c])));
    }
  return worst;
}

TEST(DecodeJpeg, ColourAndGreyBecomeBlueGreenRedRowsFromTheBottomUp) {
  for (int components : {3, 1}) {
    const auto source = Gradient(components);
    auto p = Decode(testing::EncodeJpeg(24, 16, components, source, 100));
    ASSERT_NE(p, nullptr) << components;
    EXPECT_EQ(p->kind, Jpeg);
    EXPECT_EQ(p->width, 24);
    EXPECT_EQ(p->height, 16);
    ASSERT_EQ(p->pixels.size(), 24u * 16 * 3);
    // Chroma subsampling blurs colour edges a little; a wrong row order or
    // component order would be off by a hundred and more.
    EXPECT_LE(MaxError(*p, source, components), 16) << components;
    if (components == 1)
      for (size_t i = 0; i < p->pixels.size(); i += 3) {
        ASSERT_EQ(p->pixels[i], p->pixels[i + 1]);
        ASSERT_EQ(p->pixels[i], p->pixels[i + 2]);
      }
  }
}

TEST(DecodeJpeg, ErrorsAbandonTheDecode) {
  const Bytes good = testing::EncodeJpeg(24, 16, 3, Gradient(3));
  ASSERT_NE(Decode(good), nullptr);
  EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + 20)), nullptr);  // cut inside the headers
  Bytes garbage = {0xFF, 0xD8, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  EXPECT_EQ(Decode(garbage), nullptr);
  // A broken quantisation table reference in the frame header.
  Bytes badFrame = good;
  for (size_t i = 2; i + 1 < badFrame.size(); ++i)
    if (badFrame[i] == 0xFF && badFrame[i + 1] == 0xC0) {
      badFrame[i + 12] = 9;  // first component's table number
      break;
    }
  EXPECT_EQ(Decode(badFrame), nullptr);
  // Four components are refused.
  std::vector<uint8_t> cmyk(24 * 16 * 4, 100);
  EXPECT_EQ(Decode(testing::EncodeJpeg(24, 16, 4, cmyk)), nullptr);
}

TEST(DecodeJpeg, APictureThatEndsEarlyIsShownAndMarkedDamaged) {
  // The top rows are flat; the rest is noise, so the scan data is the bulk of the file.
  std::vector<uint8_t> samples(64 * 64 * 3, 200);
  for (size_t i = 16 * 64 * 3; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7919 % 251);
  const Bytes good = testing::EncodeJpeg(64, 64, 3, samples, 95);
  auto whole = Decode(good);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->damage, "");
  auto cut = Decode(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3)));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->width, 64);
  EXPECT_NE(cut->damage.find("Premature end of JPEG file"), std::string::npos) << cut->damage;
  // The top row, read before the end, keeps its colour (rows are stored from the bottom up).
  const uint8_t* top = cut->pixels.data() + size_t(63) * 64 * 3;
  EXPECT_NEAR(top[0], 200, 2);
}

TEST(DecodePng, BlueGreenRedAlphaRowsFromTheTop) {
  const std::vector<uint8_t> bgra = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128,  //
                                     10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  const Bytes file = testing::EncodePng(3, 2, bgra);
  ASSERT_FALSE(file.empty());
  auto p = Decode(file);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Png);
  EXPECT_EQ(p->width, 3);
  EXPECT_EQ(p->height, 2);
  // libpng keeps the colour of a fully transparent pixel or not; every other pixel is exact.
  ASSERT_EQ(p->pixels.size(), bgra.size());
  for (size_t i = 0; i < bgra.size(); ++i) {
    if (i / 4 != 1) {
      EXPECT_EQ(p->pixels[i], bgra[i]) << i;
    }
  }
  EXPECT_EQ(p->pixels[7], 0);
}

// 16-bit files without gamma information show the high byte of each sample,
// as other viewers show them; the low byte never rounds it up.
TEST(DecodePng, SixteenBitSamplesWithoutGammaKeepTheirHighByte) {
  struct Case {
    const char* what;
    int colourType;
    std::vector<uint16_t> samples;  // one pixel
    std::vector<uint8_t> bgra;
  } cases[] = {
      {"RGB", 2, {0xE3F0, 0x37FF, 0x2480}, {0x24, 0x37, 0xE3, 255}},
      {"RGB and alpha", 6, {0xE3F0, 0x37FF, 0x2480, 0x80FF}, {0x24, 0x37, 0xE3, 0x80}},
      {"grey", 0, {0x40C0}, {0x40, 0x40, 0x40, 255}},
      {"grey and alpha", 4, {0x40C0, 0x20FF}, {0x40, 0x40, 0x40, 0x20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> samples;
    for (int i = 0; i < 3; ++i) samples.insert(samples.end(), c.samples.begin(), c.samples.end());
    const Bytes file = testing::BuildPng16(3, 1, c.colourType, samples);
    auto p = Decode(file);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width, 3);
    ASSERT_EQ(p->pixels.size(), 12u);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(std::vector<uint8_t>(p->pixels.begin() + 4 * x, p->pixels.begin() + 4 * x + 4), c.bgra);
    // Cut short, the same file gives no picture.
    EXPECT_EQ(Decode(Bytes(file.begin(), file.end() - 20)), nullptr);
  }
  // With a gamma of 1.0 the samples are linear light, and libpng brings them
  // to the screen's gamma: lighter than their high byte.
  const Bytes linear = testing::BuildPng16(1, 1, 2, {0x8000, 0x8000, 0x8000}, {{"gAMA", {0, 1, 0x86, 0xA0}}});
  auto p = Decode(linear);
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->pixels[0], 0x80 + 0x30);
}

TEST(DecodePng, FailuresGiveNoPicture) {
  const Bytes good = testing::EncodePng(3, 2, std::vector<uint8_t>(24, 200));
  ASSERT_NE(Decode(good), nullptr);
  EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + 8)), nullptr);
  EXPECT_EQ(Decode(Bytes(good.begin(), good.end() - 20)), nullptr);
  Bytes badCrc = good;
  badCrc[30] ^= 0x40;  // inside IHDR
  EXPECT_EQ(Decode(badCrc), nullptr);
}

}  // namespace
}  // namespace pictures
