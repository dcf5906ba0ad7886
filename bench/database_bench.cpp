// Database benchmarks. The catalogue's start-up workload on an encrypted
// data.kdb of 999 records (open, record count, then for each record go to it
// and read fields 1 to 5) runs through the commands, and beside it the same
// sequence of lock, read and unlock calls on the file without any decryption;
// the ratio of the two is printed at the end. Also: appending 999 records,
// rewriting a 1200-byte memo and shrinking a long memo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_fields.h"
#include "database/database_commands.h"
#include "database/database.h"
#include "database/database_format.h"
#include "platform/file.h"
#include "platform/little_endian.h"
#include "runtime/runtime.h"

namespace {

using runtime::ValueRecord;
constexpr int Records = 999;
constexpr const char* Password = "Pel1Vo2Ka3Mirn4Tu";

std::string Folder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavric-database-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

void Check(int code, const char* what) {
  if (code != database::Ok) {
    std::fprintf(stderr, "%s failed: %d\n", what, code);
    std::exit(1);
  }
}

void WriteText(database::Database& db, int field, const std::string& text) {
  Check(database::WriteField(db, field, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1), "write");
}

// Appends `count` catalogue records as the import does.
void AppendCatalogueRecords(database::Database& db, int count) {
  const std::string description = "一张很有意思的表情图片，配上了简短的说明文字以便搜索";
  for (int i = 1; i <= count; ++i) {
    Check(database::AddRecord(db), "add");
    WriteText(db, 0, std::to_string(i));
    WriteText(db, 1, std::to_string(i) + ".jpg");
    WriteText(db, 2, std::to_string(i % 7));
    WriteText(db, 3, description + std::to_string(i));
    const uint8_t common = i % 5 == 0;
    Check(database::WriteField(db, 4, &common, 1), "write");
  }
}

std::string Catalogue() {
  static const std::string path = [] {
    const std::string file = Folder() + "/data.kdb";
    Check(database::Create(file, catalogue::CatalogueFields(), Password), "create");
    database::OpenOptions options;
    options.name = file;
    options.password = Password;
    Check(database::Open(options), "open");
    AppendCatalogueRecords(*database::CurrentDatabase(), Records);
    database::CloseAll();
    return file;
  }();
  return path;
}

void BM_CatalogueStartup(benchmark::State& state) {
  const std::string file = Catalogue();
  for (auto _ : state) {
    ValueRecord open[6];
    open[0] = ValueRecord::TextValue(file.c_str());
    open[5] = ValueRecord::TextValue(Password);
    ValueRecord result;
    database::commands::OpenDatabase(&result, 6, open);
    if (result.low != 1) state.SkipWithError("open failed");
    result = ValueRecord();
    database::commands::GetRecordCount(&result, 0, nullptr);
    const int count = result.Int();
    for (int i = 1; i <= count; ++i) {
      ValueRecord number = ValueRecord::Integer(i);
      result = ValueRecord();
      database::commands::GoToRecord(&result, 1, &number);
      for (int field = 1; field <= 5; ++field) {
        ValueRecord designator = ValueRecord::Integer(field);
        result = ValueRecord();
        database::commands::ReadField(&result, 1, &designator);
        if (result.tag == runtime::TagText) runtime::RuntimeFree(result.Pointer());
        benchmark::DoNotOptimize(result);
      }
    }
    database::CloseAll();
  }
  state.SetItemsProcessed(state.iterations() * Records * 5);
}
BENCHMARK(BM_CatalogueStartup)->Unit(benchmark::kMillisecond);

// The same file calls without the engine and without decryption: open, the
// whole-file lock around reading the header, field count and field table,
// the record count under the header byte lock, and per record the record
// count again (as going to a record reads it) and each field's bytes under
// the record's byte lock.
void BM_CatalogueStartupPlainCalls(benchmark::State& state) {
  using namespace database::database_format;
  const std::string file = Catalogue();
  const std::vector<database::NewField> fields = catalogue::CatalogueFields();
  std::vector<int32_t> offsets;
  std::vector<int32_t> widths;
  int32_t offset = 4;
  for (const database::NewField& field : fields) {
    database::FieldDefinition definition;
    definition.type = field.type;
    definition.textWidth = field.textWidth;
    offsets.push_back(offset);
    widths.push_back(definition.StorageWidth());
    offset += definition.StorageWidth();
  }
  const int64_t recordLength = offset;
  const int64_t dataStart = static_cast<int64_t>(FieldTableOffset + fields.size() * FieldDefinitionSize);
  uint8_t buffer[4096];
  for (auto _ : state) {
    platform::FileFailure failure;
    size_t done = 0;
    auto opened = platform::File::Open(file, platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
    platform::File& f = *opened;
    f.Lock(0, CheckLockLength, &failure);
    f.ReadAt(0, buffer, HeaderSize, &done, &failure);
    f.ReadAt(FieldCountOffset, buffer, 4, &done, &failure);
    f.ReadAt(FieldTableOffset, buffer, fields.size() * FieldDefinitionSize, &done, &failure);
    uint64_t length = 0;
    f.Length(&length, &failure);
    f.Unlock(0, CheckLockLength, &failure);
    auto recordCount = [&] {
      f.Lock(HeaderLockPosition, 1, &failure);
      f.ReadAt(RecordCountOffset, buffer, 8, &done, &failure);
      f.Unlock(HeaderLockPosition, 1, &failure);
      return platform::ReadI32(buffer);
    };
    // The file is encrypted and nothing here decrypts: the count is known.
    benchmark::DoNotOptimize(recordCount());
    for (int32_t i = 0; i < Records; ++i) {
      recordCount();
      const uint64_t record = static_cast<uint64_t>(dataStart + i * recordLength);
      for (size_t field = 0; field < fields.size(); ++field) {
        f.Lock(record, 1, &failure);
        f.ReadAt(record + static_cast<uint64_t>(offsets[field]), buffer, static_cast<size_t>(widths[field]), &done, &failure);
        f.Unlock(record, 1, &failure);
        benchmark::DoNotOptimize(buffer);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * Records * 5);
}
BENCHMARK(BM_CatalogueStartupPlainCalls)->Unit(benchmark::kMillisecond);

void BM_Append999Records(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = Folder() + "/append" + std::to_string(run++) + ".kdb";
    Check(database::Create(file, catalogue::CatalogueFields(), Password), "create");
    database::OpenOptions options;
    options.name = file;
    options.password = Password;
    Check(database::Open(options), "open");
    state.ResumeTiming();
    AppendCatalogueRecords(*database::CurrentDatabase(), Records);
    state.PauseTiming();
    database::CloseAll();
    platform::DeleteFile(file);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_Append999Records)->Unit(benchmark::kMillisecond);

void BM_RewriteMemo1200(benchmark::State& state) {
  const std::string file = Folder() + "/memo.kdb";
  // Google Benchmark calls this once per trial run: start from a new file each time.
  platform::DeleteFile(file);
  platform::DeleteFile(Folder() + "/memo.kdt");
  Check(database::Create(file, {{"memo", database::FieldMemo, 0}}, Password), "create");
  database::OpenOptions options;
  options.name = file;
  options.password = Password;
  Check(database::Open(options), "open");
  database::Database& db = *database::CurrentDatabase();
  Check(database::AddRecord(db), "add");
  std::string memo(1200, 'a');
  for (auto _ : state) {
    memo[0] = static_cast<char>('a' + state.iterations() % 26);
    WriteText(db, 0, memo);
  }
  database::CloseAll();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RewriteMemo1200);

// Shrinking a long memo to one byte frees all its blocks but the first; the
// time should grow with the memo's length, not with its square.
void BM_ShrinkLongMemo(benchmark::State& state) {
  const std::string file = Folder() + "/long.kdb";
  platform::DeleteFile(file);
  platform::DeleteFile(Folder() + "/long.kdt");
  Check(database::Create(file, {{"memo", database::FieldMemo, 0}}, ""), "create");
  database::OpenOptions options;
  options.name = file;
  Check(database::Open(options), "open");
  database::Database& db = *database::CurrentDatabase();
  Check(database::AddRecord(db), "add");
  const std::string memo(static_cast<size_t>(state.range(0)) << 20, 'm');
  for (auto _ : state) {
    state.PauseTiming();
    WriteText(db, 0, memo);
    state.ResumeTiming();
    WriteText(db, 0, "s");
  }
  database::CloseAll();
  state.SetLabel(std::to_string(state.range(0)) + " MB to 1 byte");
}
BENCHMARK(BM_ShrinkLongMemo)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(2);

// Keeps the real time per iteration of every run (every repetition), for the
// ratio of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& name) {
    if (medians_.count(name)) return medians_[name];
    std::vector<double>& times = times_[name];
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engine = reporter.Median("BM_CatalogueStartup");
  const double plain = reporter.Median("BM_CatalogueStartupPlainCalls");
  if (engine > 0 && plain > 0) {
    std::printf("catalogue start-up: encrypted engine / plain lock-read-unlock calls = %.2f (goal: at most 1.5)\n",
                engine / plain);
  }
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  benchmark::Shutdown();
  return 0;
}
