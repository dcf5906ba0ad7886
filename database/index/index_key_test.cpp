// Key order, normalisation and collation of index keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "database/field.h"
#include "database/index/index_collation.h"
#include "database/index/index_key.h"

namespace database {
namespace {

// Copies the value's native bytes, matching the memcpy loads in index_key.cpp.
template <typename T>
std::vector<uint8_t> Bytes(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Pads with NULs to width or truncates, so Text("ab", 4) is 'a', 'b', 0, 0.
std::vector<uint8_t> Text(const std::string& text, size_t width) {
  std::vector<uint8_t> bytes(width, 0);
  std::memcpy(bytes.data(), text.data(), std::min(width, text.size()));
  return bytes;
}

// Builds a one-part layout so each case exercises a single ComparePart branch.
int Compare(int32_t type, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  KeyLayout layout;
  layout.types = {type};
  layout.length = KeyPartWidth(type);
  return CompareKeys(layout, a.data(), b.data());
}

TEST(IndexKeyTest, EachKeyTypeOrdersItsValues) {
  struct Case {
    const char* what;
    int32_t type;
    std::vector<uint8_t> smaller, larger;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Worked date-times: -1.95 becomes -1 + 0.95 = -0.05, which is below 0.0. -2.9 becomes -2 + 0.9
  // = -1.1, which is below -1.0.
  const Case cases[] = {
      {"byte is unsigned", FieldByte, Bytes<uint8_t>(1), Bytes<uint8_t>(200)},
      {"short is signed", FieldShort, Bytes<int16_t>(-2), Bytes<int16_t>(1)},
      {"integer is signed", FieldInt, Bytes<int32_t>(-70000), Bytes<int32_t>(3)},
      {"long is signed 64-bit", FieldLong, Bytes<int64_t>(-(int64_t{1} << 40)), Bytes<int64_t>(int64_t{1} << 40)},
      {"float is numeric", FieldFloat, Bytes<float>(-1.5f), Bytes<float>(0.25f)},
      {"double is numeric", FieldDouble, Bytes<double>(-1e300), Bytes<double>(-1e-300)},
      {"NaN after every number", FieldDouble, Bytes<double>(1e308), Bytes<double>(nan)},
      {"false before true", FieldBool, Bytes<uint8_t>(0), Bytes<uint8_t>(1)},
      {"date-time in time order", FieldDateTime, Bytes<double>(-2.0), Bytes<double>(-1.0)},
      {"06:00 on 1899-12-29 after its midnight", FieldDateTime, Bytes<double>(-1.0), Bytes<double>(-1.25)},
      {"1899-12-29 23:00 before 1899-12-30", FieldDateTime, Bytes<double>(-1.95), Bytes<double>(0.0)},
      {"late on 1899-12-28 before 1899-12-29", FieldDateTime, Bytes<double>(-2.9), Bytes<double>(-1.0)},
      {"sub-program pointer is unsigned", FieldSubPointer, Bytes<uint32_t>(5), Bytes<uint32_t>(0x90000000u)},
      {"text by bytes", -4, Text("abc", 4), Text("abd", 4)},
      {"shorter text first", -4, Text("ab", 4), Text("abc", 4)},
      {"ASCII before Chinese", -4, Text("z", 4), Text("啊", 4)},
      // As one unit 0xFF (no trail byte follows a non-lead) is below the two-byte unit FE 41.
      {"two-byte character is one unit", -4, Text("\xFF", 4), Text("\xFE\x41", 4)},
  };
  // Each pair is checked in both directions, so the order must also be antisymmetric, not merely
  // return a negative value once.
  for (const Case& c : cases) {
    EXPECT_LT(Compare(c.type, c.smaller, c.larger), 0) << c.what;
    EXPECT_GT(Compare(c.type, c.larger, c.smaller), 0) << c.what;
  }
}

TEST(IndexKeyTest, ValuesThatCompareEqual) {
  // Booleans 1 and 2 are both true, so their keys are equal.
  EXPECT_EQ(Compare(FieldBool, Bytes<uint8_t>(1), Bytes<uint8_t>(2)), 0);
  EXPECT_EQ(Compare(FieldDouble, Bytes<double>(0.0), Bytes<double>(-0.0)), 0);
  // -0.5 and 0.5 are both noon on 1899-12-30.
  EXPECT_EQ(Compare(FieldDateTime, Bytes<double>(-0.5), Bytes<double>(0.5)), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Flipping a NaN's sign still yields NaN, and OrderReal treats any two NaNs as equal.
  EXPECT_EQ(Compare(FieldFloat, Bytes<float>(static_cast<float>(nan)), Bytes<float>(-static_cast<float>(nan))), 0);
}

// The short part is 2 bytes, so the text starts at offset 2 (2 + 3 = 5). The short values 1 < 2
// decide, even though the text "zz" is greater than "aa".
TEST(IndexKeyTest, PartsCompareInHeaderOrder) {
  KeyLayout layout;
  layout.types = {FieldShort, -3};
  layout.length = 5;
  std::vector<uint8_t> a = Bytes<int16_t>(1), b = Bytes<int16_t>(2);
  const std::vector<uint8_t> z = Text("zz", 3), aa = Text("aa", 3);
  a.insert(a.end(), z.begin(), z.end());
  b.insert(b.end(), aa.begin(), aa.end());
  EXPECT_LT(CompareKeys(layout, a.data(), b.data()), 0);
}

// Normalises in place (same input and output buffer), as NormaliseKey allows. Returns all width
// bytes, trailing NULs included.
std::string Normalise(int32_t order, int32_t flags, const std::string& text, size_t width) {
  KeyLayout layout;
  layout.types = {-static_cast<int32_t>(width)};
  layout.length = static_cast<int32_t>(width);
  layout.textOrder = order;
  layout.textKeyFlags = flags;
  std::vector<uint8_t> bytes = Text(text, width);
  NormaliseKey(layout, bytes.data(), bytes.data());
  return std::string(bytes.begin(), bytes.end());
}

TEST(IndexKeyTest, FlagsFoldLetterCaseAndDropBlanks) {
  // With only the case flag, the blank stays, lowercase letters become uppercase, and three NULs
  // fill the width of 8.
  EXPECT_EQ(Normalise(0, IgnoreLetterCase, "aBc z", 8), std::string("ABC Z") + std::string(3, '\0'));
  // Both the space and A1A1 are dropped, leaving "ab" and six NULs.
  EXPECT_EQ(Normalise(0, IgnoreBlanks, " a\xA1\xA1" "b ", 8), std::string("ab") + std::string(6, '\0'));
  EXPECT_EQ(Normalise(0, IgnoreBlanks | IgnoreLetterCase, "a b", 8), std::string("AB") + std::string(6, '\0'));
  // A trail byte in the letter range belongs to its character and stays.
  EXPECT_EQ(Normalise(0, IgnoreLetterCase, "\x81" "a", 4), std::string("\x81" "a\0\0", 4));
  // Bytes after the first NUL are dropped.
  EXPECT_EQ(Normalise(0, IgnoreLetterCase, std::string("a\0b", 3), 4), std::string("A\0\0\0", 4));
  // Without order or flags nothing changes.
  EXPECT_EQ(Normalise(0, 0, "aB c", 4), "aB c");
}

// Orders texts of one Chinese character each under a text order.
std::vector<std::string> Sorted(int32_t order, std::vector<std::string> texts) {
  // The comparator normalises fresh copies on every call. A width of 2 holds exactly one two-byte
  // character.
  KeyLayout layout;
  layout.types = {-2};
  layout.length = 2;
  layout.textOrder = order;
  std::sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
    std::vector<uint8_t> x = Text(a, 2), y = Text(b, 2);
    NormaliseKey(layout, x.data(), x.data());
    NormaliseKey(layout, y.data(), y.data());
    return CompareKeys(layout, x.data(), y.data()) < 0;
  });
  return texts;
}

TEST(IndexKeyTest, TextOrdersSortChineseCharactersByPinyin) {
  // 吖 (a) is a level-2 character: after 八 (ba) by code, before it by pinyin.
  const std::vector<std::string> chars = {"张", "吖", "李", "八", "王"};
  // Order 0 leaves the bytes alone, so this is plain GBK code order.
  EXPECT_EQ(Sorted(0, chars), (std::vector<std::string>{"八", "李", "王", "张", "吖"}));
  EXPECT_EQ(Sorted(1, chars), (std::vector<std::string>{"吖", "八", "李", "王", "张"}));
  // For these five characters, reverse pinyin order is exactly order 1 reversed.
  EXPECT_EQ(Sorted(2, chars), (std::vector<std::string>{"张", "王", "李", "八", "吖"}));
  // Characters outside the table keep their bytes.
  EXPECT_EQ(Normalise(1, 0, "a\xA1\xA2", 4), std::string("a\xA1\xA2\0", 4));
}

// Across leads B0 to F7 and trails A1 to FE, every mapped character must land in that same range
// with a result no other character shares. This keeps collation one-to-one, so distinct characters
// never normalise to equal keys.
TEST(IndexKeyTest, CollationGivesEveryCharacterItsOwnPlace) {
  for (int order : {1, 2}) {
    // Holds the results already produced under this order; a repeat fails the insert.
    std::set<std::pair<int, int>> seen;
    int collated = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        uint8_t outLead = 0, outTrail = 0;
        if (!CollateCharacter(order, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), &outLead, &outTrail)) {
          continue;
        }
        ++collated;
        EXPECT_TRUE(outLead >= 0xB0 && outLead <= 0xF7 && outTrail >= 0xA1 && outTrail <= 0xFE) << order;
        EXPECT_TRUE(seen.insert({outLead, outTrail}).second) << order << " " << lead << " " << trail;
      }
    }
    EXPECT_EQ(collated, 6763) << order;  // every GB2312 character
  }
}

}  // namespace
}  // namespace database
