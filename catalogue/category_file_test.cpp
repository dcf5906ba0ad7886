// The category file as a list: how its sections read, which files cannot be
// written back unchanged, and changes by several processes at once.
#include "catalogue/category_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gbk.h"
#include "platform/test_directory.h"
#include "platform/test_process.h"

namespace catalogue {
namespace {

std::string Gbk(const char8_t* text) { return platform::Utf8ToGbk(reinterpret_cast<const char*>(text)); }

class CategoryFile : public ::testing::Test {
 protected:
  void WriteRaw(const std::string& bytes) { std::ofstream(native, std::ios::binary) << bytes; }
  std::string ReadRaw() {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  platform::testing::TestDirectory dir;
  std::string file = dir.Gbk() + "\\" + Gbk(u8"配置.ini");
  std::string native = dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini");
};

TEST_F(CategoryFile, SectionsReadAsTheReaderReadsThemAndUnwritableFilesAreTold) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> names;
    bool writable;
  };
  const Case cases[] = {
      {"as written", CategoryFileText({Gbk(u8"商品"), "Cat"}), {Gbk(u8"商品"), "Cat"}, true},
      {"empty", "", {}, true},
      {"two sections without their name key",
       Gbk(u8"[甲]\r\n项目文本=甲\r\n[乙]\r\nother=x\r\n[丙]\r\nother=y\r\n[丁]\r\n项目文本=丁\r\n"),
       {Gbk(u8"甲"), "", "", Gbk(u8"丁")},
       false},
      {"one section name in two letter cases", "[Cat]\r\n" + Gbk(u8"项目文本") + "=Cat\r\n[cat]\r\n" +
                                                   Gbk(u8"项目文本") + "=kitten\r\n",
       {"Cat", "Cat"},
       false},
      {"two names in two letter cases", CategoryFileText({"Dog", "DOG"}), {"Dog", "Dog"}, false},
      {"saved as UTF-8", reinterpret_cast<const char*>(u8"[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n"),
       {"", ""},
       false},
  };
  for (const Case& c : cases) {
    const CategoryFileList list = ParseCategoryFile(platform::ProfileState::Content, c.content);
    EXPECT_EQ(list.names, c.names) << c.what;
    EXPECT_EQ(list.unwritable.empty(), c.writable) << c.what << ": " << platform::GbkToUtf8(list.unwritable);
  }
}

// A change reads the file as it is now; a file that cannot be read or written
// back unchanged is left byte for byte.
TEST_F(CategoryFile, ChangesApplyToTheFileAsItIsNow) {
  CategoryFileList now;
  EXPECT_EQ(AddCategoryToFile(file, Gbk(u8"商品"), &now), CategoryChange::Done);  // no file yet
  // Another program adds one in between: this program's change keeps it.
  WriteRaw(CategoryFileText({Gbk(u8"商品"), Gbk(u8"风景")}));
  EXPECT_EQ(AddCategoryToFile(file, Gbk(u8"表情"), &now), CategoryChange::Done);
  EXPECT_EQ(now.names, (std::vector<std::string>{Gbk(u8"商品"), Gbk(u8"风景"), Gbk(u8"表情")}));
  EXPECT_EQ(ReadCategoryFile(file).names, now.names);
  EXPECT_EQ(AddCategoryToFile(file, Gbk(u8"表情"), &now), CategoryChange::NameTaken);
  EXPECT_EQ(RenameCategoryInFile(file, 2, Gbk(u8"风景"), "Views", &now), CategoryChange::Done);
  EXPECT_EQ(now.names[1], "Views");
  // Renamed elsewhere meanwhile: this program's rename of the old name is refused.
  EXPECT_EQ(RenameCategoryInFile(file, 2, Gbk(u8"风景"), "Scenery", &now), CategoryChange::Changed);
  EXPECT_EQ(RenameCategoryInFile(file, 4, "x", "y", &now), CategoryChange::Changed);
  EXPECT_EQ(RenameCategoryInFile(file, 1, Gbk(u8"商品"), "views", &now), CategoryChange::NameTaken);
  EXPECT_EQ(ReadCategoryFile(file).names, (std::vector<std::string>{Gbk(u8"商品"), "Views", Gbk(u8"表情")}));

  const std::string unwritable = "[Cat]\r\n" + Gbk(u8"项目文本") + "=Cat\r\n[cat]\r\n";
  WriteRaw(unwritable);
  EXPECT_EQ(AddCategoryToFile(file, "Dog", &now), CategoryChange::Unwritable);
  EXPECT_EQ(ReadRaw(), unwritable);
  // Larger than the reader's limit: unreadable, not "no categories".
  WriteRaw(CategoryFileText({"Cat"}));
  std::filesystem::resize_file(native, 17u << 20);
  EXPECT_EQ(ReadCategoryFile(file).state, platform::ProfileState::Unreadable);
  EXPECT_EQ(AddCategoryToFile(file, "Dog", &now), CategoryChange::Unreadable);
  EXPECT_EQ(std::filesystem::file_size(native), 17u << 20);
}

// Four processes add ten categories each to a file of eight at once: every
// category is there afterwards, and the first eight keep their values.
TEST_F(CategoryFile, ProcessesAddingAtOnceLoseNothing) {
  std::vector<std::string> first;
  for (int i = 1; i <= 8; ++i) first.push_back("c" + std::to_string(i));
  WriteRaw(CategoryFileText(first));
  std::vector<std::unique_ptr<platform::testing::ChildProcess>> writers;
  for (int p = 0; p < 4; ++p) {
    writers.push_back(std::make_unique<platform::testing::ChildProcess>([&, p](platform::testing::ChildProcess&) {
      for (int i = 0; i < 10; ++i) {
        CategoryFileList now;
        if (AddCategoryToFile(file, "p" + std::to_string(p) + "-" + std::to_string(i), &now) != CategoryChange::Done) {
          return 1;
        }
      }
      return 0;
    }));
  }
  for (auto& writer : writers) EXPECT_EQ(writer->Wait(), 0);
  const CategoryFileList list = ReadCategoryFile(file);
  ASSERT_EQ(list.names.size(), 48u);
  EXPECT_TRUE(list.unwritable.empty());
  EXPECT_EQ(std::vector<std::string>(list.names.begin(), list.names.begin() + 8), first);
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 10; ++i) {
      const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
      EXPECT_EQ(std::count(list.names.begin(), list.names.end(), name), 1) << name;
    }
  }
}

}  // namespace
}  // namespace catalogue
