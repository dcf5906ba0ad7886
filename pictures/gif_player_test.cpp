// The GIF player: frame order and repetition, delays, disposal, transparency, offsets, broken streams.
#include <gtest/gtest.h>

#include "pictures/gif_player.h"
#include "pictures/picture_test_support.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::GifFrame;
using testing::Rgb;

// 0 black, 1 red, 2 green, 3 blue, 4 white, 5 red again under another index.
const std::vector<Rgb> kTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 0, 0}};
// This colour is not in kTable, so Indexes reports background pixels as -1.
constexpr platform::ColorRef kBackground = platform::MakeColorRef(9, 9, 9);

GifFrame Fill(int left, int top, int width, int height, uint8_t index) {
  GifFrame f;
  f.left = left, f.top = top, f.width = width, f.height = height;
  f.pixels.assign(size_t(width) * height, index);
  // A minimum code size of 3 allows indexes 0 to 7, which covers the six-entry table.
  f.minCodeSize = 3;
  return f;
}

// The canvas as table indexes (-1 for a colour outside the table, the background included).
std::vector<int> Indexes(const GifPlayer& player) {
  const platform::Bitmap& canvas = *player.Canvas();
  std::vector<int> out;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const platform::ColorRef c = canvas.PixelAt(x, y);
      const Rgb rgb{platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)};
      int index = -1;
      // Only the first five entries are searched, so the red of index 5 is reported as 1.
      for (int i = 0; i < 5 && index < 0; ++i)
        if (kTable[i] == rgb) index = i;
      out.push_back(index);
    }
  return out;
}

std::unique_ptr<GifPlayer> Load(const Bytes& file) {
  auto player = std::make_unique<GifPlayer>();
  // Returns null when loading or making the canvas fails, which is why each test asserts non-null
  // first.
  if (!player->Load(file.data(), file.size()) || !player->EnsureCanvas(kBackground)) return nullptr;
  return player;
}

TEST(GifPlayer, PlaysTheFramesInOrderAndStartsOverWithTheirDelays) {
  GifFrame red = Fill(0, 0, 2, 2, 1), green = Fill(0, 0, 2, 2, 2), blue = Fill(0, 0, 2, 2, 3);
  green.delay = 7;
  blue.delay = 12;
  auto player = Load(testing::BuildGif(2, 2, kTable, {red, green, blue}));
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Canvas()->PixelAt(1, 1), kBackground);  // nothing drawn before the first step
  const struct {
    int index, delay;
  } expected[] = {{1, 50}, {2, 70}, {3, 120}, {1, 50}, {2, 70}};
  for (const auto& e : expected) {
    ASSERT_TRUE(player->Step());
    EXPECT_EQ(Indexes(*player), std::vector<int>(4, e.index));
    EXPECT_EQ(player->LastFrame().delayMilliseconds, e.delay);
  }
}

TEST(GifPlayer, DisposalPutsBackTheCoveredAreaAndOffsetsAreClipped) {
  // Each pass builds and plays the same four frames under disposal method 1, 2 and 3.
  for (unsigned method : {1u, 2u, 3u}) {
    GifFrame base = Fill(0, 0, 4, 4, 1);
    GifFrame patch = Fill(1, 1, 2, 2, 2);
    patch.disposalMethod = method;
    GifFrame corner = Fill(3, 3, 2, 2, 3);  // reaches past the screen
    corner.disposalMethod = method;
    GifFrame dot = Fill(0, 0, 1, 1, 4);
    auto player = Load(testing::BuildGif(4, 4, kTable, {base, patch, corner, dot}));
    ASSERT_NE(player, nullptr) << method;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(player->Step()) << method << i;
    // Methods 2 and 3 (disposal 0x08, 0x0C) put the area back before the next frame; 1 keeps it.
    const int g = method == 1 ? 2 : 1, b = method == 1 ? 3 : 1;
    EXPECT_EQ(Indexes(*player), (std::vector<int>{4, 1, 1, 1,  //
                                                  1, g, g, 1,  //
                                                  1, g, g, 1,  //
                                                  1, 1, 1, b}))
        << method;
    // The dot is the last frame drawn, and it is built without a disposal method.
    EXPECT_EQ(player->LastFrame().disposal, 0);
  }
  // The corner's own area is put back too (clipped to the screen) before the next frame.
  GifFrame base = Fill(0, 0, 4, 4, 1), corner = Fill(3, 3, 2, 2, 3);
  corner.disposalMethod = 2;
  auto player = Load(testing::BuildGif(4, 4, kTable, {base, corner}));
  ASSERT_NE(player, nullptr);
  // The three steps are base, corner, then base again after the walk wraps; the third step first
  // puts back the corner's area.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(player->Step());
  EXPECT_EQ(Indexes(*player), std::vector<int>(16, 1));
}

