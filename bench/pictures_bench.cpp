// Picture decoding speed against giflib, wuffs and ImageMagick (MagickCore) on the same files in the same run.
//
// Goals: GIF decoding within 1.2x of giflib's time, and to a BGRA canvas (the
// player's load and steps) within 1.0x of wuffs' time; BMP and PCX decoding at
// least 10x faster than ImageMagick's. The pictures are generated here: a
// 1000 x 1000 GIF, a 300 x 300 GIF of 20 frames (both written by giflib's
// encoder), an 800 x 600 24-bit BMP and an 800 x 600 8-bit PCX. Before timing,
// our decodes are checked against the pixels the files were written from.
// The ratios are printed after the benchmarks.
//
// bench-links: gif PkgConfig::MAGICKCORE
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <magick/MagickCore.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pictures/gif_player.h"
#include "pictures/gif_stream.h"
#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "pictures/pixel_block.h"

#ifdef TAVRIC_WUFFS
#include "reference/wuffs_gif.h"
#endif

namespace {

using pictures::testing::Bytes;
using pictures::testing::Rgb;

// ---- The pictures ----

std::vector<Rgb> Palette() {
  // Builds one 256-entry table: red rises with the index, green falls, and blue is the index times
  // 7 modulo 256. The GIF colour map and the PCX palette both use it, so an index names the same
  // colour in both files.
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(Rgb{uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)});
  return palette;
}

// Photo-like indexes: smooth shapes with some noise, as a quantised photograph has.
std::vector<uint8_t> PhotoIndexes(int width, int height, int phase, unsigned seed) {
  // The fixed seed makes every run generate the same files, and the checks compare against these
  // same vectors.
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Before noise, v stays between 18 and 238 (128 ± 60 ± 50). Phase shifts the pattern
      // sideways, which is how animation frames come to differ.
      const double v = 128 + 60 * std::sin((x + phase) / 37.0) * std::cos(y / 23.0) + 50 * std::sin((x + y) / 91.0);
      // About one pixel in eight gets noise from -2 to +2. The second draw happens only on a hit,
      // so the sequence depends on this order of calls.
      const int noise = random() % 8 == 0 ? int(random() % 5) - 2 : 0;
      out[size_t(y) * width + x] = uint8_t(std::clamp(int(v) + noise, 0, 255));
    }
  return out;
}

// Collects giflib's encoder output in memory. Write returns the full length to report that every
// byte was taken.
struct GifWriter {
  Bytes bytes;
  static int Write(GifFileType* gif, const GifByteType* data, int length) {
    auto* self = static_cast<GifWriter*>(gif->UserData);
    self->bytes.insert(self->bytes.end(), data, data + length);
    return length;
  }
};

// A GIF written by giflib's own encoder, one full-size frame per entry.
Bytes EncodeWithGiflib(int width, int height, const std::vector<std::vector<uint8_t>>& frames) {
  GifWriter writer;
  int error = 0;
  // The writer is passed as UserData, and Write recovers it from the GifFileType on each call.
  GifFileType* gif = EGifOpen(&writer, GifWriter::Write, &error);
  std::vector<GifColorType> colors;
  for (const Rgb& c : Palette()) colors.push_back(GifColorType{c.red, c.green, c.blue});
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  // Asks for the GIF89 header, which the graphics control extension written before each frame
  // belongs to.
  EGifSetGifVersion(gif, true);
  // Uses an 8-bit colour resolution, background index 0 and the 256-entry global map.
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  for (const auto& frame : frames) {
    const GifByteType control[4] = {0, 10, 0, 0};  // 100 ms, no disposal, no transparency
    // Each frame's control extension must come before its image descriptor so that the delay
    // applies to that frame.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    // Each frame covers the whole screen, is not interlaced and has no local map, so the global
    // palette applies. Its lines are then written top to bottom, width bytes each.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    for (int y = 0; y < height; ++y)
      EGifPutLine(gif, const_cast<GifPixelType*>(frame.data() + size_t(y) * width), width);
  }
  // Closing writes the trailer and ends the stream. The colour map is released only after that.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return writer.bytes;
}

// The test files, together with the pixels they were written from, kept so the checks can compare
// decodes against their sources.
struct Pictures {
  std::vector<uint8_t> gifPixels;
  std::vector<std::vector<uint8_t>> animationFrames;
  Bytes gif, animation, bmp, pcx;
  std::vector<uint32_t> bmpValues;
  std::vector<uint8_t> pcxIndexes;

