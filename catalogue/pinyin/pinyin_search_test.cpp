// Matching and ranking descriptions by text, pinyin spelling and initials.
#include "catalogue/pinyin/pinyin_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/pinyin/pinyin_table.h"

namespace tavric::pinyin {
namespace {

using K = MatchKind;

struct MatchCase {
  const char* description;
  const char* query;
  MatchKind kind;
};

// Every way of matching, each with a near miss. The literals are GBK bytes at run time.
const MatchCase MatchCases[] = {
    // Text, letters without regard to case.
    {"今天很开心", "开心", K::Text},
    {"今天很开心", "开 心", K::Text},
    {"开了心", "开心", K::None},
    {"说ok吧", "OK", K::Text},
    {"说OK吧", "ok", K::Text},
    {"说o k吧", "ok", K::None},
    // Text matches whole characters only: the trail byte of 啊 and the lead byte of the next 啊 are
    // the bytes of “.
    {"啊啊", "“", K::None},
    {"“啊", "“", K::FromStart},
    // Digits and Latin letters match themselves.
    {"哈哈666", "666", K::Text},
    {"哈哈666", "667", K::None},
    {"say hello", "HeLLo", K::Text},
    {"say hello", "helo", K::None},
    // Full spelling of consecutive characters, the last one possibly cut short.
    {"今天很开心", "kaixin", K::FullSpelling},
    {"今天很开心", "kaix", K::FullSpelling},
    {"今天很开心", "kaixi", K::FullSpelling},
    {"今天很开心", "KaiXin", K::FullSpelling},
    {"今天很开心", "kai xin", K::FullSpelling},
    {"今天很开心", "kaxin", K::None},  // only the last syllable may be cut short
    {"今天很开心", "kaixn", K::None},
    {"很开心", "xi", K::FullSpelling},  // longer than an initial: a cut-short spelling
    // Initials of consecutive characters; zh, ch and sh as one initial or as two letters.
    {"今天很开心", "kx", K::Initials},
    {"真可惜", "kx", K::Initials},
    {"开了心", "kx", K::None},
    {"很开心", "x", K::Initials},
    {"白纸上", "zs", K::Initials},
    {"白纸上", "zhs", K::Initials},
    {"白纸上", "zsh", K::Initials},
    {"白纸上", "zhsh", K::Initials},
    {"白纸上", "sh", K::Initials},
    {"白子上", "zhs", K::None},
    {"白纸上", "zhis", K::FullSpelling},
    {"白纸上", "zhishang", K::FullSpelling},
    // Any mix, character by character.
    {"很开心", "开x", K::Initials},
    {"很开心", "kai心", K::FullSpelling},
    {"很开心", "kxin", K::Initials},
    {"很开心", "开xn", K::None},
    {"说ok开心", "okkx", K::Initials},
    // Every reading of a polyphone.
    {"听音乐", "yinle", K::FullSpelling},
    {"听音乐", "yinyue", K::FullSpelling},
    {"听音乐", "yinla", K::None},
    {"在银行", "yinhang", K::FullSpelling},
    {"在银行", "yinxing", K::FullSpelling},
    {"太重了", "zhong", K::FullSpelling},
    {"太重了", "chong", K::FullSpelling},
    {"太长了", "chang", K::FullSpelling},
    {"太长了", "zhang", K::FullSpelling},
    {"太长了", "zang", K::None},
    // ü is written v and matched by u too.
    {"去旅游", "lvyou", K::FullSpelling},
    {"去旅游", "luyou", K::FullSpelling},
    {"去旅游", "lvyuo", K::None},
    {"小毛驴", "maolu", K::FullSpelling},
    {"小毛驴", "maol", K::FullSpelling},
    // Words separated by spaces must all match, in any order; the worst one counts.
    {"小猫在睡觉", "xiao mao", K::FullSpelling},
    {"小猫在睡觉", "mao xiao", K::FullSpelling},
    {"小猫在睡觉", "sj xiaomao", K::Initials},
    {"小猫在睡觉", "xiao gou", K::None},
    // From the first character, and the description equal to the query.
    {"开心果", "kx", K::FromStart},
    {"开心果", "kaixinguo", K::FromStart},
    {"开心果", "开心", K::FromStart},
    {"开心果", "guo kx", K::FullSpelling},
    {"开心", "开心", K::Equal},
    {"开心", " 开心 ", K::Equal},
    {"Hello", "hello", K::Equal},
    {"开心", "kaixin", K::FromStart},
    // A query longer than the description.
    {"开心", "kaixinle", K::None},
    {"开心", "开心开心", K::None},
    // The empty query matches everything.
    {"开心", "", K::FromStart},
    {"开心", "   ", K::FromStart},
    {"", "", K::Equal},
    {"", "k", K::None},
    // A byte that starts no GBK character matches only itself; the characters around it still match.
    {"\x80开心", "kx", K::Initials},
    {"开心\x81", "kaixin", K::FromStart},
    {"\x81 开心", "开心", K::Text},
    {"开\xff心", "kx", K::None},
    {"开\xff心", "k", K::FromStart},
    // A GBK character without a reading matches only as text.
    {"一兙", "兙", K::Text},
    {"一兙", "yis", K::None},
    {"一兙", "yi", K::FromStart},
    // A compatibility ideograph reads as the character it stands for.
    {"\xfd\x9c", "lang", K::FromStart},
};

TEST(PinyinMatch, TableOfCases) {
  for (std::size_t i = 0; i < std::size(MatchCases); ++i) {
    const MatchCase& c = MatchCases[i];
    EXPECT_EQ(static_cast<int>(Match(c.description, c.query)), static_cast<int>(c.kind)) << "case " << i;
  }
}

// The table holds every reading of each character, without tones and with ü as v.
TEST(PinyinTable, ReadingsOfPolyphones) {
  struct Case {
    const char* character;
    std::vector<std::string> readings;
  };
  const Case cases[] = {
      {"行", {"xing", "hang", "heng"}}, {"乐", {"le", "yue"}}, {"旅", {"lv"}}, {"兙", {}}, {"开", {"kai"}},
  };
  for (const Case& c : cases) {
    auto bytes = std::string(c.character);
    ASSERT_EQ(bytes.size(), 2u);
    std::vector<std::string> readings;
    for (std::uint16_t s : ReadingsOf(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1])))
      readings.emplace_back(SyllableText(s));
    EXPECT_EQ(readings, c.readings) << c.readings.size();
  }
  EXPECT_TRUE(ReadingsOf(0x81, 0x7F).empty());
  EXPECT_TRUE(ReadingsOf(0xA1, 0x30).empty());
}

