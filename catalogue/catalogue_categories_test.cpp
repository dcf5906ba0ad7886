// The categories and common pictures, driven through the window runtime
// offscreen: the category file, adding and renaming, the filter, assigning a
// category and marking a picture as common.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/main_window.h"
#include "catalogue/unit_access.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "window/window.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
namespace fs = std::filesystem;
using catalogue::testing::Answers;
using catalogue::testing::Messages;

const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();

class CatalogueCategoriesTest : public ::testing::Test, protected catalogue::testing::ProgramDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolderNamed);
    BeginTest();
    folder_ = fs::path(Folder());
  }
  void TearDown() override { EndTest(); }

  // `count` records; record n has category `category(n)` and the common mark `common(n)`.
  void MakeRecords(int count, std::function<std::string(int)> category = [](int) { return "0"; },
                   std::function<bool(int)> common = [](int) { return false; }) {
    std::vector<catalogue::testing::Record> records = catalogue::testing::MakeCatalogue(Folder(), count, Numbered);
    for (int n = 1; n <= count; ++n) {
      records[n - 1].category = category(n);
      records[n - 1].common = common(n);
    }
    fs::remove(folder_ / "data.kdb");
    ASSERT_TRUE(catalogue::testing::WriteCatalogueDatabase(Folder(), records));
  }

  fs::path folder_;
};

TEST_F(CatalogueCategoriesTest, CategoriesLoadIntoBothBoxesAndTheFileIsKeptAsItIs) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n[表情]\r\n项目文本=表情\r\n");
  StartQuietly();
  const std::string pad = "       ";
  using Items_ = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Items(ImportCategoryBox), (Items_{{pad + "商品" + pad, 1}, {pad + "风景" + pad, 2}, {pad + "表情" + pad, 3}}));
  ASSERT_EQ(Items(QuickCategoryBox).size(), 4u);
  EXPECT_EQ(Items(QuickCategoryBox)[0].second, 0);
  EXPECT_EQ(Items(QuickCategoryBox)[3], std::make_pair(pad + "表情" + pad, 3));
  // The file stays while the program runs, and a program that changed
  // nothing leaves it as it is when it ends.
  const std::string before = FileText(folder_ / "配置.ini");
  window::UnloadAllWindows();  // the about-to-be-destroyed event
  EXPECT_EQ(FileText(folder_ / "配置.ini"), before);
  TearDown();

  // Any section is a category; one without the key has an empty name.
  SetUp();
  MakeRecords(1);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\nother=x\r\n");
  StartQuietly();
  EXPECT_EQ(Items(ImportCategoryBox), (Items_{{pad + "甲" + pad, 1}, {pad + pad, 2}}));
}

// Another program changes the file while this one runs: this program's change
// is made to the file as it is then, keeps the other's, and shows the list the
// file then holds; a rename of a category that the other renamed is refused.
TEST_F(CatalogueCategoriesTest, ChangesKeepAnotherProgramsCategoriesAndShowThem) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  StartQuietly();
  const std::string pad = "       ";
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=山水\r\n[动物]\r\n项目文本=动物\r\n");
  SetTextProperty(MainUnit(CategoryNameBox), "表情");
  Click(AddCategoryButton);
  EXPECT_EQ(LastMessage(), "新分类  表情  添加成功！！！");
  using Items_ = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Items(ImportCategoryBox), (Items_{{pad + "商品" + pad, 1}, {pad + "山水" + pad, 2}, {pad + "动物" + pad, 3},
                                            {pad + "表情" + pad, 4}}));
  EXPECT_EQ(Items(QuickCategoryBox).size(), 5u);
  // The other program renames 动物 meanwhile; this one's rename of it is refused.
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=山水\r\n[鸟]\r\n项目文本=鸟\r\n[表情]\r\n项目文本=表情\r\n");
  Tick(RenameModeBox, true);
  ChooseQuick(3);
  SetTextProperty(MainUnit(CategoryNameBox), "猫");
  Messages().clear();
  Click(RenameCategoryButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "这个分类刚被另一个程序修改了，请看清后重新选择。");
  EXPECT_EQ(Items(QuickCategoryBox)[3].first, pad + "鸟" + pad);
  const std::string before = FileText(folder_ / "配置.ini");
  window::UnloadAllWindows();
  EXPECT_EQ(FileText(folder_ / "配置.ini"), before);
}