  Pictures() {
    gifPixels = PhotoIndexes(1000, 1000, 0, 1);
    // A single frame at phase 0 with seed 1.
    gif = EncodeWithGiflib(1000, 1000, {gifPixels});
    // Each frame is shifted 15 pixels further and has its own seed. For example, frame 3 uses
    // phase 45 and seed 103, so every frame is a new full picture.
    for (int k = 0; k < 20; ++k) animationFrames.push_back(PhotoIndexes(300, 300, 15 * k, 100 + k));
    animation = EncodeWithGiflib(300, 300, animationFrames);

    std::mt19937 random(7);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        bmpValues.push_back(uint32_t((x * 255 / 800) << 16 | (y * 255 / 600) << 8 | (random() & 63)));
    bmp = pictures::testing::BuildBmp(800, 600, 24, bmpValues);
    // PCX compresses runs: flat areas as in drawings and screenshots, with some detail.
    const auto photo = PhotoIndexes(800, 600, 0, 3);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) pcxIndexes.push_back(((x / 40 + y / 30) % 3 == 0) ? photo[y * 800 + x] : uint8_t(x / 100 * 30));
    pcx = pictures::testing::BuildPcx8(800, 600, pcxIndexes, Palette());
  }
};

// Built on the first call. main reaches it through CheckDecoders before any benchmark, so
// generating the files is never timed.
const Pictures& Files() {
  static const Pictures files;
  return files;
}

// ---- giflib and ImageMagick ----

struct MemoryReader {
  const Bytes* bytes;
  size_t position = 0;
  static int Read(GifFileType* gif, GifByteType* out, int length) {
    auto* self = static_cast<MemoryReader*>(gif->UserData);
    // Hands out at most what remains from the current position. Near the end it returns fewer
    // bytes than asked, and at the end it returns none.
    const size_t n = std::min(size_t(length), self->bytes->size() - self->position);
    std::memcpy(out, self->bytes->data() + self->position, n);
    self->position += n;
    return int(n);
  }
};

// Decodes every image with giflib; the frame count, or -1.
int GiflibDecode(const Bytes& bytes, std::vector<const GifByteType*>* rasters = nullptr, GifFileType** keep = nullptr) {
  MemoryReader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, MemoryReader::Read, &error);
  if (!gif) return -1;
  // DGifSlurp reads every image into SavedImages. On failure the count is -1, but rasters are
  // still gathered for the ImageCount that was reached.
  int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
  if (rasters)
    for (int i = 0; i < gif->ImageCount; ++i) rasters->push_back(gif->SavedImages[i].RasterBits);
  // With keep, the caller owns the handle and must close it. The raster pointers point into it and
  // stay valid only until then.
  if (keep)
    *keep = gif;
  else
    DGifCloseFile(gif, &error);
  return frames;
}

// ImageMagick's library is started and stopped with this object's life. ImageMagick() keeps one
// instance for the whole run.
struct Magick {
  Magick() { MagickCoreGenesis("pictures_bench", MagickFalse); }
  ~Magick() { MagickCoreTerminus(); }
  // Decodes with ImageMagick; the width of the first image, or -1.
  long Decode(const Bytes& bytes, const char* format) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    // Naming the format in the magick field makes BlobToImage decode the blob with that coder.
    std::snprintf(info->magick, sizeof info->magick, "%s", format);
    Image* image = BlobToImage(info, bytes.data(), bytes.size(), exception);
    // The width serves as proof that a picture was decoded. CheckDecoders expects 1000 for the GIF
    // and 800 for the BMP and PCX.
    const long width = image ? long(image->columns) : -1;
    if (image) DestroyImageList(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return width;
  }
};

Magick& ImageMagick() {
  static Magick magick;
  return magick;
}

#ifdef TAVRIC_WUFFS
long WuffsCanvas(const Bytes& file, std::vector<uint8_t>* canvas, uint32_t* width, uint32_t* height) {
  // Sized for the largest picture, 1000 x 1000 at 4 bytes a pixel, so the 300 x 300 animation fits
  // as well.
  canvas->resize(1000 * 1000 * 4);
  return WuffsDecodeGif(file.data(), file.size(), canvas->data(), canvas->size(), width, height);
}
#endif

// ---- Checks before timing ----

bool SameIndexes(const pictures::DecodedPicture& p, const std::vector<uint8_t>& expected, int width, int height) {
  pictures::IndexedView view;
  // Rows are compared through the view's stride, since a decoded row may be longer than the
  // picture's width.
  if (!pictures::ViewIndexedBlock(p.pixels, &view) || view.width != width || view.height != height) return false;
  for (int y = 0; y < height; ++y)
    if (std::memcmp(view.rows + y * view.stride, expected.data() + size_t(y) * width, size_t(width)) != 0) return false;
  return true;
}

