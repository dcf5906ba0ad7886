// The wuffs GIF reference of the decoding benchmarks (bench/reference/wuffs_gif.c).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decodes every frame into `canvas` (BGRA, rows top first, width * 4 bytes a
// row), each drawn over the ones before. Returns the number of frames, -1 for
// a fault or a canvas too small; *width and *height get the logical screen.
long WuffsDecodeGif(const uint8_t* data, size_t length, uint8_t* canvas, size_t canvasSize, uint32_t* width,
                    uint32_t* height);

#ifdef __cplusplus
}
#endif
