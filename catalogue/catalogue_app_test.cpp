// The catalogue driven through the window runtime offscreen: start-up, paging,
// the jumps and their messages, the picture steps, the search and the sweeper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/app_state.h"
#include "catalogue/catalogue_program.h"
#include "catalogue/catalogue_test_support.h"
#include "catalogue/handlers.h"
#include "catalogue/main_window.h"
#include "catalogue/settings.h"
#include "catalogue/step_commands.h"
#include "catalogue/unit_access.h"
#include "database/database.h"
#include "database/database_commands.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/hotkey_command.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
using catalogue::testing::MakeCatalogue;

// The program directory of this test process: the runtime records it once, so
// every test rebuilds its catalogue inside the same folder.
platform::testing::TestDirectory& ProgramFolder() {
  static platform::testing::TestDirectory folder;
  return folder;
}
const bool programPathSet = [] {
  platform::SetProgramPathForTesting(ProgramFolder().Gbk() + "/tavric");
  return true;
}();

struct Message {
  std::string text, caption;
};
std::vector<Message>& Messages() {
  static std::vector<Message> messages;
  return messages;
}
int AnswerOk(const platform::MessageBoxRequest& request) {
  Messages().push_back({request.text, request.caption});
  return platform::IdOk;
}

std::string Numbered(int n) { return "图片" + std::to_string(n); }

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programPathSet);
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder().Native())) {
      std::filesystem::remove_all(entry.path());
    }
    Messages().clear();
    platform::SetMessageBoxHook(&AnswerOk);
  }
  void TearDown() override {
    window::UnloadAllWindows();
    database::CloseAll();
    window::ResetRuntimeForTesting();
    for (window::Handler& handler : MainWindowHandlers) handler = nullptr;
    platform::SetMessageBoxHook(nullptr);
  }

  std::string Folder() const { return ProgramFolder().Native(); }

  void MakeRecords(int count, std::function<std::string(int)> describe = Numbered, bool firstPicture = true) {
    MakeCatalogue(Folder(), count, describe, firstPicture);
  }

  // The program start routine up to the message loop: the window loads and its start-up runs.
  void Start() {
    window::ResetRuntimeForTesting();
    RegisterHandlers();
    window::InitRuntime(ApplicationDescriptor());
    database::commands::SetPasswordPrompt(AskForPasswordInDialog);
    PrepareAppState();
    window::LoadWindow(MainWindowId);
    Pump();
  }

  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      platform::ProcessToolkitEvents();
      window::ProcessWaitingMessages();
    }
  }

  static void Raise(uint32_t unitId, int32_t event, std::vector<int32_t> args = {}) {
    window::EventRecord record{MainWindowId, unitId, event, static_cast<int32_t>(args.size())};
    for (size_t k = 0; k < args.size(); ++k) record.arguments[k] = args[k];
    window::RaiseEvent(&record);
    Pump();
  }
  static void Click(uint32_t button) { Raise(button, 0); }
  static void Type(uint32_t box, const char* text) { SetTextProperty(MainUnit(box), text); }

  static std::string Text(uint32_t unitId) { return TextProperty(MainUnit(unitId)); }
  static bool Visible(uint32_t unitId) {
    return window::GetUnitProperty(MainWindowId, unitId, window::prop::Visible).Int() != 0;
  }
  static std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    UnitRef list = MainUnit(超级列表框1);
    for (int row = 0; row < ListItemCount(list); ++row) texts.push_back(ListGetItemText(list, row, column));
    return texts;
  }
  static int CurrentRow() { return ListCurrentRow(MainUnit(超级列表框1)); }

  // The bytes the picture box was given, and the bytes of a picture file.
  static std::vector<uint8_t> ShownPicture() {
    runtime::ValueRecord value = window::GetUnitProperty(MainWindowId, 图片框1, window::prop::PicPicture);
    const uint8_t* data = runtime::ByteSetData(value.Pointer());
    std::vector<uint8_t> bytes(data, data + runtime::ByteSetLength(value.Pointer()));
    runtime::RuntimeFree(value.Pointer());
    return bytes;
  }
  std::vector<uint8_t> PictureFile(const std::string& name) const {
    return catalogue::testing::SolidBmp(name == "001.jpg" ? 0xFFFFFF : catalogue::testing::PictureColour(std::stoi(name)));
  }
  // Record n on display: the current-number label, its picture and its description.
  void ExpectShowing(int n) const {
    EXPECT_EQ(Text(透明标签1), std::to_string(n));
    EXPECT_EQ(ShownPicture(), PictureFile(std::to_string(n) + ".bmp")) << "picture of record " << n;
    EXPECT_EQ(Text(透明标签4), Numbered(n));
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
    Start();
    EXPECT_EQ(Text(标签6), c.pages);
    EXPECT_EQ(Text(标签12), std::to_string(c.records));
    EXPECT_EQ(Column(0), Numbers(1, c.rows));
    EXPECT_EQ(Text(标签8), "");  // the current page label is first set by a page command
    EXPECT_EQ(ShownPicture(), PictureFile("001.jpg"));
    if (c.records > 0) {
      EXPECT_EQ(Column(1)[0], Numbered(1));
      EXPECT_EQ(CurrentRow(), 0);
      // The overlay keeps the texts of record 1 while 001.jpg is shown.
      EXPECT_EQ(Text(透明标签1), "1");
      EXPECT_EQ(Text(透明标签3), "1.bmp");
      EXPECT_EQ(Text(透明标签4), Numbered(1));
      EXPECT_EQ(Text(透明标签5), "0");
    } else {
      EXPECT_EQ(Text(透明标签1), "");
    }
    EXPECT_EQ(IntegerProperty(MainUnit(时钟1), window::prop::TimerPeriod), 10);
    EXPECT_TRUE(Messages().empty());
    TearDown();
  }
}

