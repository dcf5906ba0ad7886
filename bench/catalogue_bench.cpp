// The catalogue's speed and memory: start-up with 999 records and files against an empty catalogue, one
// search keystroke against inserting the rows alone, one picture step against decoding its JPEG alone,
// and the resident memory with 999 records loaded and an animated GIF playing.
// Run with QT_QPA_PLATFORM=offscreen, or under Xvfb for the cost of a real display connection.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/app_state.h"
#include "catalogue/browsing.h"
#include "catalogue/catalogue_program.h"
#include "catalogue/catalogue_test_support.h"
#include "catalogue/main_window.h"
#include "catalogue/search.h"
#include "catalogue/unit_access.h"
#include "database/database.h"
#include "pictures/pictures.h"
#include "platform/gbk.h"
#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace {

namespace fs = std::filesystem;
using namespace catalogue::unit;
using catalogue::MainUnit;

constexpr int FullCount = 999;

// The program directory of the process (the runtime records it once) and the
// two catalogues that take turns in it.
platform::testing::TestDirectory& Root() {
  static platform::testing::TestDirectory root;
  return root;
}
fs::path ProgramFolder() { return fs::path(Root().Native()) / "program"; }
const bool programPathSet = [] {
  platform::SetProgramPathForTesting(Root().Gbk() + "/program/tavric");
  return true;
}();

pictures::testing::Bytes Jpeg800x600() {
  std::vector<uint8_t> samples(800 * 600 * 3);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &samples[(size_t(y) * 800 + x) * 3];
      p[0] = uint8_t(x * 255 / 800), p[1] = uint8_t(y * 255 / 600), p[2] = uint8_t((x ^ y) & 0xFF);
    }
  }
  return pictures::testing::EncodeJpeg(800, 600, 3, samples, 90);
}

const pictures::testing::Bytes& TheJpeg() {
  static const pictures::testing::Bytes jpeg = Jpeg800x600();
  return jpeg;
}

// "empty": no records, data/001.jpg. "full": 999 records, 999 files (001.jpg
// and 1.jpg to 998.jpg, all the same 800 x 600 JPEG); record 999 shows 001.jpg.
fs::path MakeVariant(const std::string& name) {
  fs::path folder = fs::path(Root().Native()) / name;
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder / "data");
  catalogue::testing::WriteFile(folder / "data" / "001.jpg", TheJpeg());
  std::vector<catalogue::testing::Record> records;
  if (name == "full") {
    for (int n = 1; n <= FullCount; ++n) {
      std::string file = n < FullCount ? std::to_string(n) + ".jpg" : "001.jpg";
      if (n < FullCount) fs::create_hard_link(folder / "data" / "001.jpg", folder / "data" / file);
      records.push_back({file, "图片 " + std::to_string(n) + " 开心 笑脸"});
    }
  }
  catalogue::testing::WriteCatalogueDatabase(folder.string(), records);
  return folder;
}