// A file that cannot be read, or not written back without changing what a
// category value means, is never written; changes are refused with a message.
TEST_F(CatalogueCategoriesTest, AnUnreadableOrUnwritableCategoryFileIsLeftAlone) {
  const std::string unwritable[] = {
      "[甲]\r\n项目文本=甲\r\n[乙]\r\nother=x\r\n[丙]\r\nother=y\r\n[丁]\r\n项目文本=丁\r\n",
      "[Cat]\r\n项目文本=Cat\r\n[cat]\r\n项目文本=kitten\r\n",
  };
  for (const std::string& content : unwritable) {
    if (&content != &unwritable[0]) {
      TearDown();
      SetUp();
    }
    MakeRecords(1);
    WriteCategoryFile(content);
    StartQuietly();
    const size_t shown = Items(QuickCategoryBox).size();
    SetTextProperty(MainUnit(CategoryNameBox), "新的");
    Messages().clear();
    Click(AddCategoryButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].text.find("配置.ini 中的分类无法原样写回"), std::string::npos) << Messages()[0].text;
    EXPECT_EQ(Items(QuickCategoryBox).size(), shown);
    window::UnloadAllWindows();
    EXPECT_EQ(FileText(folder_ / "配置.ini"), content);
  }
  // Larger than the reader's limit: unreadable, not "no categories".
  TearDown();
  SetUp();
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n");
  fs::resize_file(folder_ / "配置.ini", 17u << 20);
  StartQuietly();
  EXPECT_EQ(Items(QuickCategoryBox).size(), 1u);
  EXPECT_EQ(TextProperty(MainUnit(ImportCategoryBox), window::prop::ComboContent), "分类无法读取（配置.ini）");
  SetTextProperty(MainUnit(CategoryNameBox), "新的");
  Messages().clear();
  Click(AddCategoryButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "配置.ini 无法读取，分类现在不能修改。");
  window::UnloadAllWindows();
  EXPECT_EQ(fs::file_size(folder_ / "配置.ini"), 17u << 20);
}

TEST_F(CatalogueCategoriesTest, AddingAndRenamingWriteTheFileAtOnceAndRefuseNamesItCannotHold) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  StartQuietly();
  const std::string pad = "       ";
  SetTextProperty(MainUnit(CategoryNameBox), "表情");
  Click(AddCategoryButton);
  EXPECT_EQ(LastMessage(), "新分类  表情  添加成功！！！");
  EXPECT_EQ(Text(CategoryNameBox), "");
  EXPECT_EQ(Items(QuickCategoryBox)[3], std::make_pair(pad + "表情" + pad, 3));
  EXPECT_EQ(Items(ImportCategoryBox)[2], std::make_pair(pad + "表情" + pad, 3));
  // On disk at once, before the program ends.
  EXPECT_NE(FileText(folder_ / "配置.ini").find("[" + pad + "表情" + pad + "]"), std::string::npos);

  const std::string before = FileText(folder_ / "配置.ini");
  for (const char* name : {"", "   ", "风景", " 风景 ", "a[b", "a]b", "a=b", "a\r\nb", "a\nb"}) {
    SCOPED_TRACE(name);
    Messages().clear();
    SetTextProperty(MainUnit(CategoryNameBox), name);
    Click(AddCategoryButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "注意：");
    EXPECT_EQ(Items(QuickCategoryBox).size(), 4u);
    // Renaming 商品 to the name is refused as well.
    Tick(RenameModeBox, true);
    ChooseQuick(1);  // 商品
    Messages().clear();
    Click(RenameCategoryButton);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Items(QuickCategoryBox)[1].first, pad + "商品" + pad);
    Tick(RenameModeBox, false);
  }
  EXPECT_EQ(FileText(folder_ / "配置.ini"), before);
  // Names that differ only in the case of Latin letters would share a section.
  SetTextProperty(MainUnit(CategoryNameBox), "Cat");
  Click(AddCategoryButton);
  SetTextProperty(MainUnit(CategoryNameBox), "cAT");
  Messages().clear();
  Click(AddCategoryButton);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Items(QuickCategoryBox).size(), 5u);
}

