// The GIF animation player: canvas, disposal (saving and putting back the covered area) and transparency.
#include "pictures/gif_player.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "pictures/gif_format.h"
#include "pictures/gif_stream.h"
#include "pictures/pixel_block.h"

namespace pictures {

// A null state_ means nothing is loaded, so every accessor checks it before reaching the stream or
// the canvas.
struct GifPlayer::State {
  std::vector<uint8_t> bytes;  // the player's own copy; the stream reads it
  GifStream stream;
  GifImage image;
  bool firstPending = false;  // the image decoded by Load, not drawn yet
  std::unique_ptr<platform::Bitmap> canvas;
  std::unique_ptr<platform::Bitmap> saved;  // the canvas area under the last frame
  int savedLeft = 0;
  int savedTop = 0;
  Frame frame;
};

namespace {

// Used when a frame's delay is 0.
constexpr int DefaultDelayMilliseconds = 50;

// Compares the masked disposal values, so method 2 arrives as 0x08 and method 3 as 0x0C.
bool KeepsCoveredArea(uint8_t disposal) {
  return disposal == gif::DisposeBackground || disposal == gif::DisposePrevious;
}

void DrawImage(platform::Bitmap& canvas, const GifImage& image) {
  platform::Pixel palette[256];
  bool skip[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* rgb = image.table.rgb[i];
    palette[i] = platform::MakePixel(rgb[0], rgb[1], rgb[2]);
    // Transparency goes by colour: every index showing the transparent colour is left out.
    skip[i] = image.hasTransparentColor && std::memcmp(rgb, image.transparentRgb, 3) == 0;
  }
  // Clips the image at the canvas's right and bottom edges; for example, a 2-wide image at left 3
  // on a 4-wide canvas draws one column, and a negative result draws nothing.
  const int width = std::min(image.width, canvas.Width() - image.left);
  const int height = std::min(image.height, canvas.Height() - image.top);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = image.pixels.data() + size_t(y) * image.width;
    platform::Pixel* dst = canvas.Row(image.top + y) + image.left;
    // The plain loop handles frames without a transparent colour and skips the skip lookup.
    if (image.hasTransparentColor) {
      for (int x = 0; x < width; ++x)
        if (!skip[src[x]]) dst[x] = palette[src[x]];
    } else {
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
    }
  }
}

}  // namespace

GifPlayer::GifPlayer() = default;
GifPlayer::~GifPlayer() = default;

bool GifPlayer::Load(const uint8_t* bytes, size_t length) {
  // The old state is dropped first, so a failed Load leaves nothing loaded and the previous canvas
  // is gone.
  state_.reset();
  try {
    auto state = std::make_unique<State>();
    // The own copy keeps the stream's pointers valid after the caller's bytes go away; null bytes
    // become an empty copy, which Open refuses.
    state->bytes.assign(bytes, bytes + (bytes ? length : 0));
    if (!state->stream.Open(state->bytes.data(), state->bytes.size()) ||
        !PictureSizeAllowed(state->stream.ScreenWidth(), state->stream.ScreenHeight()) ||
        !state->stream.NextImage(&state->image))
      return false;
    state->firstPending = true;
    // Installed only after the first image has decoded.
    state_ = std::move(state);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GifPlayer::Loaded() const { return state_ != nullptr; }
int GifPlayer::ScreenWidth() const { return state_ ? state_->stream.ScreenWidth() : 0; }
int GifPlayer::ScreenHeight() const { return state_ ? state_->stream.ScreenHeight() : 0; }
int GifPlayer::BackgroundIndex() const { return state_ ? state_->stream.BackgroundIndex() : 0; }

bool GifPlayer::EnsureCanvas(platform::ColorRef background) {
  if (!state_) return false;
  // Made once per Load; later calls keep the existing canvas and ignore `background`.
  if (!state_->canvas) state_->canvas = platform::Bitmap::Create(ScreenWidth(), ScreenHeight(), background);
  return state_->canvas != nullptr;
}

platform::Bitmap* GifPlayer::Canvas() { return state_ ? state_->canvas.get() : nullptr; }
const platform::Bitmap* GifPlayer::Canvas() const { return state_ ? state_->canvas.get() : nullptr; }

bool GifPlayer::Step() {
  if (!state_ || !state_->canvas) return false;
  State& s = *state_;
  platform::Bitmap& canvas = *s.canvas;
  if (s.saved) {
    // The put-back comes before the walk, so the previous frame's area is restored even when the
    // walk then fails.
    canvas.CopyFrom(*s.saved, 0, 0, s.saved->Width(), s.saved->Height(), s.savedLeft, s.savedTop);
    s.saved.reset();
  }
  try {
    // The first Step draws the image Load decoded instead of walking on.
    if (s.firstPending)
      s.firstPending = false;
    else if (!s.stream.NextImage(&s.image))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  const GifImage& image = s.image;
  if (KeepsCoveredArea(image.control.disposal)) {
    // The area is saved before drawing, so the next Step puts back what lay under this frame.
    s.saved = canvas.Section(image.left, image.top, image.width, image.height);
    s.savedLeft = image.left;
    s.savedTop = image.top;
  }
  DrawImage(canvas, image);
  s.frame = Frame{image.left,
                  image.top,
                  image.width,
                  image.height,
                  image.control.disposal,
                  image.hasTransparentColor,
                  image.control.delay ? image.control.delay * 10 : DefaultDelayMilliseconds};
  return true;
}

const GifPlayer::Frame& GifPlayer::LastFrame() const {
  // An all-zero Frame is returned while nothing is loaded.
  static const Frame none;
  return state_ ? state_->frame : none;
}

}  // namespace pictures
