// The picture box: every format in the three display modes, the fitted geometry, PNG over the background,
// the picture property's bytes, clamping, and the animation's start, frames, loop and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pictures/gif_animation.h"
#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"
#include "window/runtime_state.h"
#include "window/test_program.h"
#include "window/units.h"

namespace window {
namespace {

using namespace window::testing;
using pictures::testing::Bytes;
using pictures::testing::Rgb;
using platform::ColorRef;
using platform::MakeColorRef;

constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000, BoxId = 0x16010040;
// The geometry every pixel probe is derived from: a 32 x 32 sample centred in mode 2 starts at
// ((376 - 32) / 2, (254 - 32) / 2) = (172, 111), so its top half covers rows 111 to 126 and its
// bottom half rows 127 to 142.
constexpr int BoxWidth = 376, BoxHeight = 254, Side = 32;
// The box's back colour differs from every sample colour, so a probe that lands outside the
// picture can be told apart from one inside it.
constexpr ColorRef Background = MakeColorRef(0x20, 0x40, 0x60);
constexpr ColorRef Top = MakeColorRef(200, 30, 30), Bottom = MakeColorRef(30, 30, 200);
constexpr ColorRef White = MakeColorRef(255, 255, 255), Black = MakeColorRef(0, 0, 0);

// One window holding an own unit and the picture box at (10, 10), with border 0 so the client area
// is exactly BoxWidth x BoxHeight, centred display mode and animation off; tests that need other
// values write them after loading.
WindowDescription BoxWindow() {
  WindowDescription w;
  w.id = MainId;
  UnitDescription box = DescribeUnit("图片框1", TypePicBox, BoxId, 10, 10, BoxWidth, BoxHeight, FlagVisible);
  box.properties = {WordSetting(prop::PicBorder, 0), WordSetting(prop::PicBackColour, Background),
                    WordSetting(prop::PicDisplayMode, 2), WordSetting(prop::PicAnimate, 0)};
  w.units = {OwnUnit(OwnId, "图片"), box};
  return w;
}

class PicBoxTest : public ::testing::Test {
 protected:
  // Every test starts with the window loaded and its pending messages pumped, so the box exists
  // before any property is written.
  void SetUp() override {
    program.Start({BoxWindow()});
    LoadWindow(MainId);
    Pump();
  }
  // Unloading every window also ends any animation worker, which the last animation test checks.
  void TearDown() override { UnloadAllWindows(); }

