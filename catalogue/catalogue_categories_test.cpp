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

TEST_F(CatalogueCategoriesTest, CategoriesLoadIntoBothBoxesAndTheFileIsKeptAndWrittenBack) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n[表情]\r\n项目文本=表情\r\n");
  StartQuietly();
  const std::string pad = "       ";
  using Items_ = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Items(ImportCategoryBox), (Items_{{pad + "商品" + pad, 1}, {pad + "风景" + pad, 2}, {pad + "表情" + pad, 3}}));
  ASSERT_EQ(Items(QuickCategoryBox).size(), 4u);
  EXPECT_EQ(Items(QuickCategoryBox)[0].second, 0);
  EXPECT_EQ(Items(QuickCategoryBox)[3], std::make_pair(pad + "表情" + pad, 3));
  // The file stays while the program runs.
  EXPECT_TRUE(fs::exists(folder_ / "配置.ini"));
  window::UnloadAllWindows();  // the about-to-be-destroyed event saves
  auto section = [&](const std::string& name) {
    return "[" + pad + name + pad + "]\r\n项目文本=" + pad + name + pad + "\r\n";
  };
  EXPECT_EQ(FileText(folder_ / "配置.ini"), section("商品") + section("风景") + section("表情"));
  EXPECT_FALSE(fs::exists(folder_ / "配置.ini.new"));
  TearDown();

  // Any section is a category; one without the key has an empty name.
  SetUp();
  MakeRecords(1);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\nother=x\r\n");
  StartQuietly();
  EXPECT_EQ(Items(ImportCategoryBox), (Items_{{pad + "甲" + pad, 1}, {pad + pad, 2}}));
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

}  // namespace
}  // namespace catalogue
