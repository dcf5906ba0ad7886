// picinfo: prints what the decoders make of a picture file, and writes it (or a GIF's frames) as PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pictures/gif_player.h"
#include "pictures/gif_stream.h"
#include "pictures/pictures.h"
#include "platform/bitmap.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace {

// Exit statuses, in the order the help text gives them: 0 decoded, 1 not decoded, 2 bad arguments
// or unreadable file, 3 damaged.
constexpr int Decoded = 0, NotDecoded = 1, Trouble = 2, Damaged = 3;
// 2^31 bytes, i.e. 2 GiB; ReadInput refuses larger files before reading them.
constexpr uint64_t MaxFileSize = uint64_t{1} << 31;  // as the picture loader reads at most

constexpr const char* UsageLine = "usage: picinfo FILE [-o OUT.png | --frames N -o PREFIX]";

void PrintHelp() {
  std::printf(
      "%s\n"
      "picinfo: shows what Tavric's picture decoders make of a picture file.\n"
      "\n"
      "  picinfo FILE                       format=F kind=K width=W height=H\n"
      "                                     (a GIF also frames=N: its images in one cycle)\n"
      "  picinfo FILE -o OUT.png            ... and writes the picture drawn over white as PNG\n"
      "  picinfo FILE --frames N -o PREFIX  ... and writes a GIF's canvas after each of its\n"
      "                                     first N frames as PREFIX-000.png, PREFIX-001.png ...,\n"
      "                                     one line \"frame=I delay=MSms\" per frame (the time\n"
      "                                     the frame stays, in milliseconds)\n"
      "\n"
      "Formats: none, jpeg, bmp, ico, cur, gif, pcx, png (the decoders' codes 0 to 8:\n"
      "0 none, 1 JPEG, 2 BMP, 3 ICO, 4 CUR, 5 GIF, 6 and 7 PCX, 8 PNG).\n"
      "Kinds, the decoded form: 24-bit (JPEG, BMP and true-colour PCX: codes 1, 2),\n"
      "icon (3), cursor (4), 8-bit-indexed (GIF, the first image of an animation;\n"
      "256-colour PCX: 5, 6), 1-bit (7), 32-bit-alpha (PNG: 8), none (0).\n"
      "Exit status: 0 when the picture was decoded, 1 when not (the reason on stderr),\n"
      "2 for bad arguments or a file that cannot be read, 3 when the picture is damaged\n"
      "(a JPEG that ends early): what could be decoded is shown and written, and the\n"
      "decoder's warning is on stderr.\n"
      "  -h, --help   show this text;  --version  show the version\n",
      UsageLine);
}

// Returns Trouble (2), so main can return Usage's result directly.
int Usage(const std::string& message) {
  std::fprintf(stderr, "picinfo: %s\n%s   (picinfo --help tells more)\n", message.c_str(), UsageLine);
  return Trouble;
}

// The format's name as the summary line gives it.
const char* FormatName(int format) {
  switch (format) {
    case pictures::Jpeg: return "jpeg";
    case pictures::Bmp: return "bmp";
    case pictures::Ico: return "ico";
    case pictures::Cur: return "cur";
    case pictures::Gif: return "gif";
    // Both PCX codes print as "pcx".
    case pictures::Pcx8:
    case pictures::Pcx1: return "pcx";
    case pictures::Png: return "png";
    default: return "none";
  }
}

// Uppercases ASCII letters only, by shifting a to z down to A to Z: "jpeg" becomes "JPEG".
std::string FormatUpperName(int format) {
  std::string name = FormatName(format);
  for (char& c : name) c = static_cast<char>(c - ('a' <= c && c <= 'z' ? 'a' - 'A' : 0));
  return name;
}

// The decoded form's name: what the pixel block holds.
const char* KindName(const pictures::DecodedPicture* picture) {
  // Switches on the decoded kind, which reuses the format constants as its codes. A null picture
  // reads as "none".
  if (!picture) return "none";
  switch (picture->kind) {
    case pictures::Jpeg:
    case pictures::Bmp: return "24-bit";
    case pictures::Ico: return "icon";
    case pictures::Cur: return "cursor";
    case pictures::Gif:
    case pictures::Pcx8: return "8-bit-indexed";
    case pictures::Pcx1: return "1-bit";
    case pictures::Png: return "32-bit-alpha";
    default: return "none";
  }
}

// The number of images in one cycle of a GIF's block stream: the walk starts
// over after the last image, so the cycle ends where a position repeats.
int GifFrameCount(const std::vector<uint8_t>& bytes) {
  // Records the stream position after each image and stops at the first position already seen, or
  // when NextImage fails. Three images at p1, p2, p3, followed by p1 again, give 3. A stream that
  // does not open counts 0.
  pictures::GifStream stream;
  if (!stream.Open(bytes.data(), bytes.size())) return 0;
  std::set<size_t> seen;
  pictures::GifImage image;
  while (stream.NextImage(&image)) {
    if (!seen.insert(stream.Position()).second) break;
  }
  return static_cast<int>(seen.size());
}

