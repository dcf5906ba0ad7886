// Matching and ranking descriptions by text, pinyin spelling and initials.
#include "catalogue/pinyin/pinyin_search.h"

#include <gtest/gtest.h>

namespace tavric::pinyin {
namespace {

TEST(PinyinMatch, FirstCases) {
  EXPECT_EQ(Match("开心", "kx"), MatchKind::FromStart);
  EXPECT_EQ(Match("我很开心", "kaixin"), MatchKind::FullSpelling);
  EXPECT_EQ(Match("我很开心", "kx"), MatchKind::Initials);
  EXPECT_EQ(Match("开了心", "kx"), MatchKind::None);
}

}  // namespace
}  // namespace tavric::pinyin
