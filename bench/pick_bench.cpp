// The picker's goals: the popup shown with the focus in its search box (30 ms
// warm), the first screen of thumbnails of a 999-picture catalogue (1 s with a
// cold cache, 100 ms warm), resident memory with 999 thumbnails (80 MB), and
// the paint time of each frame while the grid scrolls from top to bottom (a
// frame within 16.7 ms keeps 60 frames a second).
// Sets QT_QPA_PLATFORM=offscreen unless a backend is chosen; the popup's
// benchmark needs an X display (xvfb-run with QT_QPA_PLATFORM=xcb).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "pick/pick_app.h"
#include "pick/pick_test_support.h"
#include "platform/qt_application.h"

namespace {

constexpr int Pictures = 999;
constexpr const char* Password = "bench";

// The catalogue: 999 JPEG pictures of 240 x 180, each of its own colour.
const pick::testing::ScratchFolder& Catalogue() {
  static pick::testing::ScratchFolder folder("bench");
  static bool made = false;
  if (made) return folder;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::EnsureApplication();
  std::vector<pick::testing::TestRecord> records;
  for (int n = 0; n < Pictures; ++n) {
    const std::string name = std::to_string(n) + ".jpg";
    pick::testing::WriteBytes(folder.Path() / "data" / name,
                              pick::testing::SolidPicture("jpg", QColor::fromHsv(n % 360, 200, 50 + n % 200), 240, 180));
    records.push_back({name, "picture " + std::to_string(n), n % 50 == 0});
  }
  made = pick::testing::AppendRecords(folder.Path(), records, Password);
  return folder;
}

pick::PickOptions Options(const QString& thumbnails) {
  pick::PickOptions options;
  options.folder = Catalogue().Q();
  options.password = Password;
  options.thumbnailRoot = thumbnails;
  options.recentPath = Catalogue().Q("recent");
  return options;
}

template <typename Condition>
bool Pump(Condition condition, int milliseconds = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!condition()) QThread::usleep(200);
  }
  return true;
}

// The rows that the grid shows on its first screen.
std::vector<int> VisibleRows(pick::PickApp& app) {
  QListView* grid = app.Popup().Grid();
  std::vector<int> rows;
  for (int row = 0; row < app.Model().rowCount(); ++row) {
    if (grid->visualRect(app.Model().index(row)).intersects(grid->viewport()->rect())) rows.push_back(row);
  }
  return rows;
}

bool AllReady(pick::PickApp& app, const std::vector<int>& rows) {
  for (int row : rows) {
    const auto state = static_cast<pick::TileState>(app.Model().index(row).data(pick::PickModel::TileStateRole).toInt());
    if (state == pick::TileState::Pending) return false;
  }
  return true;
}

bool Shown(pick::PickApp& app) {
  QWidget& popup = app.Popup();
  return popup.isVisible() && popup.windowHandle() && popup.windowHandle()->isExposed() &&
         QApplication::focusWidget() == app.Popup().SearchBox();
}

void BM_SummonPopup(benchmark::State& state) {
  Catalogue();
  if (QGuiApplication::platformName() != "xcb") {
    state.SkipWithError("the focus needs an X display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
    return;
  }
  pick::testing::ScratchFolder cache("bench-summon");
  pick::PickApp app(Options(cache.Q()));
  if (!app.Reload()) state.SkipWithError("the catalogue cannot be read");
  app.Popup().Summon(0);  // the first showing makes the native window
  Pump([&] { return Shown(app); });
  app.Popup().Dismiss();
  for (auto _ : state) {
    app.Popup().Summon(0);
    if (!Pump([&] { return Shown(app); }, 5000)) {
      state.SkipWithError("the popup did not show with the focus in its search box");
      break;
    }
    state.PauseTiming();
    app.Popup().Dismiss();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetLabel("goal: 30 ms");
}
BENCHMARK(BM_SummonPopup)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the picker's start (the catalogue read, the popup shown) to every
// thumbnail of its first screen.
void FirstScreen(benchmark::State& state, bool warm) {
  pick::testing::ScratchFolder cache(warm ? "bench-warm" : "bench-cold");
  if (warm) {
    pick::PickApp app(Options(cache.Q()));
    app.Reload();
    app.Popup().Summon(0);
    Pump([&] { return Shown(app) && AllReady(app, VisibleRows(app)); });
  }
  size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) std::filesystem::remove_all(cache.Path());
    state.ResumeTiming();
    pick::PickApp app(Options(cache.Q()));
    app.Reload();
    app.Popup().Summon(0);
    if (!Pump([&] { return Shown(app) && AllReady(app, VisibleRows(app)); })) {
      state.SkipWithError("no first screen");
      break;
    }
    tiles = VisibleRows(app).size();
    state.PauseTiming();
    app.Loader().WaitForDone();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.SetLabel(warm ? "goal: 100 ms" : "goal: 1 s");
}
void BM_FirstScreenColdCache(benchmark::State& state) { FirstScreen(state, false); }
void BM_FirstScreenWarmCache(benchmark::State& state) { FirstScreen(state, true); }
BENCHMARK(BM_FirstScreenColdCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FirstScreenWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime();

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Every tile made, then the grid scrolled from top to bottom one step of a
// mouse wheel at a time, each step painted at once: the paint time of a frame.
void BM_ScrollWholeGrid(benchmark::State& state) {
  pick::testing::ScratchFolder cache("bench-scroll");
  pick::PickApp app(Options(cache.Q()));
  app.Reload();
  app.Popup().Summon(0);
  Pump([&] { return Shown(app); });
  state.counters["resident_before_tiles_MB"] = ResidentMegabytes();
  std::vector<int> all(static_cast<size_t>(app.Model().rowCount()));
  for (size_t row = 0; row < all.size(); ++row) all[row] = static_cast<int>(row);
  for (int row : all) app.Model().index(row).data(pick::PickModel::TileStateRole);
  Pump([&] { return AllReady(app, all); });
  state.counters["resident_MB"] = ResidentMegabytes();

  QListView* grid = app.Popup().Grid();
  QScrollBar* bar = grid->verticalScrollBar();
  // Wall time per frame, and the thread's own CPU time per frame: on a busy
  // machine the wall time also counts the moments another process ran.
  auto threadMilliseconds = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  };
  double worst = 0;
  double worstCpu = 0;
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int value = bar->minimum(); value <= bar->maximum(); value += 60) {
      bar->setValue(value);
      QElapsedTimer frame;
      const double cpuStart = threadMilliseconds();
      frame.start();
      grid->viewport()->repaint();
      worstCpu = std::max(worstCpu, threadMilliseconds() - cpuStart);
      const double milliseconds = static_cast<double>(frame.nsecsElapsed()) / 1e6;
      worst = std::max(worst, milliseconds);
      total += milliseconds;
      ++frames;
    }
    bar->setValue(bar->minimum());
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_frame_cpu_ms"] = worstCpu;
  state.counters["mean_frame_ms"] = frames > 0 ? total / static_cast<double>(frames) : 0;
  state.SetLabel("goal: every frame within 16.7 ms; resident memory within 80 MB");
}
BENCHMARK(BM_ScrollWholeGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
