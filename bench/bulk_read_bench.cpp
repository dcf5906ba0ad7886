// Reading every record of a 100,000-record database (integer, integer, text
// 20, text 200, logic), plain and encrypted: the bulk reader, the per-record
// path (go to the record, read each field) and SQLite's C API reading the
// same rows from a table of its own. The ratios of the medians are printed
// at the end. SQLite is linked into this benchmark only.
// bench-links: sqlite3
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "database/bulk_reader.h"
#include "database/database.h"
#include "database/database_format.h"
#include "database/page_cipher.h"
#include "platform/little_endian.h"

namespace {

// The one row count shared by the engine file, the SQLite table, the items-per-second figure and
// the printed summary, so the three readers always cover the same rows.
constexpr int Records = 100000;
constexpr const char* Password = "Peq9Cu4Rn9Qier1Be";

// The static lambda runs once per process, so every store lands in one folder. The steady-clock
// count in the name keeps two runs at the same time from sharing files. main removes the folder at
// the end.
std::string Folder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavric-bulk-read-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

// Any failed setup step prints its name and ends the process with status 1, rather than timing a
// store that was only half built.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
  }
}

// The values of row i, the same in every store.
struct Row {
  int32_t number;
  int32_t category;
  std::string file;         // at most 20 bytes
  std::string description;  // at most 200 bytes
  bool common;
};

// RowAt depends only on i, so the engine file and the SQLite table hold equal values. For i = 6:
// number 7, category 6, "picture-7.jpg", the fixed text plus 6 'x', common false. The longest
// values fit their widths: "picture-100000.jpg" is 18 bytes, and the description is at most 67 + 6
// + 119 = 192 bytes.
Row RowAt(int i) {
  Row row;
  row.number = i + 1;
  row.category = i % 7;
  row.file = "picture-" + std::to_string(i + 1) + ".jpg";
  row.description = "a reaction picture with a short description for the search, number " + std::to_string(i + 1);
  row.description.append(static_cast<size_t>(i % 120), 'x');
  row.common = i % 5 == 0;
  return row;
}

const std::vector<database::NewField>& Fields() {
  // The field order fixes the value indices used by every reader: 0 and 1 are integers, 2 and 3
  // are texts, and 4 is the logic byte.
  static const std::vector<database::NewField> fields = {{"number", database::FieldInt, 0},
                                                         {"category", database::FieldInt, 0},
                                                         {"file", database::FieldText, 20},
                                                         {"description", database::FieldText, 200},
                                                         {"common", database::FieldBool, 0}};
  return fields;
}

