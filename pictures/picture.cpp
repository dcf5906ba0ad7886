// Format detection, the decoder dispatch and loading a picture file.
#include <new>

#include "pictures/decoders.h"
#include "pictures/pictures.h"
#include "platform/file.h"
#include "platform/little_endian.h"

namespace pictures {

// Maps each format constant to its MIME type: both PCX kinds share one type, Ico and Cur share
// another, and any other value, NotAPicture included, falls to the default.
const char* MimeTypeOf(int format) {
  switch (format) {
    case Jpeg: return "image/jpeg";
    case Bmp: return "image/bmp";
    case Ico:
    case Cur: return "image/x-icon";
    case Gif: return "image/gif";
    case Pcx8:
    case Pcx1: return "image/x-pcx";
    case Png: return "image/png";
    default: return "";
  }
}

int DetectPictureFormat(const uint8_t* bytes, size_t length) {
  // Every test below reads at most the first six bytes, so an 8-byte minimum covers them all; a
  // null buffer is refused the same way.
  if (!bytes || length < 8) return NotAPicture;
  const uint8_t* b = bytes;
  // word(i) is the little-endian 16-bit value at byte 2*i, so word(2) is the image count at bytes
  // 4-5 of an ICO or CUR directory.
  auto word = [b](int i) { return platform::ReadU16(b + 2 * i); };
  if (b[0] == 'B' && b[1] == 'M') return Bmp;
  if (b[0] == 0xFF && b[1] == 0xD8) return Jpeg;
  if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return Png;
  if (word(0) == 0 && word(1) == 1 && word(2) > 0) return Ico;
  if (word(0) == 0 && word(1) == 2 && word(2) > 0) return Cur;
  if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
    return Gif;
  // An 8-bit PCX may have any version up to 5, and this also admits the three-plane true-colour
  // layout; a 1-bit PCX is accepted only as version 3.
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return Pcx8;
  if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return Pcx1;
  return NotAPicture;
}

std::unique_ptr<DecodedPicture> DecodePicture(const uint8_t* bytes, size_t length) {
  // The size limits keep allocations modest; running out of memory all the
  // same is one more way of getting no picture.
  try {
    // Each decoder gets the whole buffer and does its own header and size checks; both PCX kinds
    // go to one decoder.
    switch (DetectPictureFormat(bytes, length)) {
      case Jpeg: return DecodeJpeg(bytes, length);
      case Bmp: return DecodeBmp(bytes, length);
      case Ico:
      case Cur: return DecodeIcon(bytes, length);
      case Gif: return DecodeGifStill(bytes, length);
      case Pcx8:
      case Pcx1: return DecodePcx(bytes, length);
      case Png: return DecodePng(bytes, length);
      default: return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<DecodedPicture> LoadPictureFile(const std::string& path) {
  platform::FileFailure failure = platform::FileFailure::None;
  // DenyWrite makes the open fail while another handle has the file open for writing.
  auto file = platform::File::Open(path, platform::FileAccess::Read, platform::ShareMode::DenyWrite, &failure);
  uint64_t length = 0;
  // Files over 2^31 bytes are refused before anything is allocated, as are files that cannot be
  // opened or measured.
  if (!file || !file->Length(&length, &failure) || length > (uint64_t{1} << 31)) return nullptr;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  size_t done = 0;
  // A short read counts as failure, so a partially read file is never decoded.
  if (!file->ReadAt(0, bytes.data(), bytes.size(), &done, &failure) || done != bytes.size()) return nullptr;
  // The handle is closed before decoding, so the file is not held open while the picture is
  // decoded.
  file.reset();
  return DecodePicture(bytes.data(), bytes.size());
}

}  // namespace pictures