  platform::Hwnd BoxHandle() { return UnitHandle(MainId, BoxId); }
  PicBox* Box() { return dynamic_cast<PicBox*>(UnitFromHandle(BoxHandle())); }
  // Empty bytes are written as a null byte set rather than a set of length zero, and the set is
  // freed as soon as the write returns.
  void SetPicture(const Bytes& bytes) {
    void* set = bytes.empty() ? nullptr : runtime::NewByteSet(bytes.data(), bytes.size());
    SetUnitProperty(MainId, BoxId, prop::PicPicture, -1, runtime::ValueRecord::BytesValue(set));
    runtime::RuntimeFree(set);
  }
  // Copies the property's bytes out, then frees the byte set the read returned, so each read gives
  // the test its own Bytes.
  Bytes ReadPicture() {
    runtime::ValueRecord value = GetUnitProperty(MainId, BoxId, prop::PicPicture, -1);
    const uint8_t* data = runtime::ByteSetData(value.Pointer());
    Bytes bytes(data, data + runtime::ByteSetLength(value.Pointer()));
    runtime::RuntimeFree(value.Pointer());
    return bytes;
  }
  // The box as it paints now.
  std::unique_ptr<platform::Bitmap> Grab() {
    // Pumping first lets pending paint messages run before the client area is captured.
    Pump();
    return platform::GrabClientArea(BoxHandle());
  }
  TestProgram program;
};

// True when red, green and blue each differ by at most tolerance; the JPEG sample needs 12 because
// its encoding is lossy, the others 0.
bool Near(ColorRef a, ColorRef b, int tolerance) {
  return std::abs(platform::RedOf(a) - platform::RedOf(b)) <= tolerance &&
         std::abs(platform::GreenOf(a) - platform::GreenOf(b)) <= tolerance &&
         std::abs(platform::BlueOf(a) - platform::BlueOf(b)) <= tolerance;
}

// Renders a colour as r,g,b for failure messages.
std::string Show(ColorRef c) {
  return std::to_string(platform::RedOf(c)) + "," + std::to_string(platform::GreenOf(c)) + "," +
         std::to_string(platform::BlueOf(c));
}

// Palette entries for the indexed formats, taken from the same colours the direct-colour formats
// use.
Rgb ToRgb(ColorRef c) { return Rgb{platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)}; }

// A Side x Side picture in every format: the top half one colour, the bottom half another.
struct Sample {
  const char* name;
  Bytes file;
  ColorRef top, bottom;
  int tolerance;
};

// Builds every format from the same 1024 pixels: the first 512, rows 0 to 15, in Top and the rest
// in Bottom, with palette index 0 for Top and 1 for Bottom.
std::vector<Sample> Samples() {
  const int half = Side * Side / 2;
  std::vector<uint32_t> rgb(Side * Side), indexes(Side * Side);
  std::vector<uint8_t> index8(Side * Side), bits(Side * Side), bgra, samples;
  for (int i = 0; i < Side * Side; ++i) {
    const ColorRef c = i < half ? Top : Bottom;
    // Packed as 0xRRGGBB, the form BuildBmp and BuildIconDib take here.
    rgb[i] = uint32_t(platform::RedOf(c)) << 16 | uint32_t(platform::GreenOf(c)) << 8 | platform::BlueOf(c);
    indexes[i] = index8[i] = i < half ? 0 : 1;
    bits[i] = i < half ? 1 : 0;  // white over black
    // PNG input is blue, green, red, alpha with alpha 255, so the PNG sample has no transparency
    // to composite.
    bgra.insert(bgra.end(), {platform::BlueOf(c), platform::GreenOf(c), platform::RedOf(c), 255});
    // JPEG input is three samples per pixel in red, green, blue order, matching the 3 components
    // passed to EncodeJpeg.
    samples.insert(samples.end(), {platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)});
  }
  const std::vector<Rgb> table = {ToRgb(Top), ToRgb(Bottom)};
  pictures::testing::GifFrame frame;
  frame.width = frame.height = Side;
  frame.pixels = index8;
  // With a two-entry table, 2 is the smallest LZW minimum code size the GIF format allows.
  frame.minCodeSize = 2;
  // An all-zero AND mask, so every icon pixel is taken from the 24-bit colour bits.
  const std::vector<uint8_t> noMask(Side * Side, 0);
  const Bytes icon = pictures::testing::BuildIconDib(Side, Side, 24, rgb, noMask);
  // The PCX1 sample is one bit per pixel, so its halves are White and Black rather than Top and
  // Bottom; only JPEG gets a tolerance above 0.
  return {
      {"BMP", pictures::testing::BuildBmp(Side, Side, 24, rgb), Top, Bottom, 0},
      {"ICO", pictures::testing::BuildIco({{Side, Side, 0, icon}}), Top, Bottom, 0},
      {"CUR", pictures::testing::BuildIco({{Side, Side, 0, icon}}, 2), Top, Bottom, 0},
      {"GIF", pictures::testing::BuildGif(Side, Side, table, {frame}), Top, Bottom, 0},
      {"PCX8", pictures::testing::BuildPcx8(Side, Side, index8, table), Top, Bottom, 0},
      {"PCX1", pictures::testing::BuildPcx1(Side, Side, bits), White, Black, 0},
      {"JPEG", pictures::testing::EncodeJpeg(Side, Side, 3, samples), Top, Bottom, 12},
      {"PNG", pictures::testing::EncodePng(Side, Side, bgra), Top, Bottom, 0},
  };
}

