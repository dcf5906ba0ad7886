// The reference for the GIF decoding benchmarks: every frame of a GIF decoded
// with wuffs into one BGRA canvas of the logical screen's size, each frame
// drawn over the previous ones. Built only for the benchmarks, from the wuffs
// single-file release named by WUFFS_SOURCE.
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__GIF
#include WUFFS_SOURCE

#include "wuffs_gif.h"

#include <stdlib.h>

long WuffsDecodeGif(const uint8_t* data, size_t length, uint8_t* canvas, size_t canvasSize, uint32_t* width,
                    uint32_t* height) {
  wuffs_gif__decoder* decoder = wuffs_gif__decoder__alloc();
  if (!decoder) return -1;
  long frames = -1;
  uint8_t* work = NULL;
  wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader((uint8_t*)data, length, true);
  wuffs_base__image_config image;
  wuffs_base__status status = wuffs_gif__decoder__decode_image_config(decoder, &image, &source);
  if (!wuffs_base__status__is_ok(&status)) goto done;
  *width = wuffs_base__pixel_config__width(&image.pixcfg);
  *height = wuffs_base__pixel_config__height(&image.pixcfg);
  if ((size_t)*width * *height * 4 > canvasSize) goto done;
  wuffs_base__pixel_config__set(&image.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, *width, *height);
  wuffs_base__pixel_buffer pixels;
  status = wuffs_base__pixel_buffer__set_from_slice(&pixels, &image.pixcfg,
                                                    wuffs_base__make_slice_u8(canvas, (size_t)*width * *height * 4));
  if (!wuffs_base__status__is_ok(&status)) goto done;
  const size_t workSize = (size_t)wuffs_gif__decoder__workbuf_len(decoder).max_incl;
  work = malloc(workSize ? workSize : 1);
  if (!work) goto done;
  frames = 0;
  for (;;) {
    wuffs_base__frame_config frame;
    status = wuffs_gif__decoder__decode_frame_config(decoder, &frame, &source);
    if (status.repr == wuffs_base__note__end_of_data) break;
    if (!wuffs_base__status__is_ok(&status)) {
      frames = -1;
      break;
    }
    status = wuffs_gif__decoder__decode_frame(decoder, &pixels, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                              wuffs_base__make_slice_u8(work, workSize), NULL);
    if (!wuffs_base__status__is_ok(&status)) {
      frames = -1;
      break;
    }
    ++frames;
  }
done:
  free(work);
  free(decoder);
  return frames;
}