TEST_F(CatalogueCategoriesTest, RenameModeRenamesAUserCategoryButNever常用图片) {
  MakeRecords(2, [](int n) { return std::to_string(n); });
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  StartQuietly();
  const std::string pad = "       ";
  Tick(RenameModeBox, true);
  EXPECT_FALSE(IsEnabled(MainUnit(AddCategoryButton)));
  ChooseQuick(2);  // in rename mode: the hint, no filter
  EXPECT_EQ(LastMessage(), "请按照右边提示步骤修改分类！！！");
  EXPECT_FALSE(Visible(MatchCaption));
  SetTextProperty(MainUnit(CategoryNameBox), "山水");
  Messages().clear();
  Click(RenameCategoryButton);
  EXPECT_TRUE(Messages().empty()) << LastMessage();
  EXPECT_EQ(Items(QuickCategoryBox)[2], std::make_pair(pad + "山水" + pad, 2));
  EXPECT_EQ(Items(ImportCategoryBox)[1], std::make_pair(pad + "山水" + pad, 2));
  EXPECT_EQ(FileText(folder_ / "配置.ini").find("风景"), std::string::npos);
  EXPECT_NE(FileText(folder_ / "配置.ini").find("山水"), std::string::npos);
  EXPECT_EQ(ReadRecord(2).category, "2");  // its pictures stay in it

  ChooseQuick(0);
  SetTextProperty(MainUnit(CategoryNameBox), "别的");
  Click(RenameCategoryButton);
  EXPECT_EQ(LastMessage(), "其他分类均可改变，但常用图片分类为基本分类，不容改变！！！");
  EXPECT_EQ(Items(QuickCategoryBox)[0].second, 0);
  EXPECT_NE(Items(QuickCategoryBox)[0].first.find("常用图片"), std::string::npos);
  Tick(RenameModeBox, false);
  EXPECT_TRUE(IsEnabled(MainUnit(AddCategoryButton)));
}

TEST_F(CatalogueCategoriesTest, FilterByCategoryListsExactValuesOrTheCommonMarks) {
  // Records 1 to 14: category n mod 3 (as text), 12 has category "12"; 4 and 9 common.
  MakeRecords(14, [](int n) { return n == 12 ? std::string("12") : std::to_string(n % 3); },
              [](int n) { return n == 4 || n == 9; });
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n[丙]\r\n项目文本=丙\r\n");
  StartQuietly();
  struct Case {
    int item;
    std::vector<std::string> numbers;
  } cases[] = {
      {0, {"4", "9"}},
      {1, {"1", "4", "7", "10", "13"}},
      {2, {"2", "5", "8", "11", "14"}},  // not 12
      {3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ChooseQuick(c.item);
    EXPECT_EQ(Column(0), c.numbers);
    EXPECT_EQ(Text(MatchCountLabel), std::to_string(c.numbers.size()));
    EXPECT_TRUE(Visible(MatchCaption));
    EXPECT_TRUE(Visible(MatchCountLabel));
  }
}

TEST_F(CatalogueCategoriesTest, AssignModeWritesTheChosenRowsCategoryAndNothingWithoutARow) {
  MakeRecords(5);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n");
  StartQuietly();
  Tick(AssignModeBox, true);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].caption, "注意：正在修改数据：");
  ChooseRow(3);
  ChooseQuick(2);
  EXPECT_EQ(ReadRecord(4).category, "2");
  EXPECT_EQ(Column(0).size(), 5u);  // not filtered
  EXPECT_FALSE(Visible(MatchCaption));
  // No row chosen: a word to the user, and record 1 keeps its category.
  SetListCurrentRow(MainUnit(PictureList), -1);
  Messages().clear();
  ChooseQuick(1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(ReadRecord(1).category, "0");
  // Leaving assign mode: the next choice filters.
  Tick(AssignModeBox, false);
  EXPECT_EQ(Messages().size(), 1u);
  ChooseQuick(2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"4"}));
}

