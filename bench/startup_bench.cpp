// Start-up as a whole process, on a real display (run under Xvfb): tavric on a
// catalogue of 999 pictures against the plainest Qt 6 window program
// (bench/reference/qt_window.cpp), each started afresh for every run.
//
// Two times a run, both from the start of the process: its window mapped (the
// display server's map notice, watched on the root window), and settled: the
// last moment its main thread ran before 100 ms without running (read from
// /proc/PID/schedstat every millisecond). Medians over the runs; the ratios
// are printed after the benchmarks. Goals: mapped at most 1.15x the Qt
// window's, settled at most 1.3x.
//
// bench-links: X11
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue_test_support.h"
#include "platform/gbk.h"
#include "platform/test_directory.h"

// Xlib last: its macros (None, Bool, Status ...) would clash with other names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PictureCount = 999;
constexpr auto Quiet = std::chrono::milliseconds(100);
constexpr auto Longest = std::chrono::seconds(20);

platform::testing::TestDirectory& Root() {
  static platform::testing::TestDirectory root;
  return root;
}

// `count` records and files (001.jpg and 1.jpg to count-1.jpg, one 320 x 240
// JPEG); record `count` shows 001.jpg. With no records, data/001.jpg alone.
std::string MakeCatalogue(const std::string& name, int count) {
  {
    const fs::path dir = fs::path(Root().Native()) / name;
    fs::create_directories(dir / "data");
    std::vector<uint8_t> samples(320 * 240 * 3);
    for (size_t k = 0; k < samples.size(); ++k) samples[k] = uint8_t(k * 7 / 3);
    catalogue::testing::WriteFile(dir / "data" / "001.jpg", pictures::testing::EncodeJpeg(320, 240, 3, samples, 90));
    std::vector<catalogue::testing::Record> records;
    for (int n = 1; n <= count; ++n) {
      const std::string file = n < count ? std::to_string(n) + ".jpg" : "001.jpg";
      if (n < count) fs::create_hard_link(dir / "data" / "001.jpg", dir / "data" / file);
      records.push_back({file, platform::Utf8ToGbk("图片 " + std::to_string(n) + " 开心 笑脸")});
    }
    if (!catalogue::testing::WriteCatalogueDatabase(dir.string(), records)) return std::string();
    fs::create_directories(fs::path(Root().Native()) / "home");
    return dir.string();
  }
}

// CPU time of the process's main thread so far, in nanoseconds; -1 once it is gone.
long long MainThreadRunTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  if (!(in >> ns)) return -1;
  return ns;
}

struct Run {
  double mappedMs = -1;
  double settledMs = -1;
};

// One connection for all the runs: a server whose last client leaves resets,
// and refuses connections meanwhile.
Display* Connection() {
  static Display* display = [] {
    Display* opened = XOpenDisplay(nullptr);
    if (opened) XSelectInput(opened, DefaultRootWindow(opened), SubstructureNotifyMask);
    return opened;
  }();
  return display;
}

// Starts the program, waits for its window to be mapped and for it to settle, then ends it.
bool StartOnce(const std::vector<std::string>& arguments, Run* run) {
  Display* display = Connection();
  if (!display) return false;
  XSync(display, True);  // the notices of earlier runs are dropped
  const std::string home = (fs::path(Root().Native()) / "home").string();
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return false;
  // Mapped: the first top-level window mapped since the start (nothing else maps windows here).
  bool mapped = false;
  while (!mapped && Clock::now() - start < Longest) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        run->mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        mapped = true;
        break;
      }
    }
    if (!mapped) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Settled: the main thread's run time unchanged for the quiet time.
  long long last = MainThreadRunTime(pid);
  Clock::time_point changed = Clock::now();
  while (mapped && last >= 0 && Clock::now() - changed < Quiet && Clock::now() - start < Longest) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long long now = MainThreadRunTime(pid);
    if (now != last) changed = Clock::now();
    last = now;
  }
  if (mapped && last >= 0 && Clock::now() - changed >= Quiet)
    run->settledMs = std::chrono::duration<double, std::milli>(changed - start).count();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return run->mappedMs >= 0 && run->settledMs >= 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::map<std::string, Run> medians;

void TimeStarts(benchmark::State& state, const std::string& name, const std::vector<std::string>& arguments) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under Xvfb)");
    return;
  }
  std::vector<double> mapped, settled;
  for (auto _ : state) {
    Run run;
    if (!StartOnce(arguments, &run)) {
      state.SkipWithError("the program did not map a window and settle");
      return;
    }
    state.SetIterationTime(run.mappedMs / 1000);
    mapped.push_back(run.mappedMs);
    settled.push_back(run.settledMs);
  }
  medians[name] = Run{Median(mapped), Median(settled)};
  state.counters["mapped_ms"] = medians[name].mappedMs;
  state.counters["settled_ms"] = medians[name].settledMs;
}

void BM_StartTavric999(benchmark::State& state) {
  static const std::string folder = MakeCatalogue("full", PictureCount);
  if (folder.empty()) {
    state.SkipWithError("the catalogue could not be written");
    return;
  }
  TimeStarts(state, "tavric", {TAVRIC_PROGRAM, folder});
}
BENCHMARK(BM_StartTavric999)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same program on an empty catalogue: what the records and files add.
void BM_StartTavricEmpty(benchmark::State& state) {
  static const std::string folder = MakeCatalogue("empty", 0);
  if (folder.empty()) {
    state.SkipWithError("the catalogue could not be written");
    return;
  }
  TimeStarts(state, "tavric empty", {TAVRIC_PROGRAM, folder});
}
BENCHMARK(BM_StartTavricEmpty)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartQtWindow(benchmark::State& state) { TimeStarts(state, "qt", {QT_WINDOW_PROGRAM}); }
BENCHMARK(BM_StartQtWindow)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto ours = medians.find("tavric"), theirs = medians.find("qt");
  if (ours != medians.end() && theirs != medians.end() && theirs->second.mappedMs > 0)
    std::printf(
        "\nStart-up, tavric with %d pictures / the Qt window (medians): mapped %.1f / %.1f ms = %.2f "
        "(goal at most 1.15); settled %.1f / %.1f ms = %.2f (goal at most 1.3)\n",
        PictureCount, ours->second.mappedMs, theirs->second.mappedMs, ours->second.mappedMs / theirs->second.mappedMs,
        ours->second.settledMs, theirs->second.settledMs, ours->second.settledMs / theirs->second.settledMs);
  auto empty = medians.find("tavric empty");
  if (empty != medians.end() && theirs != medians.end() && theirs->second.mappedMs > 0)
    std::printf("  tavric on an empty catalogue / the Qt window: mapped %.2f, settled %.2f\n",
                empty->second.mappedMs / theirs->second.mappedMs, empty->second.settledMs / theirs->second.settledMs);
  benchmark::Shutdown();
  return 0;
}
