// The pinyin search's cost per keystroke: re-ranking 999 descriptions of 4 to 12 characters (set against
// BM_Insert999RowsAlone of catalogue_bench, the main window's own cost of showing a search's rows) and
// 100,000 descriptions, for each typical query; and preparing 100,000 descriptions once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "catalogue/pinyin/pinyin_search.h"

namespace {

using tavric::pinyin::SearchIndex;

// Words of reaction-picture descriptions; the literals are GBK at run time.
// clang-format off
const char* const Words[] = {
    "开心", "可惜", "小猫", "睡觉", "哈哈", "表情", "无语", "生气", "快乐", "加油", "谢谢", "晚安", "早上", "好的",
    "不要", "笑死", "吃饭", "可爱", "难过", "震惊", "委屈", "尴尬", "开会", "学习", "老板", "同事", "朋友", "点赞",
    "熊猫", "狗子", "猫咪", "滑稽", "疑问", "再见", "收到", "厉害", "辛苦", "抱抱", "打工", "摸鱼", "下班", "上班",
    "周末", "生日", "快跑", "害怕", "流泪", "心累", "看看", "我", "你", "他", "的", "了", "很", "太", "真", "在",
    "是", "不", "吧", "啊", "呢", "小", "大", "猫", "狗", "行", "乐", "长", "重", "666", "ok", "表情包",
};
// clang-format on

// Descriptions of 4 to 12 characters made of random words (the same ones on every run).
std::vector<std::string> Descriptions(int count) {
  std::mt19937 random(20261213);
  std::vector<std::string> descriptions;
  descriptions.reserve(static_cast<std::size_t>(count));
  for (int d = 0; d < count; ++d) {
    const std::size_t length = 4 + random() % 9;
    std::string text;
    std::size_t characters = 0;
    while (characters < length) {
      std::string word = Words[random() % std::size(Words)];
      for (std::size_t i = 0; i < word.size() && characters < length; ++characters) {
        const std::size_t size = static_cast<unsigned char>(word[i]) >= 0x80 ? 2 : 1;
        text.append(word, i, size);
        i += size;
      }
    }
    descriptions.push_back(std::move(text));
  }
  return descriptions;
}

struct Query {
  const char* gbk;
  const char* label;
};
const Query Queries[] = {
    {"k", "k"}, {"kx", "kx"}, {"kaixin", "kaixin"}, {"开心", "kaixin as characters"}, {"xiao mao", "xiao mao"}};

SearchIndex Prepared(int count) {
  SearchIndex index;
  index.Reserve(static_cast<std::size_t>(count));
  std::vector<std::string> descriptions = Descriptions(count);
  for (int i = 0; i < count; ++i) index.Add(i + 1, descriptions[static_cast<std::size_t>(i)], i % 10 == 0);
  for (int i = 0; i < count; i += 7) index.SetLastCopied(i + 1, i);
  return index;
}

void Search(benchmark::State& state, const SearchIndex& index) {
  const Query& query = Queries[state.range(0)];
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<int> records = index.Search(query.gbk);
    found = records.size();
    benchmark::DoNotOptimize(records.data());
  }
  state.SetLabel(query.label);
  state.counters["found"] = static_cast<double>(found);
}

void BM_PinyinSearch999(benchmark::State& state) {
  static const SearchIndex index = Prepared(999);
  Search(state, index);
}
BENCHMARK(BM_PinyinSearch999)->DenseRange(0, std::size(Queries) - 1)->Unit(benchmark::kMicrosecond);

void BM_PinyinSearch100000(benchmark::State& state) {
  static const SearchIndex index = Prepared(100000);
  Search(state, index);
}
BENCHMARK(BM_PinyinSearch100000)->DenseRange(0, std::size(Queries) - 1)->Unit(benchmark::kMillisecond);

// Loading: every description prepared once.
void BM_PinyinPrepare100000(benchmark::State& state) {
  const std::vector<std::string> descriptions = Descriptions(100000);
  for (auto _ : state) {
    SearchIndex index;
    index.Reserve(descriptions.size());
    for (std::size_t i = 0; i < descriptions.size(); ++i) index.Add(static_cast<int>(i), descriptions[i], false);
    benchmark::DoNotOptimize(index.Size());
  }
}
BENCHMARK(BM_PinyinPrepare100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