class PinyinSearchIndex : public testing::Test {
 protected:
  SearchIndex index;
};

TEST_F(PinyinSearchIndex, RanksByKindOfMatch) {
  index.Add(6, "关门", false);
  index.Add(5, "打可爱", false);  // k is the initial of 可, ai the spelling of 爱
  index.Add(1, "打开", false);
  index.Add(4, "打kai门", false);
  index.Add(3, "开门", false);
  index.Add(2, "KAI", false);
  EXPECT_EQ(index.Search("kai"), (std::vector<int>{2, 3, 4, 1, 5}));
}

TEST_F(PinyinSearchIndex, TiesGoToCommonThenRecentlyCopiedThenLowerRecord) {
  for (int record : {25, 20, 22, 21, 24, 23}) index.Add(record, "真开心", false);
  index.Add(26, "开心", false);  // a better match wins over common and copied ones
  index.SetCommon(23, true);
  index.SetLastCopied(23, 50);
  index.SetCommon(25, true);
  index.SetLastCopied(21, 100);
  index.SetLastCopied(24, 200);
  EXPECT_EQ(index.Search("kx"), (std::vector<int>{26, 23, 25, 24, 21, 20, 22}));
  index.SetCommon(23, false);
  EXPECT_EQ(index.Search("kx"), (std::vector<int>{26, 25, 24, 21, 23, 20, 22}));
}

TEST_F(PinyinSearchIndex, EmptyQueryListsEveryRecordCommonThenCopiedThenTheRest) {
  index.Add(3, "小猫", false);
  index.Add(1, "", false);
  index.Add(2, "开心", true);
  index.Add(4, "难过", false);
  index.SetLastCopied(4, 7);
  EXPECT_EQ(index.Search(""), (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(index.Search("  "), (std::vector<int>{2, 4, 1, 3}));
  EXPECT_TRUE(SearchIndex().Search("").empty());
}

TEST_F(PinyinSearchIndex, ReplacedAndRemovedDescriptionsStopMatching) {
  index.Add(1, "开心", false);
  index.Add(2, "可惜", false);
  index.Add(3, "难过", true);
  // Many replacements make the index drop the units of old descriptions on the way.
  for (int round = 0; round < 50; ++round) index.Add(1, round % 2 ? "伤心" : "开心", false);
  EXPECT_EQ(index.Search("kx"), (std::vector<int>{2}));
  EXPECT_EQ(index.Search("sx"), (std::vector<int>{1}));
  EXPECT_EQ(index.Search("ng"), (std::vector<int>{3}));
  index.Remove(2);
  index.Remove(99);
  EXPECT_EQ(index.Size(), 2u);
  EXPECT_TRUE(index.Search("kx").empty());
  EXPECT_EQ(index.Search(""), (std::vector<int>{3, 1}));
  index.Add(2, "开心", false);
  EXPECT_EQ(index.Search("kx"), (std::vector<int>{2}));
  index.Clear();
  EXPECT_TRUE(index.Search("").empty());
}

// The index finds exactly the descriptions that the one-off match finds, whatever it keeps per description.
TEST_F(PinyinSearchIndex, FindsWhatMatchFinds) {
  std::vector<std::string> descriptions;
  for (const MatchCase& c : MatchCases) descriptions.emplace_back(c.description);
  for (std::size_t i = 0; i < descriptions.size(); ++i) index.Add(static_cast<int>(i), descriptions[i], false);
  for (const MatchCase& c : MatchCases) {
    std::vector<int> expected;
    for (int kind = static_cast<int>(K::Equal); kind > 0; --kind) {
      for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (static_cast<int>(Match(descriptions[i], c.query)) == kind) expected.push_back(static_cast<int>(i));
    }
    if (*c.query == '\0' || std::string(c.query) == "   ") std::sort(expected.begin(), expected.end());
    EXPECT_EQ(index.Search(c.query), expected) << c.query;
  }
}

}  // namespace
}  // namespace tavric::pinyin
