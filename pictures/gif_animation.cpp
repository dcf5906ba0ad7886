// The GIF animation's worker thread: frame cycle, delays, the paint flag and the stop handshake.
#include "pictures/gif_animation.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

namespace pictures {
namespace {

std::atomic<int> liveWorkers{0};

// The delay of a frame when none was drawn yet.
constexpr int FirstDelayMilliseconds = 50;

}  // namespace

GifAnimation::GifAnimation() = default;

GifAnimation::~GifAnimation() { Stop(); }

bool GifAnimation::Load(const uint8_t* bytes, size_t length) {
  Stop();
  std::lock_guard<std::mutex> flag(paintFlag_);
  loaded_ = player_.Load(bytes, length);
  screenWidth_ = player_.ScreenWidth();
  screenHeight_ = player_.ScreenHeight();
  return loaded_;
}

bool GifAnimation::Start(platform::ColorRef background, ShowFrame show) {
  if (!loaded_) return false;
  std::unique_lock<std::mutex> lock(stateMutex_);
  if (state_ == Playing) return true;
  if (state_ == StopRequested) stateChanged_.wait(lock, [this] { return state_ != StopRequested; });
  lock.unlock();
  if (worker_.joinable()) worker_.join();
  lock.lock();
  state_ = Playing;
  lock.unlock();
  ++liveWorkers;  // counted from here, so that the count holds as soon as Start returns
  try {
    worker_ = std::thread(&GifAnimation::Run, this, background, std::move(show));
  } catch (const std::system_error&) {
    --liveWorkers;
    lock.lock();
    state_ = Stopped;
    return false;
  }
  return true;
}

void GifAnimation::Stop() {
  std::unique_lock<std::mutex> lock(stateMutex_);
  if (state_ == Playing) {
    state_ = StopRequested;
    stateChanged_.notify_all();
  }
  stateChanged_.wait(lock, [this] { return state_ != StopRequested; });
  lock.unlock();
  if (worker_.joinable()) worker_.join();
}

GifAnimation::RunState GifAnimation::State() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return state_;
}

void GifAnimation::ReadCanvas(const std::function<void(const platform::Bitmap* canvas)>& read) {
  std::lock_guard<std::mutex> flag(paintFlag_);
  read(player_.Canvas());
}

int GifAnimation::LiveWorkers() { return liveWorkers.load(); }

void GifAnimation::Run(platform::ColorRef background, ShowFrame show) {
  bool ready;
  {
    std::lock_guard<std::mutex> flag(paintFlag_);
    ready = player_.EnsureCanvas(background);
  }
  std::unique_lock<std::mutex> lock(stateMutex_);
  while (ready && state_ == Playing) {
    lock.unlock();
    const auto started = std::chrono::steady_clock::now();
    bool drawn;
    int delay;
    {
      std::lock_guard<std::mutex> flag(paintFlag_);
      drawn = player_.Step();
      // A broken-off stream leaves the last good frame up and tries the same
      // place again after that frame's delay.
      delay = player_.LastFrame().delayMilliseconds;
    }
    if (delay <= 0) delay = FirstDelayMilliseconds;
    if (drawn && show) show();
    lock.lock();
    stateChanged_.wait_until(lock, started + std::chrono::milliseconds(delay),
                             [this] { return state_ != Playing; });
  }
  if (!lock.owns_lock()) lock.lock();
  state_ = Stopped;
  --liveWorkers;
  stateChanged_.notify_all();
}

}  // namespace pictures
