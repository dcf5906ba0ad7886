// GBK conversion: round trips, the euro sign, and broken input.
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Gbk, RoundTripsChineseAndAscii) {
  // Narrow literals are GBK at run time; u8 literals stay UTF-8.
  const std::string gbk = "配置.ini 图片管理器 abc";
  const std::string utf8 = reinterpret_cast<const char*>(u8"配置.ini 图片管理器 abc");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(Utf16ToGbk(GbkToUtf16(gbk)), gbk);
  EXPECT_EQ(GbkToUtf16(gbk), std::u16string(u"配置.ini 图片管理器 abc"));
  EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Gbk, EuroSignAndFullWidthForms) {
  EXPECT_EQ(GbkToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(GbkToUtf16("\xA3\xB1"), std::u16string(u"\uFF11"));  // full-width digit one
  // A trail byte of 0x5C ("\") belongs to its character.
  EXPECT_EQ(GbkToUtf16("\x81\x5C"), std::u16string(u"\u4E57"));
}

TEST(Gbk, BrokenInputBecomesReplacementCharacters) {
  struct Case {
    std::string gbk;
    std::u16string utf16;
  } cases[] = {
      {"\xFF", u"\uFFFD"},              // never a lead byte
      {"a\xC5", u"a\uFFFD"},            // lead byte at the end
      {"\xC5\x7F" "b", u"\uFFFD\x7F" "b"},  // 0x7F is no trail byte
      {std::string("\xC5\x00x", 3), std::u16string(u"\uFFFD\0x", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkToUtf16(c.gbk), c.utf16) << c.gbk.size();
}

TEST(Gbk, UnrepresentableAndBrokenUnicodeBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");  // U+1F600
  EXPECT_EQ(Utf8ToGbk("a\xC3"), "a?");          // truncated sequence
  EXPECT_EQ(Utf8ToGbk("\xC0\xAFz"), "??z");     // overlong encoding
  EXPECT_EQ(Utf16ToGbk(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");
}

}  // namespace
}  // namespace platform