bool CheckDecoders(std::string* problem) {
  const Pictures& f = Files();
  auto gif = pictures::DecodePicture(f.gif.data(), f.gif.size());
  // The comma expression records what failed and returns false in one statement.
  if (!gif || !SameIndexes(*gif, f.gifPixels, 1000, 1000)) return *problem = "1000x1000 GIF", false;
  pictures::GifStream stream;
  pictures::GifImage image;
  if (!stream.Open(f.animation.data(), f.animation.size())) return *problem = "animation header", false;
  // Each decoded frame must equal its source indexes, in order.
  for (const auto& frame : f.animationFrames)
    if (!stream.NextImage(&image) || !std::equal(frame.begin(), frame.end(), image.pixels.begin(), image.pixels.end()))
      return *problem = "animation frame", false;
  std::vector<const GifByteType*> rasters;
  GifFileType* kept = nullptr;
  // The kept handle holds the rasters being compared, so it is closed only after the comparison.
  if (GiflibDecode(f.gif, &rasters, &kept) != 1 || std::memcmp(rasters[0], f.gifPixels.data(), 1000000) != 0)
    return *problem = "giflib on the 1000x1000 GIF", false;
  int error;
  DGifCloseFile(kept, &error);
  if (GiflibDecode(f.animation) != 20) return *problem = "giflib on the animation", false;
#ifdef TAVRIC_WUFFS
  // wuffs' canvas after the last frame is our player's, byte for byte.
  for (const Bytes* file : {&f.gif, &f.animation}) {
    std::vector<uint8_t> canvas;
    uint32_t width = 0, height = 0;
    const long frames = WuffsCanvas(*file, &canvas, &width, &height);
    pictures::GifPlayer player;
    // Renders on a white background, then steps once per frame that wuffs reported, so both
    // canvases show the last frame.
    if (frames < 1 || !player.Load(file->data(), file->size()) ||
        !player.EnsureCanvas(platform::MakeColorRef(255, 255, 255)))
      return *problem = "wuffs", false;
    for (long k = 0; k < frames; ++k) player.Step();
    const platform::Bitmap* ours = player.Canvas();
    // Compares each row over width * 4 bytes against wuffs' rows, which are packed with no
    // padding.
    for (uint32_t y = 0; y < height; ++y)
      if (std::memcmp(ours->Row(int(y)), canvas.data() + size_t(y) * width * 4, size_t(width) * 4) != 0)
        return *problem = "canvas against wuffs'", false;
  }
#endif

  auto bmp = pictures::DecodePicture(f.bmp.data(), f.bmp.size());
  if (!bmp || bmp->kind != pictures::Bmp) return *problem = "BMP", false;
  for (int y = 0; y < 600; y += 37)
    for (int x = 0; x < 800; x += 41) {
      // Decoded BMP rows run bottom-up with B, G and R bytes, so the code reads row 599 - y and
      // rebuilds 0xRRGGBB. It samples every 37th row and every 41st column.
      const uint8_t* q = bmp->pixels.data() + (size_t(599 - y) * 800 + x) * 3;
      if ((uint32_t(q[2]) << 16 | q[1] << 8 | q[0]) != f.bmpValues[y * 800 + x]) return *problem = "BMP pixels", false;
    }
  auto pcx = pictures::DecodePicture(f.pcx.data(), f.pcx.size());
  if (!pcx || !SameIndexes(*pcx, f.pcxIndexes, 800, 600)) return *problem = "PCX", false;
  // ImageMagick is only checked for decoding each file to its expected width, and its pixels are
  // not compared.
  if (ImageMagick().Decode(f.gif, "GIF") != 1000 || ImageMagick().Decode(f.bmp, "BMP") != 800 ||
      ImageMagick().Decode(f.pcx, "PCX") != 800)
    return *problem = "ImageMagick", false;
  return true;
}

// ---- Benchmarks ----

void BM_Gif1000_Ours(benchmark::State& state) {
  // The decoded picture is dropped each iteration, so the time includes releasing it.
  for (auto _ : state) benchmark::DoNotOptimize(pictures::DecodePicture(Files().gif.data(), Files().gif.size()));
}
void BM_Gif1000_Giflib(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GiflibDecode(Files().gif));
}
void BM_Gif1000_ImageMagick(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ImageMagick().Decode(Files().gif, "GIF"));
}

// All 20 frames decoded, as the player walks them.
void BM_Anim300_Ours(benchmark::State& state) {
  const Bytes& bytes = Files().animation;
  pictures::GifImage image;
  for (auto _ : state) {
    // A fresh stream each iteration puts Open and the header parse inside the timing.
    pictures::GifStream stream;
    stream.Open(bytes.data(), bytes.size());
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(stream.NextImage(&image));
  }
}
// The player: load, then 20 frames drawn onto the canvas.
void BM_Anim300_OursPlayer(benchmark::State& state) {
  const Bytes& bytes = Files().animation;
  for (auto _ : state) {
    // Loading, making the canvas and the 20 steps are all timed, matching what wuffs does in one
    // call.
    pictures::GifPlayer player;
    player.Load(bytes.data(), bytes.size());
    player.EnsureCanvas(platform::MakeColorRef(255, 255, 255));
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(player.Step());
  }
}
void BM_Anim300_Giflib(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GiflibDecode(Files().animation));
}