// A new database of Records rows: the engine creates it, the records are
// laid out as the engine writes them (ID, then the fields at 4, 8, 12, 32,
// 232) and encrypted with the file's page cipher.
std::string MakeDatabase(const std::string& name, const std::string& password) {
  using namespace database::database_format;
  const std::string file = Folder() + "/" + name;
  Check(database::Create(file, Fields(), password) == database::Ok, "create");
  // The freshly created file holds only the header and the field table, with no records, so its
  // size is where the first record starts.
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::unique_ptr<database::PageCipher> cipher;
  if (!password.empty()) {
    cipher = std::make_unique<database::PageCipher>(password);
    // Transform from position 0 over the whole buffer decodes it here. The same call at the end
    // encodes it again after the edits.
    cipher->Transform(0, bytes.data(), bytes.size());
  }
  constexpr size_t RecordLength = 4 + 4 + 4 + 20 + 200 + 1;
  // Stops if the engine's record length is not 4 + 4 + 4 + 20 + 200 + 1 = 233, since the offsets
  // written below are fixed to that layout.
  Check(platform::ReadI32(bytes.data() + RecordLengthOffset) == RecordLength, "record length");
  const size_t dataStart = bytes.size();
  // The zero fill pads every text shorter than its width with zero bytes.
  bytes.resize(dataStart + RecordLength * Records, 0);
  for (int i = 0; i < Records; ++i) {
    const Row row = RowAt(i);
    uint8_t* record = bytes.data() + dataStart + RecordLength * static_cast<size_t>(i);
    // IDs run from 1 to Records, so the next ID written below is Records + 1.
    platform::WriteI32(record, i + 1);
    platform::WriteI32(record + 4, row.number);
    platform::WriteI32(record + 8, row.category);
    std::memcpy(record + 12, row.file.data(), row.file.size());
    std::memcpy(record + 32, row.description.data(), row.description.size());
    record[232] = row.common;
  }
  platform::WriteI32(bytes.data() + RecordCountOffset, Records);
  platform::WriteI32(bytes.data() + NextRecordIdOffset, Records + 1);
  // Encodes again only when a cipher was made, so the plain file is written out as plain bytes.
  if (cipher) cipher->Transform(0, bytes.data(), bytes.size());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// The two statics build both files on the first call, whichever variant is asked for. CloseAll
// leaves a single open database. The returned reference is only used until the next CloseAll.
database::Database& OpenDatabase(bool encrypted) {
  static const std::string plain = MakeDatabase("plain.kdb", "");
  static const std::string secret = MakeDatabase("encrypted.kdb", Password);
  database::CloseAll();
  database::OpenOptions options;
  options.name = encrypted ? secret : plain;
  options.password = encrypted ? Password : "";
  options.readOnly = true;
  Check(database::Open(options) == database::Ok, "open");
  return *database::CurrentDatabase();
}

// What every reader hands on per row: the five values in buffers of their own.
struct Values {
  // The three readers fold their values into these two numbers the same way. DoNotOptimize then
  // keeps the reads from being dropped.
  int64_t sum = 0;
  size_t textBytes = 0;
};

void BM_BulkRead(benchmark::State& state) {
  database::Database& db = OpenDatabase(state.range(0) != 0);
  for (auto _ : state) {
    Values values;
    // The visitor reads the integers from values 0 and 1, adds the logic byte as 0 or 1, and
    // counts the text bytes.
    const int code = database::ScanRecords(db, {}, [&](const database::ScannedRecord& record) {
      values.sum += platform::ReadI32(record.values[0].data()) + platform::ReadI32(record.values[1].data()) +
                    record.values[4][0];
      values.textBytes += record.values[2].size() + record.values[3].size();
      return true;
    });
    if (code != database::Ok) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(values);
  }
  database::CloseAll();
  // Counting Records items per iteration makes the report show rows per second.
  state.SetItemsProcessed(state.iterations() * Records);
  state.SetLabel(state.range(0) ? "encrypted" : "plain");
}
BENCHMARK(BM_BulkRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PerRecordRead(benchmark::State& state) {
  database::Database& db = OpenDatabase(state.range(0) != 0);
  // The five buffers live outside the loop, so ReadField can reuse their storage on every row.
  std::vector<uint8_t> value[5];
  for (auto _ : state) {
    Values values;
    int32_t count = 0;
    // The count is read inside the timed loop, as a caller would read it. Records are reached by
    // index, starting at 0.
    database::RecordCount(db, &count);
    for (int32_t i = 0; i < count; ++i) {
      database::GoTo(db, i);
      for (int field = 0; field < 5; ++field) database::ReadField(db, field, &value[field]);
      values.sum += platform::ReadI32(value[0].data()) + platform::ReadI32(value[1].data()) + value[4][0];
      values.textBytes += value[2].size() + value[3].size();
    }
    benchmark::DoNotOptimize(values);
  }
  database::CloseAll();
  state.SetItemsProcessed(state.iterations() * Records);
  state.SetLabel(state.range(0) ? "encrypted" : "plain");
}
BENCHMARK(BM_PerRecordRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

sqlite3* SqliteDatabase() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    Check(sqlite3_open((Folder() + "/rows.sqlite").c_str(), &opened) == SQLITE_OK, "sqlite open");
    // BEGIN here and COMMIT after the loop put all the inserts in one transaction.
    Check(sqlite3_exec(opened, "CREATE TABLE t(a INTEGER, b INTEGER, c TEXT, d TEXT, e INTEGER); BEGIN", nullptr,
                       nullptr, nullptr) == SQLITE_OK,
          "sqlite create");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(opened, "INSERT INTO t VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK,
          "sqlite prepare");
    for (int i = 0; i < Records; ++i) {
      const Row row = RowAt(i);
      sqlite3_bind_int(insert, 1, row.number);
      sqlite3_bind_int(insert, 2, row.category);
      // SQLITE_TRANSIENT makes SQLite copy the text, since row is destroyed at the end of each
      // pass.
      sqlite3_bind_text(insert, 3, row.file.data(), static_cast<int>(row.file.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, row.description.data(), static_cast<int>(row.description.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 5, row.common);
      Check(sqlite3_step(insert) == SQLITE_DONE, "sqlite insert");
      // Resetting lets the one prepared statement be bound and stepped again for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(opened, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "sqlite commit");
    return opened;
  }();
  return db;
}

// The rows through the C API, each value copied into a buffer as the bulk
// reader's visitor gets it.
void BM_SqliteRead(benchmark::State& state) {
  sqlite3* db = SqliteDatabase();
  std::vector<uint8_t> value[5];
  for (auto _ : state) {
    Values values;
    sqlite3_stmt* select = nullptr;
    // The statement is prepared and finalized inside the loop, so the query's preparation is part
    // of each timed pass.
    Check(sqlite3_prepare_v2(db, "SELECT a, b, c, d, e FROM t", -1, &select, nullptr) == SQLITE_OK, "sqlite select");
    while (sqlite3_step(select) == SQLITE_ROW) {
      for (int column = 0; column < 5; ++column) {
        // Columns c and d are copied as text bytes. The integer columns are stored as 4-byte
        // values, so the same sum code as the other readers applies.
        if (column == 2 || column == 3) {
          const auto* text = sqlite3_column_text(select, column);
          value[column].assign(text, text + sqlite3_column_bytes(select, column));
        } else {
          const int32_t number = sqlite3_column_int(select, column);
          value[column].resize(4);
          std::memcpy(value[column].data(), &number, 4);
        }
      }
      values.sum += platform::ReadI32(value[0].data()) + platform::ReadI32(value[1].data()) + value[4][0];
      values.textBytes += value[2].size() + value[3].size();
    }
    sqlite3_finalize(select);
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMillisecond);

// Keeps the real and the CPU time of every run, for the ratios of the
// medians (the CPU time too, since on a shared machine the real time also
// counts the waits for a processor).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The key is the function name plus "/" and the argument, for example "BM_BulkRead/1". main
      // asks for medians by these keys.
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      // Only per-repetition runs are kept. Aggregate rows such as mean or median would otherwise
      // count as extra samples.
      if (run.run_type == Run::RT_Iteration) {
        real_[name].push_back(run.GetAdjustedRealTime());
        cpu_[name].push_back(run.GetAdjustedCPUTime());
      }
    }
    // The usual console table is still printed.
    ConsoleReporter::ReportRuns(runs);
  }
  // Looking up a name that never ran creates an empty entry, and MedianOf then gives 0. main reads
  // 0 as "not run".
  Times Median(const std::string& name) { return {MedianOf(real_[name]), MedianOf(cpu_[name])}; }

 private:
  static double MedianOf(std::vector<double>& times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper middle value. For four sorted times it takes index
    // 2.
    return times[times.size() / 2];
  }
  std::map<std::string, std::vector<double>> real_;
  std::map<std::string, std::vector<double>> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The SQLite median has no argument and is shared by the plain and encrypted lines.
  const RatioReporter::Times sqlite = reporter.Median("BM_SqliteRead");
  for (const char* kind : {"plain", "encrypted"}) {
    const std::string arg = std::strcmp(kind, "plain") == 0 ? "/0" : "/1";
    const RatioReporter::Times bulk = reporter.Median("BM_BulkRead" + arg);
    const RatioReporter::Times single = reporter.Median("BM_PerRecordRead" + arg);
    // Each line is printed only when both benchmarks ran. This also keeps the division from using
    // a zero median when a filter skipped one of them.
    if (bulk.real > 0 && sqlite.real > 0) {
      std::printf("%d records, %s: bulk %.1f ms (CPU %.1f), SQLite %.1f ms (CPU %.1f): bulk / SQLite = %.2f "
                  "(CPU %.2f; goal: at most 2)\n",
                  Records, kind, bulk.real, bulk.cpu, sqlite.real, sqlite.cpu, bulk.real / sqlite.real,
                  bulk.cpu / sqlite.cpu);
    }
    if (bulk.real > 0 && single.real > 0) {
      std::printf("%d records, %s: per-record %.1f ms (CPU %.1f): per-record / bulk = %.1f (CPU %.1f)\n", Records,
                  kind, single.real, single.cpu, single.real / bulk.real, single.cpu / bulk.cpu);
    }
  }
  // The engine files are closed before their folder is removed.
  database::CloseAll();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing at exit.
  std::filesystem::remove_all(Folder(), ignored);
  benchmark::Shutdown();
  return 0;
}
