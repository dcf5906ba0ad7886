// The GIF animation player: loads a GIF and draws its frames one at a time onto a canvas.
//
// The player holds no thread and touches no window; the picture box runs it on
// its animation thread and shows the canvas. One player is used by one thread
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace pictures {

class GifPlayer {
 public:
  GifPlayer();
  ~GifPlayer();
  GifPlayer(const GifPlayer&) = delete;
  GifPlayer& operator=(const GifPlayer&) = delete;

  // Reads the header and colour table, keeps a copy of the bytes and decodes
  // the first image, which the first Step draws. False (and nothing loaded) when
  // the bytes hold no GIF with at least one good image. Drops any canvas.
  bool Load(const uint8_t* bytes, size_t length);
  bool Loaded() const;

  int ScreenWidth() const;
  int ScreenHeight() const;
  int BackgroundIndex() const;

  // Makes the canvas, at the logical screen size and filled with `background`,
  // when there is none yet. False when nothing is loaded or it cannot be made.
  bool EnsureCanvas(platform::ColorRef background);
  platform::Bitmap* Canvas();
  const platform::Bitmap* Canvas() const;

  // One animation cycle on the canvas: puts back the area saved under the
  // previous frame if its disposal was 0x08 or 0x0C, walks to the next image
  // (after the last one the walk starts over with the first), saves the area
  // the image will cover if its own disposal is 0x08 or 0x0C, and draws it at
  // its offsets, leaving out the pixels whose colour is the transparent colour
  // when the frame has one. False, with the canvas unchanged after the put-back,
  // when there is no canvas or the walk found no image (the next Step tries
  // the same place again).
  bool Step();

  // The frame drawn by the last successful Step.
  struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    uint8_t disposal = 0;
    bool transparent = false;
    int delayMilliseconds = 0;  // 10 x the frame's delay; 50 when that is 0
  };
  const Frame& LastFrame() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pictures