TEST_F(PicBoxTest, EveryFormatShowsInEveryDisplayMode) {
  struct Point {
    int x, y;
  };
  // Probe points per mode: mode 0 draws at (0, 0), so rows 8 and 24 fall in the two halves and
  // (100, 100) lies past the picture; mode 1 stretches to 376 x 254, putting the boundary between
  // halves at row 127; mode 2 centres at (172, 111), so (171, 119) is one pixel left of the
  // picture.
  struct Mode {
    int mode;
    Point top, bottom, background;  // background {-1, -1}: the picture covers the box
  } modes[] = {
      {0, {16, 8}, {16, 24}, {100, 100}},                        // own size at the origin
      {1, {188, 40}, {188, 210}, {-1, -1}},                      // stretched over the box
      {2, {188, 119}, {188, 135}, {171, 119}},                   // centred at (172, 111)
  };
  for (const Sample& sample : Samples()) {
    ASSERT_FALSE(sample.file.empty()) << sample.name;
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(sample.name) + " in mode " + std::to_string(m.mode));
      // The mode is written before the picture, and the picture is written again in every mode, so
      // each combination is shown from a fresh write.
      SetInt(MainId, BoxId, prop::PicDisplayMode, m.mode);
      SetPicture(sample.file);
      ASSERT_NE(Box()->Picture(), nullptr);
      auto shown = Grab();
      ASSERT_NE(shown, nullptr);
      ASSERT_EQ(shown->Width(), BoxWidth);
      ASSERT_EQ(shown->Height(), BoxHeight);
      const ColorRef top = shown->PixelAt(m.top.x, m.top.y), bottom = shown->PixelAt(m.bottom.x, m.bottom.y);
      EXPECT_TRUE(Near(top, sample.top, sample.tolerance)) << Show(top);
      EXPECT_TRUE(Near(bottom, sample.bottom, sample.tolerance)) << Show(bottom);
      // In mode 1 no background shows, so the corner (1, 1) must already be the top colour.
      if (m.background.x >= 0) EXPECT_EQ(shown->PixelAt(m.background.x, m.background.y), Background);
      else EXPECT_TRUE(Near(shown->PixelAt(1, 1), sample.top, sample.tolerance));
    }
  }
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 0);  // still pictures involve no thread
}

