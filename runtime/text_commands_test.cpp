// Text commands: lengths and right parts in bytes, forward and reverse search
// with their scan ranges and the two-byte stepping, and the absolute value.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

std::string TakeText(const ValueRecord& r) {
  std::string s = TextOrEmpty(r.TextPointer());
  RuntimeFree(r.TextPointer());
  return s;
}

struct FindCase {
  const char* text;
  const char* sought;
  std::optional<int32_t> start;       // left out when empty
  std::optional<int32_t> ignoreCase;  // the logic flag's stored value; left out when empty
  int32_t forward;                    // FindText
  int32_t reverse;                    // FindTextReverse
};

// "中" is D6 D0; "癆" is B0 41 and "丄" 81 41 (trail bytes in the letter range); "乤" is 81 61.
const FindCase findCases[] = {
    {"a.jpg.jpg", "jpg", {}, {}, 3, 7},
    {"a.jpg.jpg", "jpg", 5, {}, 7, -1},  // the reverse search sees only the first 4 bytes
    {"a.jpg.jpg", "jpg", 6, {}, 7, 3},
    {"a.jpg.jpg", "jpg", 0, {}, 3, -1},  // start 0: the whole text forward, nothing in reverse
    {"a.jpg.jpg", "jpg", 1, {}, 3, -1},
    {"a.jpg.jpg", "jpg", 10, {}, -1, 7},  // forward past the end scans nothing
    {"a.jpg.jpg", "jpg", -4, {}, 3, -1},
    {"a.jpg.jpg", "png", {}, {}, -1, -1},
    {"jpg", "a.jpg", {}, {}, -1, -1},  // sought text longer than the text
    {"abc", "", {}, {}, 1, 1},         // an empty sought text in a non-empty range gives 1
    {"abc", "", 3, {}, 1, 1},
    {"abc", "", 4, {}, -1, 1},
    {"abc", "", 1, {}, 1, -1},
    {"", "", {}, {}, -1, -1},
    {"", "a", {}, {}, -1, -1},
    // Two-byte characters: a match never begins on a trail byte.
    {"中中", "\xD0\xD6", {}, {}, -1, -1},
    {"\xB0\x41" "B", "AB", {}, {}, -1, -1},
    {"中a中a", "中a", {}, {}, 1, 4},
    {"中a中a", "a", 3, {}, 3, -1},
    {"中中", "\xD0\xD6", 2, {}, 2, -1},  // a start on a trail byte begins the scan there
    {"ab\xB0", "b", {}, {}, 2, 2},         // a lead byte at the end without its trail byte
    // Case: only the stored value 1 ignores it, and only single-byte letters fold.
    {"ABC.JPG", "jpg", {}, 1, 5, 5},
    {"ABC.JPG", "jpg", {}, 0, -1, -1},
    {"ABC.JPG", "jpg", {}, 2, -1, -1},
    {"a.JPG.jpg", "Jpg", {}, 1, 3, 7},
    {"\x81\x41", "\x81\x61", {}, 1, -1, -1},
    {"x丄y", "X丄Y", {}, 1, 1, 1},
};

TEST(TextCommands, FindTextAndFindTextReverse) {
  for (const FindCase& c : findCases) {
    ValueRecord args[] = {ValueRecord::TextValue(c.text), ValueRecord::TextValue(c.sought),
                          c.start ? ValueRecord::Integer(*c.start) : ValueRecord(),
                          c.ignoreCase ? ValueRecord::Of(TagBool, static_cast<uint32_t>(*c.ignoreCase)) : ValueRecord()};
    std::string label = std::string(c.text) + " / " + c.sought + " start " +
                        (c.start ? std::to_string(*c.start) : "-") + " case " +
                        (c.ignoreCase ? std::to_string(*c.ignoreCase) : "-");
    EXPECT_EQ(CallCommand(FindText, 4, args).Int(), c.forward) << label;
    EXPECT_EQ(CallCommand(FindTextReverse, 4, args).Int(), c.reverse) << label;
  }
  // The optional arguments may also be missing from the count; a null text is "".
  ValueRecord two[] = {ValueRecord::TextValue("a.jpg.jpg"), ValueRecord::TextValue("jpg")};
  EXPECT_EQ(CallCommand(FindText, 2, two).Int(), 3);
  EXPECT_EQ(CallCommand(FindTextReverse, 2, two).Int(), 7);
  ValueRecord nullText[] = {ValueRecord::TextValue(nullptr), ValueRecord::TextValue("")};
  EXPECT_EQ(CallCommand(FindText, 2, nullText).Int(), -1);
}

TEST(TextCommands, TextRightAndTextLengthCountBytes) {
  struct Case {
    const char* text;
    int32_t n;
    const char* right;
  } cases[] = {
      {"abcde", 10, "abcde"}, {"abcde", 5, "abcde"}, {"abcde", 2, "de"}, {"abcde", 0, ""},
      {"abcde", -3, ""},      {"中文", 1, "\xC4"},    {"中文", 2, "文"}, {"", 3, ""},
  };
  for (const Case& c : cases) {
    ValueRecord args[] = {ValueRecord::TextValue(c.text), ValueRecord::Integer(c.n)};
    ValueRecord r = CallCommand(TextRight, 2, args);
    if (*c.right == '\0') {
      EXPECT_EQ(r.TextPointer(), nullptr) << c.text << " " << c.n;
    }
    EXPECT_EQ(TakeText(r), c.right) << c.text << " " << c.n;
  }
  // The result is a copy: it outlives the argument.
  std::string source = "picture.jpg";
  ValueRecord args[] = {ValueRecord::TextValue(source.c_str()), ValueRecord::Integer(3)};
  ValueRecord r = CallCommand(TextRight, 2, args);
  source.assign("xxxxxxxxxxx");
  EXPECT_EQ(TakeText(r), "jpg");

  struct LengthCase {
    const char* text;
    uint32_t length;
  } lengths[] = {{"a.jpg", 5}, {"中a", 3}, {"", 0}, {nullptr, 0}};
  for (const LengthCase& c : lengths) {
    ValueRecord text[] = {ValueRecord::TextValue(c.text)};
    EXPECT_EQ(CallCommand(TextLength, 1, text).low, c.length) << (c.text ? c.text : "null");
  }
}

TEST(TextCommands, AbsoluteOfAnyNumericKind) {
  struct Case {
    ValueRecord value;
    double expected;
  } cases[] = {
      {ValueRecord::DoubleValue(-2.5), 2.5}, {ValueRecord::DoubleValue(3.25), 3.25},
      {ValueRecord::Integer(-7), 7},         {ValueRecord::DoubleValue(-0.0), 0},
  };
  for (const Case& c : cases) {
    ValueRecord args[] = {c.value};
    ValueRecord r = CallCommand(Absolute, 1, args);
    EXPECT_EQ(r.Double(), c.expected);
    EXPECT_FALSE(std::signbit(r.Double()));
  }
}

}  // namespace
}  // namespace runtime
