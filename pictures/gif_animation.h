// A playing GIF animation: the player stepped on a worker thread, its canvas shared with the painter.
//
// The worker draws each frame into the player's canvas and then calls the
// show routine, which asks the user-interface thread to paint; the worker
// itself never touches a window. The canvas changes hands through the paint
// flag (a mutex): the worker holds it while it draws a frame, the painter
// while it copies the canvas. The run state moves from Playing (5) to
// StopRequested (1) to Stopped (2); Stop waits for the worker on a condition
// variable and returns once it has finished the frame it was drawing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "pictures/gif_player.h"
#include "platform/bitmap.h"

namespace pictures {

class GifAnimation {
 public:
  enum RunState : int { NotStarted = 0, StopRequested = 1, Stopped = 2, Playing = 5 };
  // Called on the worker after each frame is in the canvas, with the paint
  // flag released. It must not wait for the user-interface thread.
  using ShowFrame = std::function<void()>;

  GifAnimation();
  ~GifAnimation();  // stops the worker first
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Stops a running worker, then loads the GIF (header, colour table, block
  // stream, first image decoded) and drops the canvas. False, with nothing
  // loaded, for bytes that hold no GIF with a good first image.
  bool Load(const uint8_t* bytes, size_t length);
  bool Loaded() const { return loaded_; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

  // Starts the worker unless it is playing. The worker makes the canvas (the
  // logical screen filled with `background`) when there is none yet, then
  // draws a frame, shows it and waits out the frame's delay, until a stop is
  // requested. False when nothing is loaded or the thread cannot be started.
  bool Start(platform::ColorRef background, ShowFrame show);
  // Requests a stop and waits until the worker has stopped; returns at once
  // when none is playing.
  void Stop();
  RunState State() const;

  // Calls `read` with the canvas (null before the worker made one) while
  // holding the paint flag.
  void ReadCanvas(const std::function<void(const platform::Bitmap* canvas)>& read);

  // Worker threads of every animation that are running now.
  static int LiveWorkers();

 private:
  void Run(platform::ColorRef background, ShowFrame show);

  GifPlayer player_;  // stepped by the worker only; its canvas under paintFlag_
  bool loaded_ = false;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::mutex paintFlag_;
  mutable std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  RunState state_ = NotStarted;
  std::thread worker_;
};

}  // namespace pictures