// Puts a catalogue into the program directory.
void Install(const std::string& name) {
  fs::path variant = MakeVariant(name);
  fs::remove_all(ProgramFolder());
  fs::create_directories(ProgramFolder());
  fs::copy(variant, ProgramFolder(), fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

// From the program start routine to the first page listed and the window painted.
void StartProgram() {
  catalogue::LoadProgram();
  platform::UpdateWindow(window::WindowHandle(catalogue::MainWindowId));
  platform::ProcessToolkitEvents();
}

void StopProgram() {
  window::UnloadAllWindows();
  window::ProcessWaitingMessages();
  platform::ProcessToolkitEvents();
  database::CloseAll();
  window::ResetRuntimeForTesting();
}

void StartUp(benchmark::State& state, const std::string& variant) {
  Install(variant);
  for (auto _ : state) {
    StartProgram();
    state.PauseTiming();
    StopProgram();
    state.ResumeTiming();
  }
}
void BM_StartUpEmptyCatalogue(benchmark::State& state) { StartUp(state, "empty"); }
void BM_StartUp999Records999Files(benchmark::State& state) { StartUp(state, "full"); }
BENCHMARK(BM_StartUpEmptyCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp999Records999Files)->Unit(benchmark::kMillisecond);

// The same start-up as a whole process, as a user meets it: from the process
// start (loading the libraries, the toolkit's start-up) to the first page listed
// and the window painted, then the process ends. The process is this program
// again, started with "--start-once FOLDER" through the shell (whose own start
// is part of both figures alike).
std::string& SelfPath() {
  static std::string path;
  return path;
}

// Ends with status 0 only when the catalogue came up with the records expected.
int StartOnce(const std::string& folder, int expectedRecords) {
  platform::SetProgramPathForTesting(platform::Utf8ToGbk(folder) + "/tavric");
  StartProgram();
  const int rows = catalogue::ListItemCount(MainUnit(PictureList));
  return catalogue::App().recordCount == expectedRecords && rows == std::min(expectedRecords, 30) ? 0 : 1;
}

void ProcessStartUp(benchmark::State& state, const std::string& variant) {
  Install(variant);
  // This process's current directory was the catalogue folder that Install replaced.
  fs::current_path("/");
  const int records = variant == "full" ? FullCount : 0;
  const std::string command =
      "'" + SelfPath() + "' --start-once '" + ProgramFolder().string() + "' " + std::to_string(records);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the start-up process failed");
  }
}
void BM_ProcessStartUpEmptyCatalogue(benchmark::State& state) { ProcessStartUp(state, "empty"); }
void BM_ProcessStartUp999Records999Files(benchmark::State& state) { ProcessStartUp(state, "full"); }
BENCHMARK(BM_ProcessStartUpEmptyCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessStartUp999Records999Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the search box's content changed, every description matches.
void BM_SearchKeystroke999(benchmark::State& state) {
  Install("full");
  StartProgram();
  catalogue::SetTextProperty(MainUnit(SearchBox), "开心");
  for (auto _ : state) catalogue::SearchChanged();
  state.counters["rows"] = catalogue::ListItemCount(MainUnit(PictureList));
  StopProgram();
}
BENCHMARK(BM_SearchKeystroke999)->Unit(benchmark::kMillisecond);

// The list refill alone: 999 rows of the same texts inserted and filled.
void BM_Insert999RowsAlone(benchmark::State& state) {
  Install("full");
  StartProgram();
  const catalogue::UnitRef list = MainUnit(PictureList);
  const catalogue::AppState& app = catalogue::App();
  for (auto _ : state) {
    catalogue::ListDeleteAll(list);
    for (size_t i = 0; i < runtime::TextArrayCount(app.descriptionList); ++i) {
      int32_t row = catalogue::ListAppendRow(list);
      catalogue::ListSetItemText(list, row, 0, runtime::TextArrayAt(app.numberList, i));
      catalogue::ListSetItemText(list, row, 1, runtime::TextArrayAt(app.descriptionList, i));
    }
  }
  StopProgram();
}
BENCHMARK(BM_Insert999RowsAlone)->Unit(benchmark::kMillisecond);

// One picture step with an 800 x 600 JPEG: the record read, the file read and
// shown, the page listed and its row made current.
void BM_PictureStep(benchmark::State& state) {
  Install("full");
  StartProgram();
  for (auto _ : state) {
    if (catalogue::TextPropertyAsInteger(MainUnit(CurrentNumberLabel)) >= FullCount - 1) {
      catalogue::SetTextProperty(MainUnit(CurrentNumberLabel), "1");
    }
    catalogue::ShowNextPicture();
  }
  StopProgram();
}
BENCHMARK(BM_PictureStep)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegAlone(benchmark::State& state) {
  const pictures::testing::Bytes& jpeg = TheJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(pictures::DecodePicture(jpeg.data(), jpeg.size()));
}
BENCHMARK(BM_DecodeJpegAlone)->Unit(benchmark::kMillisecond);

// Resident memory with 999 records loaded and a 20-frame 200 x 150 GIF playing for a second.
int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

void BM_ResidentMemoryWithAnimation(benchmark::State& state) {
  Install("full");
  std::vector<pictures::testing::GifFrame> frames(20);
  std::vector<pictures::testing::Rgb> table;
  for (int k = 0; k < 256; ++k) table.push_back({uint8_t(k), uint8_t(255 - k), uint8_t(k * 7)});
  for (size_t k = 0; k < frames.size(); ++k) {
    frames[k].width = 200, frames[k].height = 150, frames[k].delay = 5;
    frames[k].pixels.resize(200 * 150);
    for (size_t p = 0; p < frames[k].pixels.size(); ++p) frames[k].pixels[p] = uint8_t(p / 200 + k * 12);
  }
  pictures::testing::Bytes gif = pictures::testing::BuildGif(200, 150, table, frames);
  void* bytes = runtime::NewByteSet(gif.data(), gif.size());
  for (auto _ : state) {
    StartProgram();
    catalogue::SetBytesProperty(MainUnit(PictureBox), window::prop::PicPicture, bytes);
    for (int k = 0; k < 100; ++k) {
      platform::ProcessToolkitEvents();
      window::ProcessWaitingMessages();
      platform::Sleep(10);
    }
    state.counters["resident_MB"] = double(ResidentKilobytes()) / 1024.0;
    state.PauseTiming();
    StopProgram();
    state.ResumeTiming();
  }
  runtime::RuntimeFree(bytes);
}
BENCHMARK(BM_ResidentMemoryWithAnimation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--start-once") return StartOnce(argv[2], std::atoi(argv[3]));
  SelfPath() = fs::canonical(argv[0]).string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
