// JPEG decoder over libjpeg: memory source, scan lines into blue-green-red rows from the bottom up (kind 1).
//
// libjpeg reports errors through an exit routine that must not return; ours
// jumps back to the decode, which then gives up. No C++ object with a
// destructor lives in a frame that the jump leaves: the pixel buffer belongs to
// the caller and libjpeg's own memory is released by jpeg_destroy_decompress.
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

#include "pictures/decoders.h"
#include "pictures/pixel_block.h"

namespace pictures {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char firstWarning[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Trace messages are dropped; the first warning (damaged or missing data that
// libjpeg reads past, filling in grey) is kept for the caller.
void KeepFirstWarning(j_common_ptr info, int level) {
  if (level != -1) return;
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (errors->base.num_warnings++ == 0) errors->base.format_message(info, errors->firstWarning);
}

// Decodes into `picture`; false on any libjpeg error or an unsupported picture.
bool Decode(jpeg_decompress_struct* info, ErrorManager* errors, const uint8_t* bytes, size_t length,
            DecodedPicture* picture) {
  if (setjmp(errors->jump)) return false;
  jpeg_mem_src(info, bytes, static_cast<unsigned long>(length));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  // Grey and three-component pictures only; grey lines become three equal bytes.
  if (info->num_components != 1 && info->num_components != 3) return false;
  info->out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(info);
  const int64_t width = info->output_width, height = info->output_height;
  if (!PictureSizeAllowed(width, height) || info->output_components != 3) return false;
  picture->kind = Jpeg;
  picture->width = static_cast<int32_t>(width);
  picture->height = static_cast<int32_t>(height);
  try {
    picture->pixels.resize(static_cast<size_t>(width * height * 3));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t stride = static_cast<size_t>(width) * 3;
  while (info->output_scanline < info->output_height) {
    // Rows are stored from the bottom up.
    JSAMPROW row = picture->pixels.data() + (size_t(height) - 1 - info->output_scanline) * stride;
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(info);
  if (errors->base.num_warnings > 0) picture->damage = errors->firstWarning;
  return true;
}

}  // namespace

std::unique_ptr<DecodedPicture> DecodeJpeg(const uint8_t* bytes, size_t length) {
  auto picture = std::make_unique<DecodedPicture>();
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.emit_message = KeepFirstWarning;
  if (setjmp(errors.jump)) return nullptr;  // creation itself failed; nothing to release yet
  jpeg_create_decompress(&info);
  const bool ok = Decode(&info, &errors, bytes, length, picture.get());
  jpeg_destroy_decompress(&info);
  return ok ? std::move(picture) : nullptr;
}

}  // namespace pictures
