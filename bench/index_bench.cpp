// Cost of keeping a text index current: appending 10,000 records and
// rewriting every record's key, each beside the same work without an index.
#include <benchmark/benchmark.h>

#include <string>

#include "database/database.h"
#include "database/index/index_file.h"
#include "platform/test_directory.h"

namespace {

using namespace database;

constexpr int Records = 10000;

// A database of one text field (width 20) and an integer, optionally with a
// text index over the text field, open and current.
class BenchDatabase {
 public:
  explicit BenchDatabase(bool withIndex) {
    const std::string path = directory_.Gbk() + "/bench";
    ok_ = Create(path, {{"名称", FieldText, 20}, {"数量", FieldInt, 0}}, "") == 0;
    OpenOptions options;
    options.name = path;
    ok_ = ok_ && Open(options) == 0;
    if (ok_ && withIndex) {
      IndexCreateOptions indexOptions;
      indexOptions.pageSize = 1024;
      ok_ = CreateIndex(*CurrentDatabase(), "名称", {0}, indexOptions) == 0;
      CloseAll();
      options.indexNames = {"名称"};
      ok_ = ok_ && Open(options) == 0;
    }
  }
  ~BenchDatabase() { CloseAll(); }
  bool Ok() const { return ok_; }
  Database& Db() { return *CurrentDatabase(); }

 private:
  platform::testing::TestDirectory directory_;
  bool ok_ = false;
};

// A key that scatters the rewrites over the whole tree.
std::string KeyFor(int i) { return "名" + std::to_string((static_cast<uint32_t>(i) * 2654435761u) % 1000003u); }

void Append(benchmark::State& state, bool withIndex) {
  BenchDatabase bench(withIndex);
  if (!bench.Ok()) {
    state.SkipWithError("database setup failed");
    return;
  }
  for (auto _ : state) {
    if (AddRecord(bench.Db()) != 0) state.SkipWithError("AddRecord failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void Rewrite(benchmark::State& state, bool withIndex) {
  BenchDatabase bench(withIndex);
  for (int i = 0; i < Records && bench.Ok(); ++i) {
    if (AddRecord(bench.Db()) != 0) state.SkipWithError("AddRecord failed");
  }
  if (!bench.Ok()) {
    state.SkipWithError("database setup failed");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const std::string key = KeyFor(i);
    if (GoTo(bench.Db(), i) != 0 ||
        WriteField(bench.Db(), 0, reinterpret_cast<const uint8_t*>(key.c_str()), key.size() + 1) != 0) {
      state.SkipWithError("rewrite failed");
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AppendWithoutIndex(benchmark::State& state) { Append(state, false); }
void BM_AppendWithTextIndex(benchmark::State& state) { Append(state, true); }
void BM_RewriteWithoutIndex(benchmark::State& state) { Rewrite(state, false); }
void BM_RewriteTextKey(benchmark::State& state) { Rewrite(state, true); }

// Exactly 10,000 operations each: the cost per operation is the reported time.
BENCHMARK(BM_AppendWithoutIndex)->Iterations(Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendWithTextIndex)->Iterations(Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteWithoutIndex)->Iterations(Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteTextKey)->Iterations(Records)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