// Scale is min(376 / 800, 254 / 400) = 0.47, giving 188 rows; the spare 254 - 188 = 66 rows split
// 33 above and 33 below, so rows 33 to 220 are picture and rows 32 and 221 background. 0xC81E1E is
// Top in the packed form Samples uses.
TEST_F(PicBoxTest, AWidePictureIsShrunkToFitTheBoxAndCentred) {
  // 800 x 400 in the 376 x 254 box: drawn 376 x 188 at (0, 33).
  SetPicture(pictures::testing::BuildBmp(800, 400, 24, std::vector<uint32_t>(800 * 400, 0xC81E1E)));
  auto shown = Grab();
  ASSERT_NE(shown, nullptr);
  struct Case {
    int x, y;
    ColorRef expected;
  } cases[] = {{188, 32, Background}, {188, 33, Top}, {188, 220, Top}, {188, 221, Background},
               {0, 100, Top},         {375, 100, Top}, {0, 0, Background}, {375, 253, Background}};
  for (const Case& c : cases) EXPECT_EQ(shown->PixelAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(PicBoxTest, PngAlphaIsCompositedOverTheBackgroundAtEveryPaint) {
  // Half-transparent red over white is pink; the kept picture is composited again over black.
  std::vector<uint8_t> bgra;
  // Each pixel is blue 0, green 0, red 255, alpha 128: over white, red stays 255 and green and
  // blue become 255 x 127 / 255 = 127; over black, red becomes 255 x 128 / 255 = 128 and the rest
  // 0.
  for (int i = 0; i < 4; ++i) bgra.insert(bgra.end(), {0, 0, 255, 128});
  // Mode 0 draws the 2 x 2 picture at the origin, leaving (5, 5) to show the back colour alone.
  SetInt(MainId, BoxId, prop::PicDisplayMode, 0);
  SetInt(MainId, BoxId, prop::PicBackColour, static_cast<int32_t>(White));
  SetPicture(pictures::testing::EncodePng(2, 2, bgra));
  const pictures::DecodedPicture* decoded = Box()->Picture();
  auto shown = Grab();
  EXPECT_TRUE(Near(shown->PixelAt(1, 1), MakeColorRef(255, 127, 127), 1)) << Show(shown->PixelAt(1, 1));
  EXPECT_EQ(shown->PixelAt(5, 5), White);
  // Only the back colour changes; the picture is not written again before this paint.
  SetInt(MainId, BoxId, prop::PicBackColour, static_cast<int32_t>(Black));
  shown = Grab();
  EXPECT_TRUE(Near(shown->PixelAt(1, 1), MakeColorRef(128, 0, 0), 1)) << Show(shown->PixelAt(1, 1));
  EXPECT_EQ(Box()->Picture(), decoded);  // painted from the picture decoded once
}

TEST_F(PicBoxTest, ThePictureReadsBackUnchangedAndEmptyOrBrokenBytesLeaveTheBackground) {
  // A 1 x 1 opaque red PNG, which must both read back byte for byte and decode.
  const Bytes png = pictures::testing::EncodePng(1, 1, {0, 0, 255, 255});
  SetPicture(png);
  EXPECT_EQ(ReadPicture(), png);
  ASSERT_NE(Box()->Picture(), nullptr);
  // Run-length compressed BMP is not shown, but its bytes are kept as written.
  const Bytes rle = pictures::testing::BuildBmp(4, 4, 8, std::vector<uint32_t>(16, 1), {{0, 0, 0}, {255, 0, 0}},
                                                false, -1, /*compression=*/1);
  // Three writes that each leave no shown picture: an RLE BMP whose bytes are kept, no bytes at
  // all (written by SetPicture as a null set), and two bytes too short to be any of the formats.
  for (const Bytes& bytes : {rle, Bytes{}, Bytes{'x', 'y'}}) {
    SetPicture(bytes);
    EXPECT_EQ(ReadPicture(), bytes);
    EXPECT_EQ(Box()->Picture(), nullptr);
    auto shown = Grab();
    // With no picture, both the centre and the corner show the back colour.
    EXPECT_EQ(shown->PixelAt(188, 127), Background);
    EXPECT_EQ(shown->PixelAt(0, 0), Background);
  }
}

TEST_F(PicBoxTest, DisplayModeAndBorderAreClamped) {
  // Display mode is kept within 0 to 2 and border within 0 to 5; a value outside goes to the
  // nearer end, e.g. 7 to 2 and -1 to 0, and an in-range value is kept as written.
  struct Case {
    int position;
    int32_t written, kept;
  } cases[] = {{prop::PicDisplayMode, 7, 2}, {prop::PicDisplayMode, -1, 0}, {prop::PicDisplayMode, 1, 1},
               {prop::PicBorder, 9, 5},      {prop::PicBorder, -1, 0},      {prop::PicBorder, 3, 3}};
  for (const Case& c : cases) {
    SetInt(MainId, BoxId, c.position, c.written);
    EXPECT_EQ(IntProperty(MainId, BoxId, c.position), c.kept) << c.position << " " << c.written;
  }
  SetInt(MainId, BoxId, prop::PicBorder, 5);  // a plain one-pixel line
  // Border 5 sets the window's border style, which takes one pixel off each side of the client
  // area, hence BoxWidth - 2.
  EXPECT_NE(platform::GetWindowStyle(BoxHandle()) & platform::WsBorder, 0u);
  platform::Rect client;
  platform::GetClientRect(BoxHandle(), &client);
  EXPECT_EQ(client.Width(), BoxWidth - 2);
}

// Three 8 x 8 frames, red, green and blue, 200 ms each.
Bytes ThreeFrames() {
  // Index k is frame k's colour; the fourth entry pads the table to a power of two, the only sizes
  // a GIF colour table can have.
  const std::vector<Rgb> table = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  std::vector<pictures::testing::GifFrame> frames(3);
  for (int k = 0; k < 3; ++k) {
    frames[k].width = frames[k].height = 8;
    frames[k].pixels.assign(64, uint8_t(k));
    frames[k].minCodeSize = 2;
    // GIF delays are in hundredths of a second, so 20 gives 200 ms per frame.
    frames[k].delay = 20;
  }
  return pictures::testing::BuildGif(8, 8, table, frames);
}

constexpr ColorRef Red = MakeColorRef(255, 0, 0), Green = MakeColorRef(0, 255, 0), Blue = MakeColorRef(0, 0, 255);

TEST_F(PicBoxTest, AnAnimatedGifPlaysItsFramesInOrderAndStartsOver) {
  SetInt(MainId, BoxId, prop::PicAnimate, 1);
  SetPicture(ThreeFrames());
  ASSERT_NE(Box()->Picture(), nullptr);
  EXPECT_EQ(Box()->Picture()->kind, pictures::Gif);
  EXPECT_TRUE(Box()->Picture()->pixels.empty());  // a marker: frames are decoded as they are shown
  // The box shows what the worker drew; each change of colour is one frame.
  std::vector<ColorRef> seen;
  // A generous deadline: five colour changes need only about a second of playing at 200 ms per
  // frame.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Five changes prove both order and looping, because the fourth colour seen can only be red if
  // the worker went back to the first frame after the third.
  while (seen.size() < 5 && std::chrono::steady_clock::now() < deadline) {
    auto shown = Grab();
    ASSERT_NE(shown, nullptr);
    const ColorRef c = shown->PixelAt(188, 127);  // the centre: the 8 x 8 screen sits at (184, 123)
    // Background seen before the first frame and repeats of the same frame are dropped; polling
    // every 10 ms against 200 ms frames should catch each frame several times.
    if (c != Background && (seen.empty() || seen.back() != c)) seen.push_back(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(seen, (std::vector<ColorRef>{Red, Green, Blue, Red, Green}));
  // After five frames the animation is still running with exactly one worker thread for the box.
  EXPECT_EQ(Box()->AnimationState(), pictures::GifAnimation::Playing);
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 1);
}

TEST_F(PicBoxTest, ANewPictureTheAnimateFlagAndDestructionStopTheWorker) {
  SetInt(MainId, BoxId, prop::PicAnimate, 1);
  SetPicture(ThreeFrames());
  EXPECT_EQ(Box()->AnimationState(), 0);  // nothing plays before the first paint
  Grab();
  EXPECT_EQ(Box()->AnimationState(), pictures::GifAnimation::Playing);
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 1);

  // A still picture replaces it: the worker has ended when the write returns.
  SetPicture(pictures::testing::EncodePng(1, 1, {0, 255, 0, 255}));
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 0);
  EXPECT_EQ(Box()->AnimationState(), 0);

  // The animate flag reloads a GIF: 0 shows the first frame at the top-left of the screen, 1 plays again.
  SetPicture(ThreeFrames());
  Grab();
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 1);
  // Turning the flag off must end the worker by the time the write returns and replace the marker
  // with a decoded first frame, which the next paint shows.
  SetInt(MainId, BoxId, prop::PicAnimate, 0);
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 0);
  EXPECT_FALSE(Box()->Picture()->pixels.empty());
  auto still = Grab();
  EXPECT_EQ(still->PixelAt(188, 127), Red);
  // Painting the still first frame with the flag off starts no worker.
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 0);
  SetInt(MainId, BoxId, prop::PicAnimate, 1);
  Grab();
  EXPECT_EQ(Box()->AnimationState(), pictures::GifAnimation::Playing);

  // Destroying the window stops the worker before the box goes.
  UnloadAllWindows();
  EXPECT_EQ(pictures::GifAnimation::LiveWorkers(), 0);
}

}  // namespace
}  // namespace window
