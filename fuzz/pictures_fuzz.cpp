// Fuzzes format detection, every decoder, preparing and drawing, and the GIF player over the same bytes.
#include <cstddef>
#include <cstdint>

#include "pictures/gif_player.h"
#include "pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr platform::ColorRef Background = platform::MakeColorRef(200, 210, 220);
  pictures::DetectPictureFormat(data, size);
  if (auto picture = pictures::DecodePicture(data, size)) {
    // Large pictures are valid input but would only slow the fuzzer down here.
    if (int64_t{picture->width} * picture->height <= 1 << 20) {
      if (auto prepared = pictures::PreparePicture(*picture, Background)) {
        auto target = platform::Bitmap::Create(40, 30, Background);
        if (target) {
          pictures::DrawPicture(*target, *prepared, -3, 2, -1, -1, platform::StretchMode::ColorOnColor);
          pictures::DrawPicture(*target, *prepared, 5, -1, 17, 9, platform::StretchMode::Halftone);
        }
      }
    }
  }
  pictures::GifPlayer player;
  if (player.Load(data, size) && int64_t{player.ScreenWidth()} * player.ScreenHeight() <= 1 << 20 &&
      player.EnsureCanvas(Background)) {
    for (int i = 0; i < 12; ++i) player.Step();
  }
  return 0;
}