TEST_F(CatalogueTest, WithoutFirstPictureTheBoxStaysEmptyButTheOverlayShowsRecordOne) {
  MakeRecords(3, Numbered, false);
  Start();
  EXPECT_TRUE(ShownPicture().empty());
  EXPECT_EQ(Text(透明标签1), "1");
  EXPECT_EQ(Text(透明标签4), Numbered(1));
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
    Start();
    ASSERT_TRUE(window::IsWindowLoaded(MainWindowId));
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& text = Messages()[0].text;
    EXPECT_NE(text.find("data.kdb"), std::string::npos) << text;
    EXPECT_NE(text.find(c.code), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(Text(标签12), "0");
    EXPECT_TRUE(Column(0).empty());
    // Every handler that could read a record: the process would end here with a runtime error.
    for (uint32_t button : {按钮16, 按钮15, 按钮1, 按钮2, 按钮3}) Click(button);
    Raise(按钮16, -9, {39, 0});
    Raise(按钮16, -9, {37, 0});
    Raise(图片框1, -1, {5, 5, 0});
    Raise(标签9, 0, {33001, 0});
    Raise(超级列表框1, 0);
    Type(编辑框8, "1");
    Click(按钮20);
    Type(编辑框1, "甲");
    Raise(时钟1, 0);
    EXPECT_EQ(Text(透明标签1), "");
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
    Start();
    EXPECT_EQ(window::HotKeys().issued - before, c.registrations);
    TearDown();
  }
  // The rest of the tests run with the defaults (the last case's empty file).
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CatalogueTest, PagesStepWithinTheirBounds) {
  MakeRecords(31);
  Start();
  Click(按钮1);  // 上一页 on page 1: nothing
  EXPECT_EQ(Column(0), Numbers(1, 30));
  Click(按钮3);  // 下一页
  EXPECT_EQ(Text(标签8), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  EXPECT_EQ(Column(1), std::vector<std::string>{Numbered(31)});
  Click(按钮3);  // 下一页 on the last page: nothing
  EXPECT_EQ(Text(标签8), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  Click(按钮1);
  EXPECT_EQ(Text(标签8), "1");
  EXPECT_EQ(Column(0), Numbers(1, 30));
  Click(按钮3);
  Click(按钮2);  // 到首页
  EXPECT_EQ(Text(标签8), "1");
  EXPECT_EQ(Column(0), Numbers(1, 30));
}

TEST_F(CatalogueTest, JumpToPageShowsThePageOrSaysWhyNot) {
  MakeRecords(31);
  Start();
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
    Type(编辑框2, c.typed);
    Click(按钮4);
    EXPECT_EQ(Text(编辑框2), "");
    EXPECT_EQ(Text(标签8), c.page);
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
      EXPECT_EQ(IntegerProperty(MainUnit(编辑框2), window::prop::EditInputMode), 3);
    }
  }
}

