// INI files: trimming, case, quotes, deletion, section order and the buffer limits.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/test_directory.h"

namespace platform {
namespace {

class Profile : public ::testing::Test {
 protected:
  void WriteRaw(const std::string& content) {
    std::ofstream(dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini"), std::ios::binary) << content;
  }
  std::string ReadRaw() {
    std::ifstream in(dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Get(const std::string& section, const std::string& key, const std::string& def = "") {
    return GetPrivateProfileString(section, key, def, 10240, file);
  }
  testing::TestDirectory dir;
  std::string file = dir.Gbk() + "\\配置.ini";
};

TEST_F(Profile, ReadsTrimmedCaseInsensitiveValues) {
  WriteRaw("top=outside\r\n [ 常用 ] \r\n  项目文本 =  猫猫图  \r\nKey=\"quoted \"\n[Other]\nkey=second\n[常用]\n项目文本=dup\n");
  EXPECT_EQ(Get("常用", "项目文本"), "猫猫图");
  EXPECT_EQ(Get(" 常用", "项目文本 "), "猫猫图");
  EXPECT_EQ(Get("常用", "KEY"), "quoted ");
  EXPECT_EQ(Get("other", "Key"), "second");
  EXPECT_EQ(Get("other", "missing", "dflt  "), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(Get("nosection", "key", "d"), "d");
  EXPECT_EQ(Get("", "top", "d"), "d");  // lines before the first section belong to none
  // Four bytes hold three, and a two-byte character is never split.
  EXPECT_EQ(GetPrivateProfileString("常用", "项目文本", "", 4, file), "猫");
  EXPECT_EQ(GetPrivateProfileString("x", "y", "d", 10240, dir.Gbk() + "/none.ini"), "d");
}

TEST_F(Profile, WritesReplacesAndDeletes) {
  ASSERT_TRUE(WritePrivateProfileString("分类1", "项目文本", "风景", file));  // creates the file
  ASSERT_TRUE(WritePrivateProfileString("分类2", "项目文本", "人物", file));
  ASSERT_TRUE(WritePrivateProfileString("分类1", "other", " x ", file));
  ASSERT_TRUE(WritePrivateProfileString("分类1", "项目文本", "山水", file));
  EXPECT_EQ(ReadRaw(), "[分类1]\r\n项目文本=山水\r\nother= x \r\n[分类2]\r\n项目文本=人物\r\n");
  EXPECT_EQ(Get("分类1", "other"), "x");

  ASSERT_TRUE(WritePrivateProfileString("分类1", "other", nullptr, file));  // deletes the key
  EXPECT_EQ(Get("分类1", "other", "gone"), "gone");
  EXPECT_EQ(Get("分类1", "项目文本"), "山水");
  ASSERT_TRUE(WritePrivateProfileString("分类1", nullptr, nullptr, file));  // deletes the section
  EXPECT_EQ(ReadRaw(), "[分类2]\r\n项目文本=人物\r\n");
  EXPECT_TRUE(WritePrivateProfileString("absent", nullptr, nullptr, file));
  EXPECT_FALSE(WritePrivateProfileString("x", "y", "z", dir.Gbk() + "/no/such/dir.ini"));
}

TEST_F(Profile, SectionNamesInFileOrderWithinTheBuffer) {
  WriteRaw("[b]\nk=1\n[ A ]\n[中文]\n[b]\n");
  EXPECT_EQ(GetPrivateProfileSectionNames(204800, file), (std::vector<std::string>{"b", "A", "中文", "b"}));
  // "b\0A\0" fills 4 of 8 bytes; "中文" is cut to the 3 bytes left before the final NUL,
  // which hold one whole character and its NUL.
  EXPECT_EQ(GetPrivateProfileSectionNames(8, file), (std::vector<std::string>{"b", "A", "中"}));
  EXPECT_EQ(GetPrivateProfileSectionNames(6, file), (std::vector<std::string>{"b", "A"}));
  EXPECT_TRUE(GetPrivateProfileSectionNames(204800, dir.Gbk() + "/none.ini").empty());
}

}  // namespace
}  // namespace platform
