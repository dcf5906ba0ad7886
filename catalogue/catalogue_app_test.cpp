// The catalogue driven through the window runtime offscreen: start-up, paging,
// the jumps and their messages, the picture steps, the search and the sweeper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/app_state.h"
#include "catalogue/catalogue_test_support.h"
#include "platform/gbk.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/app_state.h"
#include "database/database.h"
#include "catalogue/main_window.h"
#include "catalogue/search.h"
#include "catalogue/settings.h"
#include "catalogue/step_commands.h"
#include "catalogue/unit_access.h"
#include "platform/test_directory.h"
#include "window/hotkey_command.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
using catalogue::testing::Messages;

const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();

class CatalogueTest : public ::testing::Test, protected catalogue::testing::ProgramDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolderNamed);
    BeginTest();
  }
  void TearDown() override { EndTest(); }

  std::vector<uint8_t> PictureFile(const std::string& name) const {
    return catalogue::testing::SolidBmp(name == "001.jpg" ? 0xFFFFFF : catalogue::testing::PictureColour(std::stoi(name)));
  }
  // Record n on display: the current-number label, its picture and its description.
  void ExpectShowing(int n) const {
    EXPECT_EQ(Text(CurrentNumberLabel), std::to_string(n));
    EXPECT_EQ(ShownPicture(), PictureFile(std::to_string(n) + ".bmp")) << "picture of record " << n;
    EXPECT_EQ(Text(DescriptionLabel), Numbered(n));
  }
  static std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(std::to_string(n));
    return numbers;
  }
};

