// GIF: LZW decoding, the block walker and the still picture (kind 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "pictures/gif_stream.h"
#include "pictures/lzw.h"
#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "pictures/pixel_block.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::GifFrame;
using testing::Rgb;

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TAVRIC_TESTDATA) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Noise(size_t count, unsigned values, unsigned seed, unsigned runs = 1) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out;
  while (out.size() < count) out.insert(out.end(), 1 + random() % runs, uint8_t(random() % values));
  out.resize(count);
  return out;
}

TEST(DecodeLzw, RoundTripsEveryCodeSizeThroughAFullTable) {
  // 20000 noisy pixels fill the 4096-entry table several times over; both ways
  // of going on from a full table (clear code, or keep using it) must decode.
  for (unsigned minCodeSize = 2; minCodeSize <= 8; ++minCodeSize) {
    for (bool clearWhenFull : {true, false}) {
      const auto pixels = Noise(20000, 1u << minCodeSize, minCodeSize, 4);
      const Bytes data = testing::EncodeLzw(pixels.data(), pixels.size(), minCodeSize, clearWhenFull);
      std::vector<uint8_t> out(pixels.size());
      ASSERT_TRUE(DecodeLzw(minCodeSize, data.data(), data.size(), out.data(), out.size()))
          << minCodeSize << clearWhenFull;
      EXPECT_EQ(out, pixels) << minCodeSize << clearWhenFull;
    }
  }
  // Long runs make long strings and the code-being-defined case.
  const std::vector<uint8_t> flat(100000, 3);
  const Bytes data = testing::EncodeLzw(flat.data(), flat.size(), 2);
  std::vector<uint8_t> out(flat.size());
  ASSERT_TRUE(DecodeLzw(2, data.data(), data.size(), out.data(), out.size()));
  EXPECT_EQ(out, flat);
}

// Packs codes of the given widths, least significant bit first.
Bytes PackCodes(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  Bytes out;
  uint32_t buffer = 0;
  unsigned bits = 0;
  for (auto [code, width] : codes) {
    buffer |= code << bits;
    for (bits += width; bits >= 8; bits -= 8, buffer >>= 8) out.push_back(uint8_t(buffer));
  }
  if (bits) out.push_back(uint8_t(buffer));
  return out;
}

TEST(DecodeLzw, RefusesBadCodesAndShortData) {
  // Minimum code size 2: clear 4, end 5, first new entry 6, codes 3 bits wide.
  std::vector<uint8_t> out(4);
  const Bytes good = PackCodes({{4, 3}, {1, 3}, {1, 3}, {6, 3}, {5, 3}});
  ASSERT_TRUE(DecodeLzw(2, good.data(), good.size(), out.data(), 4));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 1, 1}));

  const Bytes beyond = PackCodes({{4, 3}, {1, 3}, {7, 3}, {5, 3}});  // 7 is not defined yet
  EXPECT_FALSE(DecodeLzw(2, beyond.data(), beyond.size(), out.data(), 3));
  const Bytes afterClear = PackCodes({{4, 3}, {6, 3}, {5, 3}});  // a string code with nothing before it
  EXPECT_FALSE(DecodeLzw(2, afterClear.data(), afterClear.size(), out.data(), 2));
  const Bytes earlyEnd = PackCodes({{4, 3}, {1, 3}, {5, 3}});
  EXPECT_FALSE(DecodeLzw(2, earlyEnd.data(), earlyEnd.size(), out.data(), 2));
  EXPECT_FALSE(DecodeLzw(2, good.data(), 1, out.data(), 4));  // data runs out
  EXPECT_FALSE(DecodeLzw(0, good.data(), good.size(), out.data(), 4));
  EXPECT_FALSE(DecodeLzw(9, good.data(), good.size(), out.data(), 4));
  // Data after the last pixel is ignored.
  EXPECT_TRUE(DecodeLzw(2, good.data(), good.size(), out.data(), 3));
}

// The pattern of the fixtures written by another encoder (ImageMagick).
Rgb PatternColor(int x, int y) {
  const int i = (x * x + 3 * y) % 16;
  return Rgb{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t((i * 40) % 256)};
}

TEST(DecodeGifStill, DecodesAnotherEncodersFilesPlainAndInterlaced) {
  for (const char* name : {"pattern.gif", "pattern_interlaced.gif"}) {
    const Bytes file = ReadFixture(name);
    ASSERT_FALSE(file.empty()) << name;
    auto p = DecodePicture(file.data(), file.size());
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->kind, Gif);
    IndexedView view;
    ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
    ASSERT_EQ(view.width, 40);
    ASSERT_EQ(view.height, 30);
    EXPECT_EQ(view.stride, 40u);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const uint8_t* e = view.table + 4 * view.rows[y * view.stride + x];
        wrong += !(Rgb{e[2], e[1], e[0]} == PatternColor(x, y));
      }
    EXPECT_EQ(wrong, 0) << name;
  }
}

