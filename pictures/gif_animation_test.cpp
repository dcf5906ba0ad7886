// The GIF animation's worker: frames shown in order and looped, the stop handshake, a broken-off stream.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "pictures/gif_animation.h"
#include "pictures/picture_test_support.h"

namespace pictures {
namespace {

using testing::GifFrame;
using testing::Rgb;

constexpr platform::ColorRef kBackground = platform::MakeColorRef(9, 9, 9);
constexpr platform::ColorRef kRed = platform::MakeColorRef(255, 0, 0), kGreen = platform::MakeColorRef(0, 255, 0),
                             kBlue = platform::MakeColorRef(0, 0, 255);
const std::vector<Rgb> kTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

GifFrame Solid(uint8_t index, uint16_t delay) {
  GifFrame f;
  f.width = f.height = 4;
  f.pixels.assign(16, index);
  f.minCodeSize = 2;
  f.delay = delay;
  return f;
}

// Records the canvas colour that each shown frame left, from the worker's show routine.
class Recorder {
 public:
  explicit Recorder(GifAnimation& animation) : animation_(animation) {}
  GifAnimation::ShowFrame Show() {
    return [this]() {
      platform::ColorRef colour = 0;
      animation_.ReadCanvas([&](const platform::Bitmap* canvas) { colour = canvas->PixelAt(2, 2); });
      std::lock_guard<std::mutex> lock(mutex_);
      shown_.push_back(colour);
      changed_.notify_all();
    };
  }
  // Waits (at most a minute) until `count` frames were shown; the frames shown by then.
  std::vector<platform::ColorRef> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(1), [&] { return shown_.size() >= count; });
    return shown_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_.size();
  }

 private:
  GifAnimation& animation_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<platform::ColorRef> shown_;
};

TEST(GifAnimation, PlaysTheFramesInOrderOnAWorkerAndLoopsUntilStopped) {
  const auto file = testing::BuildGif(4, 4, kTable, {Solid(1, 0), Solid(2, 0), Solid(3, 0)});
  GifAnimation animation;
  ASSERT_TRUE(animation.Load(file.data(), file.size()));
  EXPECT_EQ(animation.State(), GifAnimation::NotStarted);
  EXPECT_EQ(GifAnimation::LiveWorkers(), 0);
  Recorder recorder(animation);
  ASSERT_TRUE(animation.Start(kBackground, recorder.Show()));
  EXPECT_EQ(animation.State(), GifAnimation::Playing);
  EXPECT_TRUE(animation.Start(kBackground, recorder.Show()));  // already playing: still one worker
  const auto shown = recorder.WaitFor(7);
  ASSERT_GE(shown.size(), 7u);
  EXPECT_EQ(std::vector<platform::ColorRef>(shown.begin(), shown.begin() + 7),
            (std::vector<platform::ColorRef>{kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed}));
  EXPECT_EQ(GifAnimation::LiveWorkers(), 1);

  animation.Stop();
  EXPECT_EQ(animation.State(), GifAnimation::Stopped);
  EXPECT_EQ(GifAnimation::LiveWorkers(), 0);
  const size_t count = recorder.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // more than two frame delays
  EXPECT_EQ(recorder.Count(), count);                          // nothing drawn after the stop

  // A new start goes on from where the walk stopped, on the kept canvas.
  ASSERT_TRUE(animation.Start(kBackground, recorder.Show()));
  EXPECT_GT(recorder.WaitFor(count + 1).size(), count);
  animation.Stop();
  // Loading again stops first and starts over from the first frame on a new canvas.
  ASSERT_TRUE(animation.Load(file.data(), file.size()));
  animation.ReadCanvas([](const platform::Bitmap* canvas) { EXPECT_EQ(canvas, nullptr); });
}

TEST(GifAnimation, AStopWakesTheWorkerOutOfALongDelay) {
  // 655.35 seconds per frame: the stop must not wait for the delay to run out.
  const auto file = testing::BuildGif(4, 4, kTable, {Solid(1, 0xFFFF), Solid(2, 0xFFFF)});
  GifAnimation animation;
  ASSERT_TRUE(animation.Load(file.data(), file.size()));
  Recorder recorder(animation);
  ASSERT_TRUE(animation.Start(kBackground, recorder.Show()));
  ASSERT_EQ(recorder.WaitFor(1).size(), 1u);
  const auto before = std::chrono::steady_clock::now();
  animation.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
  EXPECT_EQ(animation.State(), GifAnimation::Stopped);
  EXPECT_EQ(recorder.Count(), 1u);
}

TEST(GifAnimation, ABrokenOffStreamHoldsTheLastGoodFrame) {
  auto file = testing::BuildGif(4, 4, kTable, {Solid(1, 0), Solid(2, 0), Solid(3, 0)}, /*trailer=*/false);
  file.resize(file.size() - 6);  // the third image breaks off inside its data
  GifAnimation animation;
  ASSERT_TRUE(animation.Load(file.data(), file.size()));
  Recorder recorder(animation);
  ASSERT_TRUE(animation.Start(kBackground, recorder.Show()));
  ASSERT_EQ(recorder.WaitFor(2).size(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // four retries at 50 ms
  EXPECT_EQ(recorder.WaitFor(2), (std::vector<platform::ColorRef>{kRed, kGreen}));
  animation.ReadCanvas([](const platform::Bitmap* canvas) { EXPECT_EQ(canvas->PixelAt(2, 2), kGreen); });
  EXPECT_EQ(animation.State(), GifAnimation::Playing);
  animation.Stop();
}

TEST(GifAnimation, NothingLoadedStartsNoWorker) {
  const uint8_t notGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
  GifAnimation animation;
  EXPECT_FALSE(animation.Load(notGif, sizeof notGif));
  EXPECT_FALSE(animation.Start(kBackground, nullptr));
  animation.Stop();  // a stop without a worker returns at once
  EXPECT_EQ(animation.State(), GifAnimation::NotStarted);
  EXPECT_EQ(GifAnimation::LiveWorkers(), 0);
}

}  // namespace
}  // namespace pictures