TEST_F(CatalogueTest, StartUpListsTheFirstPageAndShowsTheFirstPicture) {
  struct Case {
    int records;
    const char* pages;
    int rows;
  } cases[] = {{0, "0", 0}, {12, "1", 12}, {30, "1", 30}, {31, "2", 30}, {120, "4", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    SetUp();
    MakeRecords(c.records);
    StartProgram();
    EXPECT_EQ(Text(PageCountLabel), c.pages);
    EXPECT_EQ(Text(RecordCountLabel), std::to_string(c.records));
    EXPECT_EQ(Column(0), Numbers(1, c.rows));
    EXPECT_EQ(Text(CurrentPageLabel), "");  // the current page label is first set by a page command
    EXPECT_EQ(ShownPicture(), PictureFile("001.jpg"));
    if (c.records > 0) {
      EXPECT_EQ(Column(1)[0], Numbered(1));
      EXPECT_EQ(CurrentRow(), 0);
      // The overlay keeps the texts of record 1 while 001.jpg is shown.
      EXPECT_EQ(Text(CurrentNumberLabel), "1");
      EXPECT_EQ(Text(FileNameLabel), "1.bmp");
      EXPECT_EQ(Text(DescriptionLabel), Numbered(1));
      EXPECT_EQ(Text(CategoryLabel), "0");
    } else {
      EXPECT_EQ(Text(CurrentNumberLabel), "");
    }
    // At rest the sweeper's timer is stopped: a step that finds no empty row stops it.
    SweepEmptyRow();
    EXPECT_EQ(IntegerProperty(MainUnit(SweepTimer), window::prop::TimerPeriod), 0);
    EXPECT_TRUE(Messages().empty());
    TearDown();
  }
}

// The start-up reads the first page and the search lists in one scan of the
// catalogue: rows and lists hold what reading each record by itself gives,
// for texts that fill their fields without a closing NUL, empty texts and
// two-byte characters.
TEST_F(CatalogueTest, StartUpListsHoldWhatEachRecordReadsByItself) {
  const std::string wide(256, 'w');  // fills the description field: stored without its NUL
  MakeRecords(45, [&](int n) { return n % 9 == 0 ? wide : n % 7 == 0 ? std::string() : Numbered(n) + "说明"; });
  StartProgram();
  const AppState& app = App();
  ASSERT_EQ(runtime::TextArrayCount(app.descriptionList), 45u);
  ASSERT_EQ(runtime::TextArrayCount(app.numberList), 45u);
  const std::vector<std::string> numbers = Column(0);
  const std::vector<std::string> descriptions = Column(1);
  ASSERT_EQ(numbers.size(), 30u);
  for (int n = 1; n <= 45; ++n) {
    SCOPED_TRACE(n);
    const Fields record = ReadRecord(n);
    EXPECT_EQ(runtime::TextArrayAt(app.numberList, n - 1), record.number);
    EXPECT_EQ(runtime::TextArrayAt(app.descriptionList, n - 1), record.description);
    if (n <= 30) {
      EXPECT_EQ(numbers[n - 1], record.number);
      EXPECT_EQ(descriptions[n - 1], record.description);
    }
  }
  EXPECT_EQ(ReadRecord(9).description, wide);
}

TEST_F(CatalogueTest, WithoutFirstPictureTheBoxStaysEmptyButTheOverlayShowsRecordOne) {
  MakeRecords(3, Numbered, false);
  StartProgram();
  EXPECT_TRUE(ShownPicture().empty());
  EXPECT_EQ(Text(CurrentNumberLabel), "1");
  EXPECT_EQ(Text(DescriptionLabel), Numbered(1));
}

TEST_F(CatalogueTest, UnopenableDatabaseOpensAnEmptyWindowThatNoClickEnds) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* code;
    const char* message;
  } cases[] = {
      {"missing", [](const std::string& folder) { std::filesystem::create_directories(folder + "/data"); }, "-3",
       "指定文件未找到"},
      {"other password",
       [](const std::string& folder) { catalogue::testing::WriteCatalogueDatabase(folder, {{"1.bmp", "甲"}}, "other"); },
       "-78", "未提供数据库访问密码或提供了错误的密码"},
      {"not a database",
       [](const std::string& folder) {
         catalogue::testing::WriteFile(std::filesystem::path(folder) / "data.kdb", {'n', 'o', 't', ' ', 'k', 'd', 'b'});
       },
       "-22", "指定文件不是数据库文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.make(Folder());
    catalogue::testing::WriteFile(std::filesystem::path(Folder()) / "data" / "1.bmp", catalogue::testing::SolidBmp(1));
    StartProgram();
    ASSERT_TRUE(window::IsWindowLoaded(MainWindowId));
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& text = Messages()[0].text;
    EXPECT_NE(text.find("data.kdb"), std::string::npos) << text;
    EXPECT_NE(text.find(c.code), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(Text(RecordCountLabel), "0");
    EXPECT_TRUE(Column(0).empty());
    // Every handler that could read a record: the process would end here with a runtime error.
    for (uint32_t button : {NextPictureButton, PreviousPictureButton, PreviousPageButton, FirstPageButton, NextPageButton}) Click(button);
    Raise(NextPictureButton, -9, {39, 0});
    Raise(NextPictureButton, -9, {37, 0});
    Raise(PictureBox, -1, {5, 5, 0});
    Raise(HotkeyLabel, 0, {33001, 0});
    Raise(PictureList, 0);
    Type(ItemBox, "1");
    Click(JumpToItemButton);
    Type(SearchBox, "甲");
    Raise(SweepTimer, 0);
    EXPECT_EQ(Text(CurrentNumberLabel), "");
    EXPECT_TRUE(window::IsWindowLoaded(MainWindowId));
    TearDown();
  }
}

// The hotkey setting decides the registration: none when it is off, else its key.
TEST_F(CatalogueTest, StartUpRegistersTheHotkeyOfTheSettingOrNone) {
  platform::testing::TestDirectory config;
  setenv("XDG_CONFIG_HOME", config.Native().c_str(), 1);
  std::filesystem::create_directories(config.Native() + "/tavric");
  struct Case {
    const char* setting;
    int registrations;
  } cases[] = {{"[hotkey]\nkey = off\n", 0}, {"[hotkey]\nkey = Control+F5\n", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    SetUp();
    std::ofstream(config.Native() + "/tavric/tavric.ini") << c.setting;
    std::vector<std::string> problems;
    LoadSettings(false, &problems);
    EXPECT_TRUE(problems.empty());
    MakeRecords(2);
    const int before = window::HotKeys().issued;
    StartProgram();
    EXPECT_EQ(window::HotKeys().issued - before, c.registrations);
    TearDown();
  }
  // The rest of the tests run with the defaults (the last case's empty file).
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CatalogueTest, PagesStepWithinTheirBounds) {
  MakeRecords(31);
  StartProgram();
  Click(PreviousPageButton);  // 上一页 on page 1: nothing
  EXPECT_EQ(Column(0), Numbers(1, 30));
  Click(NextPageButton);  // 下一页
  EXPECT_EQ(Text(CurrentPageLabel), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  EXPECT_EQ(Column(1), std::vector<std::string>{Numbered(31)});
  Click(NextPageButton);  // 下一页 on the last page: nothing
  EXPECT_EQ(Text(CurrentPageLabel), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  Click(PreviousPageButton);
  EXPECT_EQ(Text(CurrentPageLabel), "1");
  EXPECT_EQ(Column(0), Numbers(1, 30));
  Click(NextPageButton);
  Click(FirstPageButton);  // 到首页
  EXPECT_EQ(Text(CurrentPageLabel), "1");
  EXPECT_EQ(Column(0), Numbers(1, 30));
}

TEST_F(CatalogueTest, JumpToPageShowsThePageOrSaysWhyNot) {
  MakeRecords(31);
  StartProgram();
  struct Case {
    const char* typed;
    const char* message;  // null: the page is shown
    const char* caption;
    const char* page;     // 标签8 afterwards
  } cases[] = {
      {"", "请输入将要跳转的页数！！！", "注意：", ""},
      {"3", "你已经超出总页数，总页数共2页，请重新输入！！！", "信息：", ""},
      {"0", "页数不能小于1，请重新输入！！！", "信息：", ""},
      {"-4", "页数不能小于1，请重新输入！！！", "信息：", ""},
      {"2", nullptr, nullptr, "2"},
      {"1", nullptr, nullptr, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Messages().clear();
    std::vector<std::string> before = Column(0);
    Type(PageBox, c.typed);
    Click(JumpToPageButton);
    EXPECT_EQ(Text(PageBox), "");
    EXPECT_EQ(Text(CurrentPageLabel), c.page);
    if (c.message) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].text, c.message);
      EXPECT_EQ(Messages()[0].caption, c.caption);
      EXPECT_EQ(Column(0), before);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Column(0), std::string(c.page) == "2" ? Numbers(31, 31) : Numbers(1, 30));
      EXPECT_EQ(CurrentRow(), -1);
    }
    if (*c.typed) {
      EXPECT_EQ(IntegerProperty(MainUnit(PageBox), window::prop::EditInputMode), 3);
    }
  }
}

TEST_F(CatalogueTest, JumpToItemShowsItsPageRowAndPictureOrSaysWhyNot) {
  MakeRecords(120);
  StartProgram();
  Type(ItemBox, "45");
  Click(JumpToItemButton);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Text(CurrentPageLabel), "2");
  EXPECT_EQ(Column(0), Numbers(31, 60));
  EXPECT_EQ(CurrentRow(), 14);
  ExpectShowing(45);
  EXPECT_EQ(Text(ItemBox), "");

  struct Case {
    const char* typed;
    const char* message;
  } refused[] = {
      {"", "请输入跳转并转到的相应位置的序号"},
      {"121", "你输入的数值大于总项数120个，请重新输入"},
      {"0", "你输入的数值小于1，请重新输入"},
      {"-3", "你输入的数值小于1，请重新输入"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    Messages().clear();
    Type(ItemBox, c.typed);
    Click(JumpToItemButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, c.message);
    EXPECT_EQ(Messages()[0].caption, "注意：");
    EXPECT_EQ(Text(ItemBox), "");
    EXPECT_EQ(Text(CurrentPageLabel), "2");
    ExpectShowing(45);
  }
}

TEST_F(CatalogueTest, EveryWayOfSteppingMovesAcrossPagesAndStopsAtBothEnds) {
  MakeRecords(31);
  StartProgram();
  // Each way of stepping forward and back, in turn.
  // `tavric --next` and `--previous` arrive as command lines.
  const auto command = [](const char* line) {
    EXPECT_EQ(AnswerStepCommand(line), CommandDone);
    Pump();
  };
  const std::function<void()> forward[] = {[] { Click(NextPictureButton); },
                                           [] { Raise(NextPictureButton, -9, {39, 0}); },
                                           [] { Raise(PictureBox, -1, {10, 10, 0}); },
                                           [] { Raise(HotkeyLabel, 0, {33001, 0}); },
                                           [&] { command(NextCommand); }};
  const std::function<void()> back[] = {[] { Click(PreviousPictureButton); },
                                        [] { Raise(NextPictureButton, -9, {37, 0}); },
                                        [&] { command(PreviousCommand); }};
  int n = 1;
  for (const auto& step : forward) {
    step();
    ++n;
    ExpectShowing(n);
    EXPECT_EQ(CurrentRow(), n - 1);
  }
  for (const auto& step : back) {
    step();
    --n;
    ExpectShowing(n);
  }
  Raise(NextPictureButton, -9, {40, 0});  // another key: nothing
  ExpectShowing(n);
  for (const char* line : {"", "Next", "next ", "quit"}) {
    EXPECT_EQ(AnswerStepCommand(line), std::string("unknown command \"") + line + "\"");
  }
  ExpectShowing(n);

  // From record 30 to 31 the list turns to page 2 with its row 0 current.
  Type(ItemBox, "30");
  Click(JumpToItemButton);
  Type(SearchBox, "图片3");  // a search result, which a step replaces
  EXPECT_TRUE(Visible(MatchCaption));
  Click(NextPictureButton);
  ExpectShowing(31);
  EXPECT_EQ(Text(CurrentPageLabel), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_FALSE(Visible(MatchCaption));
  EXPECT_FALSE(Visible(MatchCountLabel));
  EXPECT_EQ(IntegerProperty(MainUnit(QuickCategoryBox), window::prop::ComboSelection), 0);
  Click(NextPictureButton);  // the last record: nothing
  ExpectShowing(31);
  Click(PreviousPictureButton);
  ExpectShowing(30);
  EXPECT_EQ(Text(CurrentPageLabel), "1");
  EXPECT_EQ(CurrentRow(), 29);

  Type(ItemBox, "1");
  Click(JumpToItemButton);
  ExpectShowing(1);
  Click(PreviousPictureButton);  // the first record: nothing
  ExpectShowing(1);
  // With no picture shown there is nothing before it: record 1 is not shown.
  SetTextProperty(MainUnit(CurrentNumberLabel), "");
  SetBytesProperty(MainUnit(PictureBox), window::prop::PicPicture, nullptr);
  Click(PreviousPictureButton);
  EXPECT_EQ(Text(CurrentNumberLabel), "");
  EXPECT_TRUE(ShownPicture().empty());
}

TEST_F(CatalogueTest, RowsBeyondTheStartUpFilesShowAndRowsWithoutNumberShowNothing) {
  MakeRecords(12);
  // Only the first picture files were there at start-up.
  for (int n = 6; n <= 12; ++n) std::filesystem::remove(std::filesystem::path(Folder()) / "data" / (std::to_string(n) + ".bmp"));
  StartProgram();  // files: 1.bmp to 5.bmp and 001.jpg, six in all
  SetListCurrentRow(MainUnit(PictureList), 5);
  Pump();
  // Record 6 is within the count; its picture file is gone, so the box is empty.
  EXPECT_EQ(Text(CurrentNumberLabel), "6");
  EXPECT_EQ(Text(DescriptionLabel), Numbered(6));
  EXPECT_TRUE(ShownPicture().empty());
  // Record 7 lies beyond the start-up file count (as a picture imported since
  // start-up does): it shows all the same, here with its picture put back.
  catalogue::testing::WriteFile(std::filesystem::path(Folder()) / "data" / "7.bmp",
                                catalogue::testing::SolidBmp(catalogue::testing::PictureColour(7)));
  SetListCurrentRow(MainUnit(PictureList), 6);
  Pump();
  ExpectShowing(7);
  // After a search the first row is the first match.
  Type(SearchBox, "图片12");
  SetListCurrentRow(MainUnit(PictureList), 0);
  Pump();
  EXPECT_EQ(Text(CurrentNumberLabel), "12");
}

TEST_F(CatalogueTest, SearchListsExactlyTheMatchesIgnoringCaseButNeverOnATrailByte) {
  // "丄" is the two bytes 0x81 0x41: its trail byte is the letter A.
  const std::vector<std::string> descriptions = {"开心 abc", "丄", "生气 猫", "xAy", "ABC 猫", "晚安"};
  MakeRecords(static_cast<int>(descriptions.size()), [&](int n) { return descriptions[n - 1]; });
  StartProgram();
  EXPECT_FALSE(Visible(MatchCaption));
  struct Case {
    const char* typed;
    std::vector<std::string> numbers;  // column 0 of every row, as the keystroke leaves the list
  } cases[] = {
      {"ABC", {"1", "5"}}, {"a", {"1", "4", "5"}}, {"丄", {"2"}}, {"猫", {"3", "5"}}, {"狗", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(SearchBox, c.typed);
    EXPECT_EQ(Column(0), c.numbers);
    std::vector<std::string> texts;
    for (const std::string& number : c.numbers) texts.push_back(descriptions[std::stoul(number) - 1]);
    EXPECT_EQ(Column(1), texts);
    EXPECT_EQ(Text(MatchCountLabel), std::to_string(c.numbers.size()));
    EXPECT_TRUE(Visible(MatchCaption));
    EXPECT_TRUE(Visible(MatchCountLabel));
    EXPECT_TRUE(Visible(PictureList));
  }
}

// Rows with an empty number (a record whose number field is empty) are swept
// one per step, in list order; the timer runs only from a listing to the
// first step that finds no such row. The steps are taken here, between
// listings that pump no message, so that the real 10 ms timer takes none.
TEST_F(CatalogueTest, SweeperRunsFromEachListingUntilNoEmptyRowIsLeft) {
  MakeRecords(120, [](int n) { return n % 40 == 7 ? "猫 " + std::to_string(n) : Numbered(n); });
  StartProgram();
  for (int n : {3, 5, 47}) {
    GoToRecord(n);
    WriteTextField(FieldNumber, "");
  }
  // Started again, so that the search's own copy of the numbers has the empty ones too.
  StopProgram();
  StartProgram();
  const UnitRef timer = MainUnit(SweepTimer);
  auto clickWithoutPumping = [](uint32_t unitId) {
    window::EventRecord record{MainWindowId, unitId, 0, 0};
    window::RaiseEvent(&record);
  };
  std::vector<std::string> page = Numbers(1, 30);
  page[2] = page[4] = "";
  std::vector<std::string> ones = {"1"};  // the records whose description contains 图片1
  for (const std::string& more : Numbers(10, 19)) ones.push_back(more);
  for (const std::string& more : Numbers(100, 120)) ones.push_back(more);
  struct Listing {
    const char* what;
    std::function<void()> list;
    std::vector<std::string> before;  // column 0 as listed
    std::vector<std::string> after;   // column 0 once swept
  } listings[] = {
      {"a page", [&] { clickWithoutPumping(FirstPageButton); }, page, {}},
      {"a search", [] { Type(SearchBox, "猫"); }, {"7", "", "87"}, {"7", "87"}},
      {"a search without empty numbers", [] { Type(SearchBox, "图片1"); }, ones, ones},
  };
  for (Listing& l : listings) {
    SCOPED_TRACE(l.what);
    l.list();
    if (l.after.empty())
      for (const std::string& number : l.before)
        if (!number.empty()) l.after.push_back(number);
    EXPECT_EQ(Column(0), l.before);
    EXPECT_EQ(IntegerProperty(timer, window::prop::TimerPeriod), 10);
    for (size_t step = 1; step <= l.before.size() - l.after.size(); ++step) {
      SweepEmptyRow();
      EXPECT_EQ(Column(0).size(), l.before.size() - step);
      EXPECT_EQ(IntegerProperty(timer, window::prop::TimerPeriod), 10);
    }
    EXPECT_EQ(Column(0), l.after);
    SweepEmptyRow();
    EXPECT_EQ(Column(0), l.after);
    EXPECT_EQ(IntegerProperty(timer, window::prop::TimerPeriod), 0);
  }
}

TEST_F(CatalogueTest, SearchBoxEmptiesOnFocusAndGetsItsHintBackWithoutSearching) {
  MakeRecords(12);
  StartProgram();
  Raise(SearchBox, -7);
  EXPECT_EQ(Text(SearchBox), "");
  EXPECT_EQ(Column(0), Numbers(1, 12));
  EXPECT_FALSE(Visible(MatchCaption));
  Raise(SearchBox, -8);
  EXPECT_EQ(Text(SearchBox), SearchHint);
  EXPECT_EQ(Column(0), Numbers(1, 12));
  EXPECT_FALSE(Visible(MatchCaption));
}

// A data.kdb that holds far more records than a catalogue of 999 pictures can
// (damage, or a file made to exhaust the program): only the first records are
// read into memory, and the user is told.
TEST_F(CatalogueTest, AHugeRecordCountIsReadOnlyInPartAndSaidSo) {
  MakeRecords(3);
  {
    database::OpenOptions options;
    options.name = platform::Utf8ToGbk(Folder() + "/data.kdb");
    options.password = CataloguePassword();
    ASSERT_EQ(database::Open(options), database::Ok);
    database::Database* db = database::CurrentDatabase();
    for (int n = 3; n < MaxReadRecords + 5; ++n) ASSERT_EQ(database::AddRecord(*db), database::Ok);
    database::Close(db);
  }
  StartProgram();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "图片目录数据库 data.kdb 中有 " + std::to_string(MaxReadRecords + 5) +
                                    " 条记录，远多于图片的上限；只读入了前 " + std::to_string(MaxReadRecords) + " 条。");
  EXPECT_EQ(Text(RecordCountLabel), std::to_string(MaxReadRecords));
  EXPECT_EQ(Text(PageCountLabel), std::to_string(PageCountOf(MaxReadRecords)));
  const std::vector<std::string> shown = Column(0);
  ASSERT_GE(shown.size(), 3u);  // then the records appended blank
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), Numbers(1, 3));
}

}  // namespace
}  // namespace catalogue
