// Category file benchmarks: adding a category to a 配置.ini of 10,000
// categories, which reads the file, checks it and writes it once.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "catalogue/category_file.h"
#include "platform/test_directory.h"

namespace {

void BM_AddCategoryTo10000(benchmark::State& state) {
  platform::testing::TestDirectory dir;
  const std::string file = dir.Gbk() + "/categories.ini";
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back("category " + std::to_string(i));
  const std::string text = catalogue::CategoryFileText(names);
  int added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(dir.Native() + "/categories.ini", std::ios::binary) << text;
    state.ResumeTiming();
    catalogue::CategoryFileList now;
    const auto change = catalogue::AddCategoryToFile(file, "new " + std::to_string(added++), &now);
    if (change != catalogue::CategoryChange::Done || now.names.size() != 10001) state.SkipWithError("not added");
  }
}
BENCHMARK(BM_AddCategoryTo10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
