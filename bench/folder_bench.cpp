// Folder benchmarks: a directory search of the picture folder whose names are
// stored in GBK bytes (as archives unpacked without UTF-8 names leave them),
// at 2,000, 8,000 and 20,000 names. Each name is checked against the folder's
// entries, which the search reads once, so the time grows with the count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/find.h"
#include "platform/gbk.h"
#include "platform/test_directory.h"

namespace {

void BM_SearchFolderOfGbkNames(benchmark::State& state) {
  platform::testing::TestDirectory dir;
  const std::string prefix = platform::Utf8ToGbk(reinterpret_cast<const char*>(u8"配置"));
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::ofstream(dir.Native() + "/" + prefix + std::to_string(i) + ".jpg") << "x";
  }
  const std::string pattern = dir.Gbk() + "/*.*";
  for (auto _ : state) {
    auto search = platform::DirectorySearch::Start(pattern);
    size_t count = 0;
    for (platform::FoundEntry entry; search && search->Next(&entry);) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchFolderOfGbkNames)->Arg(2000)->Arg(8000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