TEST(DecodeGifStill, FirstImageOnlyWithItsOwnTableOnTheLogicalScreen) {
  const std::vector<Rgb> global = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  GifFrame first{.left = 3, .top = 2, .width = 5, .height = 3, .pixels = {}};
  for (int i = 0; i < 15; ++i) first.pixels.push_back(uint8_t(i % 3));
  first.localTable = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  first.minCodeSize = 2;
  GifFrame second{.width = 2, .height = 2, .pixels = {3, 3, 3, 3}, .minCodeSize = 2};
  const Bytes file = testing::BuildGif(20, 10, global, {first, second});

  auto p = DecodePicture(file.data(), file.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, Gif);
  EXPECT_EQ(p->width, 20);
  EXPECT_EQ(p->height, 10);
  IndexedView view;
  ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
  EXPECT_EQ(view.width, 5);
  EXPECT_EQ(view.height, 3);
  EXPECT_EQ(view.stride, 8u);  // rows padded to 4 bytes
  EXPECT_EQ(p->pixels.size(), IndexedRowsOffset + 8 * 3);
  EXPECT_EQ(Bytes(view.rows + 8, view.rows + 16), (Bytes{2, 0, 1, 2, 0, 0, 0, 0}));
  // Local table as blue, green, red, 0; the entries it does not supply are black.
  EXPECT_EQ(Bytes(view.table + 4, view.table + 8), (Bytes{6, 5, 4, 0}));
  EXPECT_EQ(Bytes(view.table + 12, view.table + 20), Bytes(8, 0));

  // Without a local table the global one is used; without any, black.
  const Bytes plain = testing::BuildGif(2, 2, global, {second});
  p = DecodePicture(plain.data(), plain.size());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
  EXPECT_EQ(Bytes(view.table + 12, view.table + 16), (Bytes{255, 0, 0, 0}));
  const Bytes bare = testing::BuildGif(2, 2, {}, {second});
  p = DecodePicture(bare.data(), bare.size());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ViewIndexedBlock(p->pixels, &view));
  EXPECT_EQ(Bytes(view.table, view.table + 1024), Bytes(1024, 0));
}

TEST(GifStream, WalkSkipsExtensionsAndRefusesBrokenStreams) {
  const std::vector<Rgb> global = {{0, 0, 0}, {255, 255, 255}};
  const GifFrame frame{.width = 2, .height = 2, .pixels = {0, 1, 1, 0}, .control = false, .minCodeSize = 2};
  const Bytes plain = testing::BuildGif(2, 2, global, {frame});
  const size_t blocks = 13 + 6;  // header and global table
  auto withBlocks = [&](const Bytes& inserted) {
    Bytes b(plain.size() + inserted.size());
    auto out = std::copy(plain.begin(), plain.begin() + blocks, b.begin());
    out = std::copy(inserted.begin(), inserted.end(), out);
    std::copy(plain.begin() + blocks, plain.end(), out);
    return b;
  };
  auto decodes = [](const Bytes& b) { return DecodePicture(b.data(), b.size()) != nullptr; };
  ASSERT_TRUE(decodes(plain));

  EXPECT_TRUE(decodes(withBlocks({0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0})));            // comment
  EXPECT_TRUE(decodes(withBlocks({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                  3, 1, 0, 0, 0})));                                             // application
  EXPECT_TRUE(decodes(withBlocks({0x21, 0x01, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));    // plain text
  EXPECT_FALSE(decodes(withBlocks({0x21, 0x02, 0})));   // unknown label
  EXPECT_FALSE(decodes(withBlocks({0x77})));             // unknown introducer
  EXPECT_FALSE(decodes(withBlocks({0x21, 0xFE, 200, 'x'})));  // sub-block past the end
  // A trailer or a zero byte before the image: the walk starts over and never finds one.
  EXPECT_FALSE(decodes(withBlocks({0x3B})));
  EXPECT_FALSE(decodes(withBlocks({0x00})));
  // Cut inside the image data.
  EXPECT_FALSE(decodes(Bytes(plain.begin(), plain.end() - 4)));
  // Header and global table filling the data.
  EXPECT_FALSE(decodes(Bytes(plain.begin(), plain.begin() + blocks)));
  Bytes oneMore(plain.begin(), plain.begin() + blocks + 1);
  oneMore.back() = 0x3B;
  EXPECT_FALSE(decodes(oneMore));
  // An image claiming 65535 x 65535 over a few bytes of data.
  Bytes huge = plain;
  huge[blocks + 5] = huge[blocks + 6] = huge[blocks + 7] = huge[blocks + 8] = 0xFF;
  EXPECT_FALSE(decodes(huge));
  // A logical screen of 0 x 0 cannot be shown.
  Bytes noScreen = plain;
  noScreen[6] = noScreen[7] = noScreen[8] = noScreen[9] = 0;
  EXPECT_FALSE(decodes(noScreen));
}

TEST(GifStream, WalkWrapsAroundAndKeepsTheGraphicControlState) {
  const std::vector<Rgb> global = {{0, 0, 0}, {255, 255, 255}};
  GifFrame a{.width = 1, .height = 1, .pixels = {1}, .disposalMethod = 2, .transparent = true,
             .transparentIndex = 1, .delay = 7, .minCodeSize = 2};
  GifFrame b{.width = 1, .height = 1, .pixels = {0}, .control = false, .minCodeSize = 2};
  const Bytes file = testing::BuildGif(1, 1, global, {a, b}, /*trailer=*/false);
  GifStream stream;
  ASSERT_TRUE(stream.Open(file.data(), file.size()));
  GifImage image;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(stream.NextImage(&image));
    EXPECT_EQ(image.pixels[0], 1);
    EXPECT_EQ(image.control.disposal, 0x08);
    EXPECT_TRUE(image.hasTransparentColor);
    EXPECT_EQ(image.control.delay, 7);
    EXPECT_EQ(Bytes(image.transparentRgb, image.transparentRgb + 3), (Bytes{255, 255, 255}));
    // The second image has no control block of its own: the last one still holds.
    ASSERT_TRUE(stream.NextImage(&image));
    EXPECT_EQ(image.pixels[0], 0);
    EXPECT_EQ(image.control.delay, 7);
  }
}

}  // namespace
}  // namespace pictures
