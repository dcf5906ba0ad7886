// picinfo: prints what the decoders make of a picture file, and writes it (or a GIF's frames) as PNG.
//
//   picinfo FILE                       format=F kind=K width=W height=H
//   picinfo FILE -o OUT.png            ... and the picture drawn over white as an RGB PNG
//   picinfo FILE --frames N -o PREFIX  ... and a GIF's canvas after each of its first N
//                                      frames as PREFIX-000.png, PREFIX-001.png, ...,
//                                      with one line "frame=I delay=MS" per frame
// Exit status: 0 when a picture was decoded, 1 when not, 2 for bad arguments or
// files (a file that is not a regular file, or is larger than 2 GiB, is not read).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/gif_player.h"
#include "pictures/pictures.h"
#include "platform/bitmap.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace {

constexpr int Decoded = 0, NotDecoded = 1, Trouble = 2;
constexpr uint64_t MaxFileSize = uint64_t{1} << 31;  // as the picture loader reads at most

int Usage() {
  std::fprintf(stderr, "usage: picinfo FILE [-o OUT.png | --frames N -o PREFIX]\n");
  return Trouble;
}

bool WritePng(const platform::Bitmap& bitmap, const std::string& path) {
  const std::vector<uint8_t> png = bitmap.EncodePng();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (png.empty() || !out.flush()) {
    std::fprintf(stderr, "picinfo: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int WriteFrames(const std::vector<uint8_t>& bytes, long count, const std::string& prefix) {
  pictures::GifPlayer player;
  // The canvas starts white, standing for the picture box's background.
  if (!player.Load(bytes.data(), bytes.size()) || !player.EnsureCanvas(platform::MakeColorRef(255, 255, 255))) {
    std::fprintf(stderr, "picinfo: no GIF animation to play\n");
    return NotDecoded;
  }
  for (long i = 0; i < count; ++i) {
    if (!player.Step()) {
      std::printf("frame=%ld none\n", i);
      return Decoded;
    }
    char name[32];
    std::snprintf(name, sizeof name, "-%03ld.png", i);
    if (!WritePng(*player.Canvas(), prefix + name)) return Trouble;
    std::printf("frame=%ld delay=%d\n", i, player.LastFrame().delayMilliseconds);
  }
  return Decoded;
}

// The whole file, which must be a regular file of at most MaxFileSize bytes;
// otherwise says why not.
bool ReadInput(const std::string& file, std::vector<uint8_t>* bytes) {
  const std::string path = platform::Utf8ToGbk(file);
  if (platform::FileExists(path) && !platform::IsRegularFile(path)) {
    std::fprintf(stderr, "picinfo: %s is not a regular file\n", file.c_str());
    return false;
  }
  platform::FileFailure failure = platform::FileFailure::None;
  auto in = platform::File::Open(path, platform::FileAccess::Read, platform::ShareMode::DenyNone, &failure);
  uint64_t length = 0;
  if (!in || !in->Length(&length, &failure)) {
    std::fprintf(stderr, "picinfo: cannot read %s\n", file.c_str());
    return false;
  }
  if (length > MaxFileSize) {
    std::fprintf(stderr, "picinfo: %s is larger than 2 GiB\n", file.c_str());
    return false;
  }
  bytes->resize(static_cast<size_t>(length));
  size_t done = 0;
  if (!in->ReadAt(0, bytes->data(), bytes->size(), &done, &failure) || done != bytes->size()) {
    std::fprintf(stderr, "picinfo: cannot read %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, out;
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end;
      frames = std::strtol(argv[++i], &end, 10);
      if (*end || frames < 0) return Usage();
    } else if (file.empty() && argv[i][0] != '-') {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (file.empty() || (frames >= 0 && out.empty())) return Usage();

  std::vector<uint8_t> bytes;
  if (!ReadInput(file, &bytes)) return Trouble;

  const int format = pictures::DetectPictureFormat(bytes.data(), bytes.size());
  const auto picture = pictures::DecodePicture(bytes.data(), bytes.size());
  std::printf("format=%d kind=%d width=%d height=%d\n", format, picture ? picture->kind : 0,
              picture ? picture->width : 0, picture ? picture->height : 0);
  if (!picture) return NotDecoded;

  if (frames >= 0) {
    if (format != pictures::Gif) {
      std::fprintf(stderr, "picinfo: --frames needs a GIF\n");
      return NotDecoded;
    }
    return WriteFrames(bytes, frames, out);
  }
  if (!out.empty()) {
    const auto bitmap = pictures::PictureToBitmap(bytes.data(), bytes.size());
    if (!bitmap) {
      std::fprintf(stderr, "picinfo: the picture cannot be drawn\n");
      return NotDecoded;
    }
    if (!WritePng(*bitmap, out)) return Trouble;
  }
  return Decoded;
}