TEST(GifPlayer, TransparencyLeavesOutEveryPixelOfTheTransparentColour) {
  GifFrame under = Fill(0, 0, 2, 3, 2);
  GifFrame over = Fill(0, 0, 2, 3, 0);
  // Row by row, the pixels are {1,1}, {5,5}, {3,4}. Index 1 is red and transparent, and index 5 is
  // the same red, so the first two rows keep the green beneath.
  over.pixels = {1, 1, 5, 5, 3, 4};  // index 5 shows the same red as the transparent index 1
  over.transparent = true;
  over.transparentIndex = 1;
  auto player = Load(testing::BuildGif(2, 3, kTable, {under, over}));
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->Step());
  ASSERT_TRUE(player->Step());
  EXPECT_TRUE(player->LastFrame().transparent);
  EXPECT_EQ(Indexes(*player), (std::vector<int>{2, 2, 2, 2, 3, 4}));
}

TEST(GifPlayer, BrokenStreamStopsAtTheLastGoodFrame) {
  // With no trailer, the junk byte 0x77 follows the second frame directly.
  Bytes file = testing::BuildGif(2, 2, kTable, {Fill(0, 0, 2, 2, 1), Fill(0, 0, 1, 1, 2)}, /*trailer=*/false);
  file.push_back(0x77);
  auto player = Load(file);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->Step());
  ASSERT_TRUE(player->Step());
  // The second frame's 1x1 green dot covers the top left of the red first frame.
  const std::vector<int> last = {2, 1, 1, 1};
  EXPECT_EQ(Indexes(*player), last);
  for (int i = 0; i < 3; ++i) {
    // The walk meets 0x77, an unknown introducer, and fails. Because the position is restored,
    // every later Step fails the same way and the canvas stays as it was.
    EXPECT_FALSE(player->Step());
    EXPECT_EQ(Indexes(*player), last);
  }
}

TEST(GifPlayer, LoadNeedsAGoodFirstImage) {
  GifPlayer player;
  const Bytes good = testing::BuildGif(2, 2, kTable, {Fill(0, 0, 2, 2, 1)});
  EXPECT_FALSE(player.Step());  // nothing loaded
  ASSERT_TRUE(player.Load(good.data(), good.size()));
  // Load makes no canvas, so Step fails until EnsureCanvas is called.
  EXPECT_EQ(player.Canvas(), nullptr);
  EXPECT_FALSE(player.Step());  // no canvas yet
  ASSERT_TRUE(player.EnsureCanvas(kBackground));
  EXPECT_TRUE(player.Step());

  // Without images the walk wraps at the trailer and finds nothing a second time.
  const Bytes noImage = testing::BuildGif(2, 2, kTable, {});
  EXPECT_FALSE(player.Load(noImage.data(), noImage.size()));
  EXPECT_FALSE(player.Loaded());
  // Thirteen bytes hold only the header, and Open needs more than 13.
  EXPECT_FALSE(player.Load(good.data(), 13));
  // Dropping the last five bytes leaves the data ending inside the only image.
  const Bytes cut(good.begin(), good.end() - 5);
  EXPECT_FALSE(player.Load(cut.data(), cut.size()));
}

}  // namespace
}  // namespace pictures