TEST_F(CatalogueTest, JumpToItemShowsItsPageRowAndPictureOrSaysWhyNot) {
  MakeRecords(120);
  Start();
  Type(编辑框8, "45");
  Click(按钮20);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Text(标签8), "2");
  EXPECT_EQ(Column(0), Numbers(31, 60));
  EXPECT_EQ(CurrentRow(), 14);
  ExpectShowing(45);
  EXPECT_EQ(Text(编辑框8), "");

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
    Type(编辑框8, c.typed);
    Click(按钮20);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, c.message);
    EXPECT_EQ(Messages()[0].caption, "注意：");
    EXPECT_EQ(Text(编辑框8), "");
    EXPECT_EQ(Text(标签8), "2");
    ExpectShowing(45);
  }
}

TEST_F(CatalogueTest, EveryWayOfSteppingMovesAcrossPagesAndStopsAtBothEnds) {
  MakeRecords(31);
  Start();
  // Each way of stepping forward and back, in turn.
  // `tavric --next` and `--previous` arrive as command lines.
  const auto command = [](const char* line) {
    EXPECT_EQ(AnswerStepCommand(line), CommandDone);
    Pump();
  };
  const std::function<void()> forward[] = {[] { Click(按钮16); },
                                           [] { Raise(按钮16, -9, {39, 0}); },
                                           [] { Raise(图片框1, -1, {10, 10, 0}); },
                                           [] { Raise(标签9, 0, {33001, 0}); },
                                           [&] { command(NextCommand); }};
  const std::function<void()> back[] = {[] { Click(按钮15); }, [] { Raise(按钮16, -9, {37, 0}); },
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
  Raise(按钮16, -9, {40, 0});  // another key: nothing
  ExpectShowing(n);
  for (const char* line : {"", "Next", "next ", "quit"}) {
    EXPECT_EQ(AnswerStepCommand(line), std::string("unknown command \"") + line + "\"");
  }
  ExpectShowing(n);

  // From record 30 to 31 the list turns to page 2 with its row 0 current.
  Type(编辑框8, "30");
  Click(按钮20);
  Type(编辑框1, "图片3");  // a search result, which a step replaces
  EXPECT_TRUE(Visible(标签13));
  Click(按钮16);
  ExpectShowing(31);
  EXPECT_EQ(Text(标签8), "2");
  EXPECT_EQ(Column(0), Numbers(31, 31));
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_FALSE(Visible(标签13));
  EXPECT_FALSE(Visible(标签14));
  EXPECT_EQ(IntegerProperty(MainUnit(组合框2), window::prop::ComboSelection), 0);
  Click(按钮16);  // the last record: nothing
  ExpectShowing(31);
  Click(按钮15);
  ExpectShowing(30);
  EXPECT_EQ(Text(标签8), "1");
  EXPECT_EQ(CurrentRow(), 29);

  Type(编辑框8, "1");
  Click(按钮20);
  ExpectShowing(1);
  Click(按钮15);  // the first record: nothing
  ExpectShowing(1);
  // With no picture shown there is nothing before it: record 1 is not shown.
  SetTextProperty(MainUnit(透明标签1), "");
  SetBytesProperty(MainUnit(图片框1), window::prop::PicPicture, nullptr);
  Click(按钮15);
  EXPECT_EQ(Text(透明标签1), "");
  EXPECT_TRUE(ShownPicture().empty());
}

TEST_F(CatalogueTest, RowsBeyondTheStartUpFilesShowAndRowsWithoutNumberShowNothing) {
  MakeRecords(12);
  // Only the first picture files were there at start-up.
  for (int n = 6; n <= 12; ++n) std::filesystem::remove(std::filesystem::path(Folder()) / "data" / (std::to_string(n) + ".bmp"));
  Start();  // files: 1.bmp to 5.bmp and 001.jpg, six in all
  SetListCurrentRow(MainUnit(超级列表框1), 5);
  Pump();
  // Record 6 is within the count; its picture file is gone, so the box is empty.
  EXPECT_EQ(Text(透明标签1), "6");
  EXPECT_EQ(Text(透明标签4), Numbered(6));
  EXPECT_TRUE(ShownPicture().empty());
  // Record 7 lies beyond the start-up file count (as a picture imported since
  // start-up does): it shows all the same, here with its picture put back.
  catalogue::testing::WriteFile(std::filesystem::path(Folder()) / "data" / "7.bmp",
                                catalogue::testing::SolidBmp(catalogue::testing::PictureColour(7)));
  SetListCurrentRow(MainUnit(超级列表框1), 6);
  Pump();
  ExpectShowing(7);
  // A row not yet swept after a search has no number.
  Type(编辑框1, "图片12");
  SetListCurrentRow(MainUnit(超级列表框1), 0);
  Pump();
  EXPECT_EQ(Text(透明标签1), "7");
}

TEST_F(CatalogueTest, SearchMatchesIgnoringCaseButNeverOnATrailByte) {
  // "丄" is the two bytes 0x81 0x41: its trail byte is the letter A.
  const std::vector<std::string> descriptions = {"开心 abc", "丄", "生气 猫", "xAy", "ABC 猫", "晚安"};
  MakeRecords(static_cast<int>(descriptions.size()), [&](int n) { return descriptions[n - 1]; });
  Start();
  EXPECT_FALSE(Visible(标签13));
  struct Case {
    const char* typed;
    std::vector<std::string> numbers;  // column 0 of every row before sweeping
  } cases[] = {
      {"ABC", {"1", "", "", "", "5", ""}},
      {"a", {"1", "", "", "4", "5", ""}},
      {"丄", {"", "2", "", "", "", ""}},
      {"猫", {"", "", "3", "", "5", ""}},
      {"狗", {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(编辑框1, c.typed);
    int matches = 0;
    for (const std::string& number : c.numbers) matches += !number.empty();
    EXPECT_EQ(Column(0), c.numbers);
    EXPECT_EQ(Text(标签14), std::to_string(matches));
    EXPECT_TRUE(Visible(标签13));
    EXPECT_TRUE(Visible(标签14));
    EXPECT_TRUE(Visible(超级列表框1));
  }
}

TEST_F(CatalogueTest, SweeperSettlesOneRowPerTickIntoTheMatchesInRecordOrder) {
  MakeRecords(120, [](int n) { return n % 40 == 7 ? "猫 " + std::to_string(n) : Numbered(n); });
  Start();
  // Only the ticks raised here count: the real 10 ms timer is stopped.
  SetIntegerProperty(MainUnit(时钟1), window::prop::TimerPeriod, 0);
  Type(编辑框1, "猫");
  EXPECT_EQ(Column(0).size(), 120u);
  EXPECT_EQ(Text(标签14), "3");
  Raise(时钟1, 0);
  EXPECT_EQ(Column(0).size(), 119u);
  for (int tick = 0; tick < 130; ++tick) Raise(时钟1, 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"7", "47", "87"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"猫 7", "猫 47", "猫 87"}));
  // A page has no empty row: the sweeper leaves it alone.
  Click(按钮2);
  Raise(时钟1, 0);
  EXPECT_EQ(Column(0), Numbers(1, 30));
}

TEST_F(CatalogueTest, SearchBoxEmptiesOnFocusAndGetsItsHintBackWithoutSearching) {
  MakeRecords(12);
  Start();
  Raise(编辑框1, -7);
  EXPECT_EQ(Text(编辑框1), "");
  EXPECT_EQ(Column(0), Numbers(1, 12));
  EXPECT_FALSE(Visible(标签13));
  Raise(编辑框1, -8);
  EXPECT_EQ(Text(编辑框1), SearchHint);
  EXPECT_EQ(Column(0), Numbers(1, 12));
  EXPECT_FALSE(Visible(标签13));
}

}  // namespace
}  // namespace catalogue
