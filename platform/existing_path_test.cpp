// Existing files under Windows names: the exact name first, then the name in
// another letter case, then a name stored in GBK bytes; new files keep the exact name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/file.h"
#include "platform/find.h"
#include "platform/gbk.h"
#include "platform/profile.h"
#include "platform/test_directory.h"

namespace platform {
namespace {

using testing::TestDirectory;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class ExistingPath : public ::testing::Test {
 protected:
  // Writes a file whose on-disk name is `native` (raw bytes, relative to the directory).
  void Put(const std::string& native, const std::string& content) {
    std::ofstream(dir.Native() + "/" + native, std::ios::binary) << content;
  }
  void Folder(const std::string& native) { std::filesystem::create_directory(dir.Native() + "/" + native); }
  // The content read through File::Open of the GBK name `name` in the directory; "<missing>" when it fails.
  std::string Read(const std::string& name) {
    FileFailure failure;
    auto file = File::Open(dir.Gbk() + "\\" + name, FileAccess::Read, ShareMode::DenyWrite, &failure);
    if (!file) return "<missing>";
    char buffer[64];
    size_t done = 0;
    file->ReadAt(0, buffer, sizeof buffer, &done, &failure);
    return std::string(buffer, done);
  }
  TestDirectory dir;
  const std::string gbkConfig = Utf8ToGbk(U8(u8"配置.ini"));
};

TEST_F(ExistingPath, ExactNameWinsThenCaseThenGbkBytes) {
  Put("a.txt", "lower");
  Put("A.TXT", "upper");
  Folder("Data");
  Put("Data/001.JPG", "picture");
  Put("X.KDT", "aux");
  Put(Utf8ToGbk(U8(u8"图片.txt")), "gbk name");            // name stored in GBK bytes
  Put(Utf8ToGbk(U8(u8"说明.TXT")), "gbk name, other case");
  Folder(Utf8ToGbk(U8(u8"分类")));
  Put(Utf8ToGbk(U8(u8"分类")) + "/Cat.jpg", "in a gbk folder");
  Put("\x81\x61.txt", "not the same character");          // 乤.txt in GBK bytes
  struct Case {
    std::string name;  // GBK, as the program asks for it
    const char* content;
  } cases[] = {
      {"a.txt", "lower"},
      {"A.TXT", "upper"},
      {"A.txt", "upper"},  // two names differ only in case: the smaller one, whatever the directory order
      {"data\\001.jpg", "picture"},
      {"DATA/001.Jpg", "picture"},
      {"x.kdt", "aux"},
      {Utf8ToGbk(U8(u8"图片.txt")), "gbk name"},
      {Utf8ToGbk(U8(u8"说明.txt")), "gbk name, other case"},
      {Utf8ToGbk(U8(u8"分类\\cat.JPG")), "in a gbk folder"},
      {"\x81\x41.txt", "<missing>"},  // 丄 has trail byte 0x41: never folded onto 乤 (0x61)
      {"b.txt", "<missing>"},
      {"data\\002.jpg", "<missing>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.content) << GbkToUtf8(c.name);

  EXPECT_TRUE(FileExists(dir.Gbk() + "\\DATA\\001.jpg"));
  EXPECT_TRUE(IsDirectory(dir.Gbk() + "\\data"));
  EXPECT_FALSE(FileExists(dir.Gbk() + "\\data\\002.jpg"));
  EXPECT_EQ(ExistingNativePath(dir.Gbk() + "\\DATA\\nothing.jpg"), dir.Native() + "/DATA/nothing.jpg");
}

TEST_F(ExistingPath, CopyMoveAndDeleteFindTheirSource) {
  Folder("Data");
  Put("Data/001.JPG", "picture");
  std::string base = dir.Gbk() + "\\";
  EXPECT_TRUE(CopyFile(base + "data\\001.jpg", base + "copy.jpg"));
  EXPECT_EQ(Read("copy.jpg"), "picture");
  EXPECT_TRUE(MoveFile(base + "COPY.JPG", base + "moved.jpg"));
  EXPECT_TRUE(std::filesystem::exists(dir.Native() + "/moved.jpg"));
  EXPECT_TRUE(DeleteFile(base + "Moved.JPG"));
  EXPECT_FALSE(std::filesystem::exists(dir.Native() + "/moved.jpg"));
}

TEST_F(ExistingPath, IniFilesNamedInGbkBytesAreReadAndRewrittenInPlace) {
  Put(gbkConfig, "[Cats]\r\nname=Tom\r\n");
  std::string ini = dir.Gbk() + "\\" + gbkConfig;
  EXPECT_EQ(GetPrivateProfileString("cats", "name", "", 100, ini), "Tom");
  ASSERT_TRUE(WritePrivateProfileString("Cats", "age", "3", ini));
  EXPECT_FALSE(std::filesystem::exists(dir.Native() + "/" + U8(u8"配置.ini")));  // no second file
  std::ifstream in(dir.Native() + "/" + gbkConfig, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "[Cats]\r\nname=Tom\r\nage=3\r\n");

  // A new file gets its exact (UTF-8) name.
  std::string fresh = dir.Gbk() + "\\" + Utf8ToGbk(U8(u8"新.ini"));
  ASSERT_TRUE(WritePrivateProfileString("A", "b", "c", fresh));
  EXPECT_TRUE(std::filesystem::exists(dir.Native() + "/" + U8(u8"新.ini")));
}

TEST_F(ExistingPath, SearchesReportGbkNamesAsTheyAre) {
  Folder("Pics");
  Put("Pics/" + gbkConfig, "");
  Put(std::string("Pics/") + U8(u8"猫.ini"), "");
  auto search = DirectorySearch::Start(dir.Gbk() + "\\pics\\*.INI");
  ASSERT_TRUE(search);
  std::vector<std::string> names;
  for (FoundEntry entry; search->Next(&entry);) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {gbkConfig, Utf8ToGbk(U8(u8"猫.ini"))};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

// A search lists each entry that its name finds again, as a lookup of that one
// name would; and it reads the folder once, however many names in it are
// stored in GBK bytes or another letter case.
TEST_F(ExistingPath, SearchReadsTheFolderOnceAndListsWhatLookupsFind) {
  Folder("data");
  // (配 and 置 in GBK bytes are no UTF-8, so those names read as GBK.)
  const std::vector<std::string> natives = {
      "Abc.txt", "abc.TXT", "ABC.txt",                                   // one name in three letter cases
      Utf8ToGbk(U8(u8"配.jpg")), U8(u8"配.jpg"),                        // GBK bytes beside their UTF-8 name
      Utf8ToGbk(U8(u8"置A.png")), Utf8ToGbk(U8(u8"置a.png")),           // GBK bytes in two letter cases
      "\x81\x41.bmp", "\x81\x61.BMP",                                  // trail bytes in the letter range
      std::string("\x81\x5C") + "x.gif", U8(u8"emoji-\U0001F600.jpg"),  // a trail byte "\\"; no GBK form
  };
  for (const std::string& native : natives) Put("data/" + native, "x");
  const std::string folder = dir.Gbk() + "/data";
  std::vector<std::string> expected;
  for (const std::string& native : natives) {
    const std::string name = NativeNameToGbk(native);
    if (ExistingNativePath(folder + "/" + name) == dir.Native() + "/data/" + native) expected.push_back(name);
  }
  auto search = DirectorySearch::Start(folder + "/*.*");
  ASSERT_TRUE(search);
  std::vector<std::string> found;
  for (FoundEntry entry; search->Next(&entry);) {
    if (entry.name != "." && entry.name != "..") found.push_back(entry.name);
  }
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(found.size(), 9u);  // not the emoji name, nor the GBK bytes of 配.jpg

  for (int i = 0; i < 2000; ++i) Put("data/" + Utf8ToGbk(U8(u8"配")) + std::to_string(i) + ".jpg", "x");
  const uint64_t before = FolderListingCount();
  search = DirectorySearch::Start(folder + "/*.jpg");
  ASSERT_TRUE(search);
  EXPECT_LE(FolderListingCount() - before, 1u);
  size_t count = 0;
  for (FoundEntry entry; search->Next(&entry);) ++count;
  EXPECT_EQ(count, 2001u);  // the GBK names and the UTF-8 配.jpg
}

}  // namespace
}  // namespace platform
