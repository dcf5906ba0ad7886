// What the picture box costs: assigning and painting a JPEG against decoding it alone, and the CPU share of a
// playing GIF animation and of an idle box. Run with QT_QPA_PLATFORM=offscreen, or under Xvfb.
//
// Goals: assigning an 800 x 600 JPEG to the box and painting it once costs at
// most 1.2x decoding that JPEG alone; a 20-frame 300 x 300 GIF at 100 ms per
// frame costs at most 1.2x the CPU of a QMovie playing it in a QLabel of the
// box's size (a program of its own, bench/reference/qmovie_player.cpp, run
// beside for the same 10 s); an idle box showing a still picture uses no CPU.
// The box is the catalogue's: 376 x 254, one-pixel border, display mode 2,
// animate 1.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pictures/gif_animation.h"
#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/runtime_state.h"
#include "window/template_builder.h"
#include "window/template_section.h"
#include "window/unit_type_numbers.h"
#include "window/units.h"
#include "window/window.h"

namespace {

using pictures::testing::Bytes;

constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000, BoxId = 0x1601001A;

// A program of one window holding the catalogue's picture box.
class BoxProgram {
 public:
  BoxProgram() {
    window::WindowDescription w;
    w.id = MainId;
    w.units = {window::DescribeUnit("", window::TypeWindow, OwnId, 40, 40, 420, 320, window::FlagVisible, "bench"),
               window::DescribeUnit("图片框1", window::TypePicBox, BoxId, 10, 10, 376, 254, window::FlagVisible)};
    w.units[1].properties = {window::WordSetting(window::prop::PicBorder, 5),
                             window::WordSetting(window::prop::PicBackColour, 0xFF000000u),
                             window::WordSetting(window::prop::PicDisplayMode, 2),
                             window::WordSetting(window::prop::PicAnimate, 1)};
    window::TemplateSection section;
    section.windows.push_back(window::BuildTemplateWindow(w));
    section_ = window::WriteTemplateSection(section);
    window::ResetRuntimeForTesting();
    descriptor_.marker = window::DescriptorMarker;
    descriptor_.codeBase = handlers_;
    descriptor_.handlerCount = 1;
    descriptor_.templateSection = section_.data();
    descriptor_.templateSize = static_cast<uint32_t>(section_.size());
    descriptor_.libraryCount = 4;
    descriptor_.libraries = libraries_;
    window::InitRuntime(&descriptor_);
    window::LoadWindow(MainId);
    window::ProcessWaitingMessages();
    platform::ProcessToolkitEvents();
  }
  ~BoxProgram() { window::UnloadAllWindows(); }

  platform::Hwnd Box() const { return window::UnitHandle(MainId, BoxId); }
  void Assign(const void* byteSet) {
    window::SetUnitProperty(MainId, BoxId, window::prop::PicPicture, -1, runtime::ValueRecord::BytesValue(byteSet));
  }
  int AnimationState() const {
    auto* box = dynamic_cast<window::PicBox*>(window::UnitFromHandle(Box()));
    return box ? box->AnimationState() : -1;
  }

 private:
  std::string section_;
  window::Handler handlers_[1] = {};
  window::ApplicationImageDescriptor descriptor_{};
  const window::LibraryRecord* libraries_[4] = {window::CoreLibrary(), window::ExtendedUiLibrary(),
                                                window::ExtendedFunctionLibrary(),
                                                window::ApplicationInterfaceLibrary()};
};

// Photo-like colour: smooth shapes with some noise.
std::vector<uint8_t> PhotoSamples(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out;
  out.reserve(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        const double v = 128 + 60 * std::sin((x + 40 * c) / 37.0) * std::cos(y / (23.0 + c)) +
                         50 * std::sin((x + y) / 91.0);
        out.push_back(uint8_t(std::clamp(int(v) + int(random() % 9) - 4, 0, 255)));
      }
  return out;
}

const Bytes& Jpeg800() {
  static const Bytes file = pictures::testing::EncodeJpeg(800, 600, 3, PhotoSamples(800, 600, 7), 90);
  return file;
}

// 20 frames of 300 x 300, 100 ms each, every frame a new full picture.
const Bytes& Animation300() {
  static const Bytes file = [] {
    std::vector<pictures::testing::Rgb> table;
    for (int i = 0; i < 256; ++i) table.push_back({uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)});
    std::vector<pictures::testing::GifFrame> frames(20);
    for (int k = 0; k < 20; ++k) {
      auto& f = frames[k];
      f.width = f.height = 300;
      f.delay = 10;
      f.pixels.resize(300 * 300);
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
          f.pixels[size_t(y) * 300 + x] =
              uint8_t(128 + 60 * std::sin((x + 15 * k) / 37.0) * std::cos(y / 23.0) + 50 * std::sin((x + y) / 91.0));
    }
    return pictures::testing::BuildGif(300, 300, table, frames);
  }();
  return file;
}

void BM_DecodeJpeg800(benchmark::State& state) {
  const Bytes& file = Jpeg800();
  for (auto _ : state) benchmark::DoNotOptimize(pictures::DecodePicture(file.data(), file.size()));
}
BENCHMARK(BM_DecodeJpeg800)->Unit(benchmark::kMillisecond);