TEST_F(CatalogueCategoriesTest, ToggleCommonMarksAndOnYesUnmarksButNeedsAPicture) {
  MakeRecords(3);
  StartQuietly();
  ChooseRow(1);
  Click(CommonButton);
  EXPECT_TRUE(ReadRecord(2).common);
  EXPECT_EQ(Messages().back().caption, "恭喜：");
  Answers() = {platform::IdNo};
  Click(CommonButton);
  EXPECT_EQ(Messages().back().caption, "主人：请勿重复");
  EXPECT_EQ(Messages().back().flags & 0xFF, 36u);
  EXPECT_TRUE(ReadRecord(2).common);
  Click(CommonButton);  // Yes
  EXPECT_FALSE(ReadRecord(2).common);
  // No picture on display: nothing is marked.
  SetTextProperty(MainUnit(CurrentNumberLabel), "");
  Messages().clear();
  Click(CommonButton);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(ReadRecord(1).common);
}

// A change of a long list writes the file once, not once per category.
TEST_F(CatalogueCategoriesTest, AChangeWritesTheFileOnce) {
  MakeRecords(1);
  std::string file;
  for (int i = 0; i < 2000; ++i) file += "[c" + std::to_string(i) + "]\r\n项目文本=c" + std::to_string(i) + "\r\n";
  WriteCategoryFile(file);
  StartQuietly();
  const uint64_t before = platform::ProfileReplaceCount();
  SetTextProperty(MainUnit(CategoryNameBox), "新的");
  Click(AddCategoryButton);
  EXPECT_EQ(LastMessage(), "新分类  新的  添加成功！！！");
  EXPECT_EQ(platform::ProfileReplaceCount() - before, 1u);
  EXPECT_EQ(Items(ImportCategoryBox).size(), 2001u);
  window::UnloadAllWindows();
  EXPECT_EQ(platform::ProfileReplaceCount() - before, 1u);
}

// Another program holds the catalogue longer than a record step waits: the
// common mark and assign mode tell the user and touch no record (the record
// cursor is still on another picture).
TEST_F(CatalogueCategoriesTest, AHandlerActsOnNoRecordItCouldNotReach) {
  MakeRecords(5);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n");
  StartQuietly();
  auto holdAWhile = [] {
    platform::Sleep(3500);
    return 0;
  };
  ChooseRow(4);   // record 5 on display
  ReadRecord(2);  // the cursor on record 2
  auto holder = catalogue::testing::HoldHeaderLock(Folder(), holdAWhile);
  ASSERT_TRUE(holder);
  Messages().clear();
  Click(CommonButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "另一个程序正在使用图片目录，第5张图片现在无法读写，请稍后再试。");
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_FALSE(ReadRecord(2).common);
  EXPECT_FALSE(ReadRecord(5).common);

  Tick(AssignModeBox, true);
  ChooseRow(3);  // record 4
  ReadRecord(1);
  holder = catalogue::testing::HoldHeaderLock(Folder(), holdAWhile);
  ASSERT_TRUE(holder);
  Messages().clear();
  ChooseQuick(2);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "另一个程序正在使用图片目录，第4张图片现在无法读写，请稍后再试。");
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_EQ(ReadRecord(1).category, "0");
  EXPECT_EQ(ReadRecord(4).category, "0");
}

}  // namespace
}  // namespace catalogue