// The first (only) image drawn onto a BGRA canvas, as the player shows it.
void BM_Gif1000_OursPlayer(benchmark::State& state) {
  const Bytes& bytes = Files().gif;
  for (auto _ : state) {
    pictures::GifPlayer player;
    player.Load(bytes.data(), bytes.size());
    player.EnsureCanvas(platform::MakeColorRef(255, 255, 255));
    benchmark::DoNotOptimize(player.Step());
  }
}
#ifdef TAVRIC_WUFFS
void BM_Gif1000_Wuffs(benchmark::State& state) {
  std::vector<uint8_t> canvas;
  uint32_t width, height;
  for (auto _ : state) benchmark::DoNotOptimize(WuffsCanvas(Files().gif, &canvas, &width, &height));
}
void BM_Anim300_Wuffs(benchmark::State& state) {
  std::vector<uint8_t> canvas;
  uint32_t width, height;
  for (auto _ : state) benchmark::DoNotOptimize(WuffsCanvas(Files().animation, &canvas, &width, &height));
}
BENCHMARK(BM_Gif1000_Wuffs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anim300_Wuffs)->Unit(benchmark::kMillisecond);
#endif

void BM_Bmp800_Ours(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pictures::DecodePicture(Files().bmp.data(), Files().bmp.size()));
}
void BM_Bmp800_ImageMagick(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ImageMagick().Decode(Files().bmp, "BMP"));
}
void BM_Pcx800_Ours(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pictures::DecodePicture(Files().pcx.data(), Files().pcx.size()));
}
void BM_Pcx800_ImageMagick(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ImageMagick().Decode(Files().pcx, "PCX"));
}

BENCHMARK(BM_Gif1000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif1000_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif1000_ImageMagick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif1000_OursPlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anim300_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anim300_OursPlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anim300_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp800_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp800_ImageMagick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx800_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx800_ImageMagick)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real and CPU time per iteration (the median when
// repeated) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Keeps a plain run, or the median when repetitions are asked for. Means and deviations are
      // ignored, and later entries for the same name overwrite earlier ones.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median) times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    // The goals are given as ratios of our time to theirs, so the 10x speed goal appears as at
    // most 0.1.
    std::printf("\nRatios, our time / theirs (goals: GIF at most 1.2 against giflib and at most 1.0 against\n"
                "wuffs, BMP and PCX at most 0.1 against ImageMagick); CPU time is the fairer figure on a busy\n"
                "machine:\n");
#ifndef TAVRIC_WUFFS
    std::printf("  (no wuffs: its single-file release was not found when this was built; the CMake cache\n"
                "   variable TAVRIC_WUFFS_SOURCE names it)\n");
#endif
    std::printf("  %-22s   %-24s %8s %8s\n", "ours", "theirs", "real", "cpu");
    // The player is compared with wuffs because both end with a BGRA canvas. The stream decode is
    // compared with giflib's index rasters.
    const char* pairs[][2] = {{"BM_Gif1000_Ours", "BM_Gif1000_Giflib"},
                              {"BM_Anim300_Ours", "BM_Anim300_Giflib"},
                              {"BM_Anim300_OursPlayer", "BM_Anim300_Giflib"},
                              {"BM_Gif1000_OursPlayer", "BM_Gif1000_Wuffs"},
                              {"BM_Anim300_OursPlayer", "BM_Anim300_Wuffs"},
                              {"BM_Gif1000_Ours", "BM_Gif1000_ImageMagick"},
                              {"BM_Bmp800_Ours", "BM_Bmp800_ImageMagick"},
                              {"BM_Pcx800_Ours", "BM_Pcx800_ImageMagick"}};
    for (const auto& pair : pairs) {
      auto ours = times_.find(pair[0]), theirs = times_.find(pair[1]);
      // A pair is skipped when either side did not run, for example wuffs not built or a filter
      // set, or when their time is zero, which would divide by zero.
      if (ours == times_.end() || theirs == times_.end() || theirs->second.real <= 0 || theirs->second.cpu <= 0)
        continue;
      std::printf("  %-22s / %-24s %8.3f %8.3f\n", pair[0], pair[1], ours->second.real / theirs->second.real,
                  ours->second.cpu / theirs->second.cpu);
    }
  }

 private:
  struct Times {
    double real, cpu;
  };
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string problem;
  // A disagreement stops the program with status 1 before any timing. This check also generates
  // the files and starts ImageMagick outside the timed loops.
  if (!CheckDecoders(&problem)) {
    std::fprintf(stderr, "pictures_bench: decoders disagree on the %s\n", problem.c_str());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The reporter has collected every run by now, so the ratios print after the whole benchmark
  // output.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