// The file is opened and written before the empty-encoding check, so a failed encoding can still
// leave an empty file at the path.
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
    // The index is padded to at least three digits: 7 gives "-007.png", while 1234 gives
    // "-1234.png".
    std::snprintf(name, sizeof name, "-%03ld.png", i);
    if (!WritePng(*player.Canvas(), prefix + name)) return Trouble;
    std::printf("frame=%ld delay=%dms\n", i, player.LastFrame().delayMilliseconds);
  }
  return Decoded;
}

// The whole file, which must be a regular file of at most MaxFileSize bytes;
// otherwise says why not.
bool ReadInput(const std::string& file, std::vector<uint8_t>* bytes) {
  // The UTF-8 command-line name is converted to GBK before it reaches the platform file calls.
  const std::string path = platform::Utf8ToGbk(file);
  // Only an existing path that is not a regular file is refused here. A missing file falls through
  // and fails at Open.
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
  // A short read counts as failure, so the decoders never see a truncated buffer.
  if (!in->ReadAt(0, bytes->data(), bytes->size(), &done, &failure) || done != bytes->size()) {
    std::fprintf(stderr, "picinfo: cannot read %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Parses the arguments, reads the file, and prints the summary line. It then either writes GIF
// frames, writes one PNG, or only returns the status. The summary line is printed even when
// decoding fails.
int main(int argc, char** argv) {
  std::string file, out;
  // -1 means --frames was not given; 0 is accepted and writes no frames.
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      PrintHelp();
      return Decoded;
    }
    if (argument == "--version") {
      std::printf("picinfo %s\n", TAVRIC_VERSION);
      return Decoded;
    }
    // Checked before argv[++i] so that the value's index stays inside argv.
    if ((argument == "-o" || argument == "--frames") && i + 1 >= argc) return Usage("option " + argument + " needs a value");
    if (argument == "-o") {
      out = argv[++i];
    } else if (argument == "--frames") {
      char* end;
      // Trailing characters such as "3x" are rejected through end, and negative counts are
      // rejected as well.
      frames = std::strtol(argv[++i], &end, 10);
      if (*end || frames < 0) return Usage(std::string("bad frame count ") + argv[i]);
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Usage("unknown option " + argument);
    } else if (file.empty()) {
      file = argument;
    } else {
      return Usage("only one file can be given");
    }
  }
  if (file.empty()) return Usage("a picture file is needed");
  if (frames >= 0 && out.empty()) return Usage("--frames needs -o PREFIX");

  std::error_code error;
  // The error_code overload keeps std::filesystem from throwing on paths it cannot inspect.
  if (std::filesystem::is_directory(file, error)) {
    std::fprintf(stderr, "picinfo: %s is a folder, not a picture file\n", file.c_str());
    return Trouble;
  }
  std::vector<uint8_t> bytes;
  if (!ReadInput(file, &bytes)) return Trouble;

  // The format is detected apart from decoding, so a file that is recognised but cannot be decoded
  // still reports its format.
  const int format = pictures::DetectPictureFormat(bytes.data(), bytes.size());
  const auto picture = pictures::DecodePicture(bytes.data(), bytes.size());
  std::printf("format=%s kind=%s width=%d height=%d", FormatName(format), KindName(picture.get()),
              picture ? picture->width : 0, picture ? picture->height : 0);
  // Frames are counted only for a GIF that decoded.
  if (picture && format == pictures::Gif) std::printf(" frames=%d", GifFrameCount(bytes));
  std::printf("\n");
  if (!picture) {
    if (format == pictures::NotAPicture) {
      std::fprintf(stderr, "picinfo: %s: not a picture; its first bytes are none of BMP, ICO, CUR, GIF, PCX, "
                   "JPEG or PNG\n", file.c_str());
    } else {
      std::fprintf(stderr, "picinfo: %s: the %s data cannot be decoded: damaged or cut short, a variant the "
                   "decoder does not read, or more than %lld pixels\n", file.c_str(), FormatUpperName(format).c_str(),
                   static_cast<long long>(pictures::MaxPicturePixels));
    }
    return NotDecoded;
  }

  // Damage does not stop the run: output is still written, and Damaged (3) becomes the final
  // status if nothing else fails.
  const int decodedStatus = picture->damage.empty() ? Decoded : Damaged;
  if (decodedStatus == Damaged) {
    std::fprintf(stderr, "picinfo: %s: the %s data is damaged (%s); what could be decoded is shown\n", file.c_str(),
                 FormatUpperName(format).c_str(), picture->damage.c_str());
  }
  // With --frames, -o names a prefix rather than one PNG. WriteFrames' status replaces Damaged
  // here.
  if (frames >= 0) {
    if (format != pictures::Gif) {
      std::fprintf(stderr, "picinfo: --frames needs a GIF\n");
      return NotDecoded;
    }
    return WriteFrames(bytes, frames, out);
  }
  if (!out.empty()) {
    // The bytes are decoded again, into a drawable bitmap, instead of reusing picture.
    const auto bitmap = pictures::PictureToBitmap(bytes.data(), bytes.size());
    if (!bitmap) {
      std::fprintf(stderr, "picinfo: the picture cannot be drawn\n");
      return NotDecoded;
    }
    if (!WritePng(*bitmap, out)) return Trouble;
  }
  return decodedStatus;
}
