// Conversions of values to text and to integers, and the full-width fold.
#include <gtest/gtest.h>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Copies the converted text into a std::string and then frees the runtime buffer, so a case that
// converts to null compares as the empty string.
std::string Text(const ValueRecord& v) {
  char* t = ValueToText(v);
  std::string s = TextOrEmpty(t);
  RuntimeFree(t);
  return s;
}

TEST(ValueToText, EveryKind) {
  // The zero at index 2 is part of the byte set, and the expected "AB" for it shows that
  // conversion stops at that zero.
  void* bytes = NewByteSet("AB\0C", 4);
  // The single element is left as NewArray made it, and its case expects the empty text.
  void* textArray = NewArray(1, sizeof(char*));
  // Two 4-byte elements, of which only the first is written; its case expects "ABC", so an integer
  // array converts as its bytes up to the first zero.
  void* intArray = NewArray(2, 4);
  static_cast<int32_t*>(ArrayElements(intArray))[0] = 0x00434241;  // "ABC" then a zero byte
  struct Case {
    ValueRecord value;
    std::string text;
  } cases[] = {
      {ValueRecord::DoubleValue(0.1), "0.1"},
      {ValueRecord::DoubleValue(1.0 / 3), "0.3333333333333"},
      {ValueRecord::DoubleValue(-2.5e20), "-2.5e+20"},
      {ValueRecord::FloatValue(1.0f / 3), "0.333333"},
      {ValueRecord::FloatValue(0.1f), "0.1"},
      {ValueRecord::FloatValue(2.0000005f), "2"},
      {ValueRecord::FloatValue(-123456.5f), "-123457"},
      {ValueRecord::Bool(false), "假"},
      {ValueRecord::Of(TagBool, 5), "真"},
      {ValueRecord::Byte(200), "200"},
      {ValueRecord::Short(-3), "-3"},
      {ValueRecord::Integer(-2147483647 - 1), "-2147483648"},
      {ValueRecord::LongInteger(-9000000000LL), "-9000000000"},
      {ValueRecord::DateTime(0), "1899年12月30日"},
      {ValueRecord::DateTime(1.5), "1899年12月31日12时"},
      {ValueRecord::DateTime(45000.25 + 90.0 / 86400), "2023年3月15日6时1分30秒"},
      {ValueRecord::DateTime(2.0 + 61.0 / 1440), "1900年1月1日1时1分"},
      {ValueRecord::DateTime(-1.25), "1899年12月29日6时"},
      {ValueRecord::DateTime(1e9), "9999年12月31日"},      // clamped
      {ValueRecord::DateTime(-1e9), "100年1月1日"},
      {ValueRecord::TextValue("图片"), "图片"},
      {ValueRecord::TextValue(nullptr), ""},
      {ValueRecord::BytesValue(bytes), "AB"},
      {ValueRecord::Pointer(TagText | TagArrayFlag, textArray), ""},
      {ValueRecord::Pointer(TagInt | TagArrayFlag, intArray), "ABC"},
      {ValueRecord::Unit(0x52010001, 0x16000001, DataTypeNumber(0, 9)), ""},  // a Label
      {ValueRecord(), ""},
  };
  // On a failure the tag and raw bits are printed in hex, so the failing case can be found in the
  // table.
  for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.text) << std::hex << c.value.tag << " " << c.value.Bits();
  EXPECT_EQ(ValueToText(ValueRecord::TextValue("")), nullptr);  // empty is null
  // The message box's conversion stops at the basic kinds.
  EXPECT_EQ(ValueToTextBasic(ValueRecord::BytesValue(bytes)), nullptr);
  // The buffers are released only after every case has run, because the records above hold their
  // pointers.
  RuntimeFree(bytes);
  RuntimeFree(textArray);
  RuntimeFree(intArray);
}

TEST(ValueToInteger, EveryKind) {
  struct Case {
    ValueRecord value;
    int32_t integer;
  } cases[] = {
      {ValueRecord::TextValue("\xA3\xB1\xA3\xB2" "3"), 123},  // full-width one, two, then 3
      {ValueRecord::TextValue(" 42abc"), 42},
      {ValueRecord::TextValue("\xA1\xA1-7"), -7},  // ideographic space, then a sign
      {ValueRecord::TextValue("abc"), 0},
      {ValueRecord::TextValue(nullptr), 0},
      {ValueRecord::TextValue("4294967297"), 1},  // no overflow check
      {ValueRecord::DoubleValue(-2.9), -2},
      {ValueRecord::DoubleValue(1e12), -2147483647 - 1},
      {ValueRecord::FloatValue(7.9f), 7},
      {ValueRecord::LongInteger(0x1'0000'0005LL), 5},
      {ValueRecord::Byte(255), 255},
      {ValueRecord::Short(-2), -2},
      {ValueRecord::Of(TagBool, 9), 9},
      {ValueRecord::DateTime(3.0), 0},
      {ValueRecord(), 0},
  };
  // Float cases truncate toward zero (-2.9 gives -2, 7.9f gives 7), and the long integer keeps its
  // low 32 bits (0x1'0000'0005 gives 5).
  for (const Case& c : cases) EXPECT_EQ(ValueToInteger(c.value), c.integer) << std::hex << c.value.tag;
}

TEST(HalfWidthFold, FullWidthFormsBecomeAscii) {
  // Each two-byte full-width form folds to one ASCII byte, so these twelve bytes become six
  // characters.
  EXPECT_EQ(HalfWidthFold("\xA3\xC1\xA3\xE2\xA1\xA1\xA1\xAB\xA1\xEE\xA1\xEF"), "Ab ~**");
  // Other double-byte text and plain ASCII pass through unchanged; only the full-width pair at the
  // end is folded.
  EXPECT_EQ(HalfWidthFold("图a\xA3\xA1"), "图a!");
  EXPECT_EQ(HalfWidthFold("x\xA3"), "x");  // a lead byte before the NUL ends the walk
  // A null input gives the empty string.
  EXPECT_EQ(HalfWidthFold(nullptr), "");
}

}  // namespace
}  // namespace runtime