// The shrink alone: the decoded 800 x 600 photograph averaged into the box's 336 x 252.
void BM_ShrinkJpeg800IntoBox(benchmark::State& state) {
  const Bytes& file = Jpeg800();
  auto decoded = pictures::DecodePicture(file.data(), file.size());
  auto target = platform::Bitmap::Create(374, 252, 0);
  const pictures::Placement place = pictures::PlacePicture(2, 374, 252, decoded->width, decoded->height);
  for (auto _ : state) {
    pictures::DrawShrunk(*target, *decoded, place.x, place.y, place.width, place.height);
    benchmark::DoNotOptimize(target->Row(0));
  }
}
BENCHMARK(BM_ShrinkJpeg800IntoBox)->Unit(benchmark::kMillisecond);

// The picture property written (detect, decode, keep) and the box painted once
// (prepare, fit into the box, copy to the window).
void BM_AssignAndPaintJpeg800(benchmark::State& state) {
  BoxProgram program;
  const Bytes& file = Jpeg800();
  void* byteSet = runtime::NewByteSet(file.data(), file.size());
  for (auto _ : state) {
    program.Assign(byteSet);
    platform::UpdateWindow(program.Box());
  }
  runtime::RuntimeFree(byteSet);
}
BENCHMARK(BM_AssignAndPaintJpeg800)->Unit(benchmark::kMillisecond);

// Runs the program's message loop for `seconds`; the process's CPU time over
// that time as a share of one CPU, in percent.
double CpuShareWhileRunning(platform::Hwnd hwnd, int seconds) {
  constexpr uintptr_t EndTimer = 0x4242;
  platform::SetTimer(hwnd, EndTimer, uint32_t(seconds) * 1000);
  const std::clock_t cpuBefore = std::clock();
  const auto wallBefore = std::chrono::steady_clock::now();
  platform::Message m;
  while (platform::GetMessage(&m)) {
    if (m.message == platform::WmTimer && m.wParam == EndTimer) break;
    platform::TranslateMessage(&m);
    platform::DispatchMessage(&m);
  }
  platform::KillTimer(hwnd, EndTimer);
  const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  return 100.0 * cpu / wall;
}

void BM_PlayingGifCpuShare(benchmark::State& state) {
  BoxProgram program;
  const Bytes& file = Animation300();
  void* byteSet = runtime::NewByteSet(file.data(), file.size());
  program.Assign(byteSet);
  runtime::RuntimeFree(byteSet);
  for (auto _ : state) {
    const double share = CpuShareWhileRunning(program.Box(), 10);
    state.SetIterationTime(10);
    state.counters["cpu_percent"] = share;
  }
  state.counters["playing"] = program.AnimationState() == pictures::GifAnimation::Playing;
}
BENCHMARK(BM_PlayingGifCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same GIF played by the QMovie program for the same time, its CPU share.
void BM_PlayingGifQMovieCpuShare(benchmark::State& state) {
  const std::string path = "/tmp/picture_box_bench_" + std::to_string(getpid()) + ".gif";
  const Bytes& file = Animation300();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    constexpr int Seconds = 10;
    const std::string command = std::string(QMOVIE_PLAYER) + " " + path + " 374 252 " + std::to_string(Seconds);
    // Its CPU time and wall time while playing, without its start-up.
    double cpu = -1, wall = 0;
    if (FILE* child = popen(command.c_str(), "r")) {
      if (std::fscanf(child, "%lf %lf", &cpu, &wall) != 2) cpu = -1;
      if (pclose(child) != 0) cpu = -1;
    }
    if (cpu < 0 || wall <= 0) state.SkipWithError("the QMovie program did not play");
    state.SetIterationTime(Seconds);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_PlayingGifQMovieCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleStillPictureCpuShare(benchmark::State& state) {
  BoxProgram program;
  const Bytes& file = Jpeg800();
  void* byteSet = runtime::NewByteSet(file.data(), file.size());
  program.Assign(byteSet);
  runtime::RuntimeFree(byteSet);
  for (auto _ : state) {
    const double share = CpuShareWhileRunning(program.Box(), 10);
    state.SetIterationTime(10);
    state.counters["cpu_percent"] = share;
  }
  state.counters["workers"] = pictures::GifAnimation::LiveWorkers();
}
BENCHMARK(BM_IdleStillPictureCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Keeps each benchmark's CPU time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median) times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      if ((single || median) && run.counters.count("cpu_percent"))
        shares_[run.run_name.function_name] = run.counters.at("cpu_percent");
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto ours = times_.find("BM_AssignAndPaintJpeg800"), decode = times_.find("BM_DecodeJpeg800");
    if (ours != times_.end() && decode != times_.end() && decode->second.real > 0 && decode->second.cpu > 0)
      std::printf("\nAssign and paint / decode alone (goal at most 1.2): real %.3f, cpu %.3f\n",
                  ours->second.real / decode->second.real, ours->second.cpu / decode->second.cpu);
    auto playing = shares_.find("BM_PlayingGifCpuShare"), movie = shares_.find("BM_PlayingGifQMovieCpuShare");
    if (playing != shares_.end() && movie != shares_.end() && movie->second > 0)
      std::printf("Playing GIF, CPU share / QMovie's (goal at most 1.2): %.2f%% / %.2f%% = %.3f\n", playing->second,
                  movie->second, playing->second / movie->second);
  }

 private:
  struct Times {
    double real, cpu;
  };
  std::map<std::string, Times> times_;
  std::map<std::string, double> shares_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
