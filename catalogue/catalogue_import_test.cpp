// The catalogue's import, categories, common pictures and feedback panel,
// driven through the window runtime offscreen.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/app_state.h"
#include "catalogue/catalogue_program.h"
#include "catalogue/catalogue_test_support.h"
#include "catalogue/categories.h"
#include "catalogue/command_access.h"
#include "catalogue/handlers.h"
#include "catalogue/import.h"
#include "catalogue/main_window.h"
#include "catalogue/record_access.h"
#include "catalogue/settings.h"
#include "catalogue/unit_access.h"
#include "database/database.h"
#include "database/database_commands.h"
#include "database/database_format.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/modules.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/test_process.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Message {
  std::string text, caption;
  uint32_t flags;
};
std::vector<Message> messages;
std::deque<int> answers;  // answers for the next boxes; OK (or Yes) when none is left
int AnswerBox(const platform::MessageBoxRequest& request) {
  messages.push_back({request.text, request.caption, request.flags});
  if (!answers.empty()) {
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return (request.flags & 0xF) == 4 ? platform::IdYes : platform::IdOk;
}

struct DialogRequest {
  std::string title, filter;
};
std::vector<DialogRequest> dialogs;
std::deque<std::string> dialogAnswers;  // GBK paths; "" cancels
bool AnswerDialog(bool, platform::FileDialogRequest* request) {
  dialogs.push_back({request->title, request->filter});
  std::string answer = dialogAnswers.empty() ? "" : dialogAnswers.front();
  if (!dialogAnswers.empty()) dialogAnswers.pop_front();
  if (answer.empty()) return false;
  request->fileName = answer;
  return true;
}

std::vector<std::string> opened;
bool RecordAddress(const std::string& url) {
  opened.push_back(url);
  return true;
}

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
std::string FileText(const fs::path& path) {
  Bytes bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The program directory of the test process is recorded once, by the browsing
// tests' fixture in this same program; these tests use the same folder.
class CatalogueImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(platform::NativePath(platform::ProgramDirectory()));
    // Everything in the folder is removed: it must be a test's temporary folder.
    ASSERT_NE(folder_.string().find(reinterpret_cast<const char*>(u8"tavric-测试-")), std::string::npos) << folder_;
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    outside_ = folder_ / "outside";
    fs::create_directories(outside_);
    messages.clear();
    answers.clear();
    dialogs.clear();
    dialogAnswers.clear();
    opened.clear();
    platform::SetMessageBoxHook(&AnswerBox);
    platform::SetFileDialogHook(&AnswerDialog);
    platform::SetOpenAddressHook(&RecordAddress);
  }
  void TearDown() override {
    window::UnloadAllWindows();
    database::CloseAll();
    window::ResetRuntimeForTesting();
    for (window::Handler& handler : MainWindowHandlers) handler = nullptr;
    platform::SetMessageBoxHook(nullptr);
    platform::SetFileDialogHook(nullptr);
    platform::SetOpenAddressHook(nullptr);
  }

  // `count` records; record n has category `category(n)` and the common mark `common(n)`.
  void MakeRecords(int count, std::function<std::string(int)> category = [](int) { return "0"; },
                   std::function<bool(int)> common = [](int) { return false; }) {
    std::vector<catalogue::testing::Record> records =
        catalogue::testing::MakeCatalogue(folder_.string(), count, [](int n) { return "图片" + std::to_string(n); });
    for (int n = 1; n <= count; ++n) records[n - 1].category = category(n);
    fs::remove(folder_ / "data.kdb");
    ASSERT_TRUE(catalogue::testing::WriteCatalogueDatabase(folder_.string(), records));
    if (count == 0) return;
    // The common marks, written with the engine.
    database::OpenOptions options;
    options.name = platform::Utf8ToGbk((folder_ / "data.kdb").string());
    options.password = CataloguePassword();
    ASSERT_EQ(database::Open(options), database::Ok);
    database::Database* db = database::CurrentDatabase();
    for (int n = 1; n <= count; ++n) {
      uint8_t mark = common(n) ? 1 : 0;
      ASSERT_EQ(database::GoTo(*db, n - 1), database::Ok);
      ASSERT_EQ(database::WriteField(*db, 4, &mark, 1), database::Ok);
    }
    database::Close(db);
  }
  void WriteCategoryFile(const std::string& gbkText) {
    std::ofstream out(folder_ / "配置.ini", std::ios::binary);
    out << gbkText;
  }

  void Start() {
    window::ResetRuntimeForTesting();
    RegisterHandlers();
    window::InitRuntime(ApplicationDescriptor());
    PrepareAppState();
    window::LoadWindow(MainWindowId);
    Pump();
    messages.clear();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      platform::ProcessToolkitEvents();
      window::ProcessWaitingMessages();
    }
  }
  static void Raise(uint32_t unitId, int32_t event) {
    window::EventRecord record{MainWindowId, unitId, event, 0};
    window::RaiseEvent(&record);
    Pump();
  }
  static void Click(uint32_t unitId) { Raise(unitId, 0); }
  // A click on a check box: the mark changes, then its event.
  static void Tick(uint32_t box, bool checked) {
    SetChecked(MainUnit(box), checked);
    Click(box);
  }
  // Choosing an item of 组合框2 (-1 for none) raises its selection event.
  static void ChooseQuick(int index) {
    SetComboSelection(MainUnit(组合框2), index);
    Raise(组合框2, 0);
  }
  static void ChooseRow(int row) {
    SetListCurrentRow(MainUnit(超级列表框1), row);
    Pump();
  }
  static std::string Text(uint32_t unitId) { return TextProperty(MainUnit(unitId)); }
  static bool Visible(uint32_t unitId) { return IntegerProperty(MainUnit(unitId), window::prop::Visible) != 0; }
  static std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    UnitRef list = MainUnit(超级列表框1);
    for (int row = 0; row < ListItemCount(list); ++row) texts.push_back(ListGetItemText(list, row, column));
    return texts;
  }
  static std::vector<std::pair<std::string, int>> Items(uint32_t box) {
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < ComboItemCount(MainUnit(box)); ++i) {
      items.emplace_back(ComboItemText(MainUnit(box), i), ComboItemData(MainUnit(box), i));
    }
    return items;
  }
  static Bytes ShownPicture() {
    runtime::ValueRecord value = window::GetUnitProperty(MainWindowId, 图片框1, window::prop::PicPicture);
    const uint8_t* data = runtime::ByteSetData(value.Pointer());
    Bytes bytes(data, data + runtime::ByteSetLength(value.Pointer()));
    runtime::RuntimeFree(value.Pointer());
    return bytes;
  }
  // The fields of record n as the application reads them.
  struct Fields {
    std::string number, fileName, category, description;
    bool common;
  };
  static Fields Record(int n) {
    GoToRecord(n);
    return {ReadTextField(FieldNumber), ReadTextField(FieldFileName), ReadTextField(FieldCategory),
            ReadTextField(FieldDescription), ReadLogicField(FieldCommon)};
  }
  static std::string LastMessage() { return messages.empty() ? "(none)" : messages.back().text; }

  // A picture file outside the catalogue, named `name` (UTF-8, relative to `outside_`).
  std::string Picture(const std::string& name, uint32_t colour = 0x123456) {
    fs::path path = outside_ / name;
    fs::create_directories(path.parent_path());
    catalogue::testing::WriteFile(path, catalogue::testing::SolidBmp(colour));
    return platform::Utf8ToGbk(path.string());
  }
  // Fills the import panel: a chosen picture, a description, the category at
  // index `category` of 组合框1 (-1 for none) and the common mark.
  void FillPanel(const std::string& path, const std::string& description, int category, bool common = false) {
    dialogAnswers = {path};
    Click(按钮18);
    SetTextProperty(MainUnit(编辑框4), description);
    SetComboSelection(MainUnit(组合框1), category);
    SetChecked(MainUnit(选择框2), common);
  }

  // Another program on the catalogue, in a process of its own: it opens
  // data.kdb (under a second name, as one process opens a path once), takes
  // the header lock that imports and record steps take, tells this process,
  // then runs `whileHeld` and ends, which releases the lock.
  std::unique_ptr<platform::testing::ChildProcess> HoldHeaderLock(std::function<int()> whileHeld) {
    fs::remove(folder_ / "other.kdb");
    fs::create_hard_link(folder_ / "data.kdb", folder_ / "other.kdb");
    const std::string other = platform::Utf8ToGbk((folder_ / "other.kdb").string());
    auto holder = std::make_unique<platform::testing::ChildProcess>([=](platform::testing::ChildProcess& self) {
      database::OpenOptions options;
      options.name = other;
      options.password = CataloguePassword();
      if (database::Open(options) != database::Ok) return 90;
      if (database::Lock(*database::CurrentDatabase(), database::database_format::HeaderLockPosition) != database::Ok) {
        return 91;
      }
      self.SignalReady();
      return whileHeld();
    });
    EXPECT_TRUE(holder->WaitReady());
    return holder;
  }
  // Whether an import's copy of its picture lies beside the catalogue.
  bool ImportCopyPresent() const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with(".import-")) return true;
    }
    return false;
  }
  // Polls for an import's copy for up to `seconds`.
  bool ImportCopyAppears(int seconds) const {
    for (int i = 0; i < seconds * 50; ++i) {
      if (ImportCopyPresent()) return true;
      platform::Sleep(20);
    }
    return false;
  }

  fs::path folder_, outside_;
};

// ---- Import ----

TEST_F(CatalogueImportTest, ChooserChecksTheWholePathByteForByteAndShowsAPreview) {
  MakeRecords(2);
  Start();
  const std::string png = Picture("a png folder/notes.txt", 0xABCDEF);
  const std::string upper = Picture("PHOTO.JPG");
  const std::string plain = Picture("plain.bmp", 0x00FF00);
  struct Case {
    std::string answer;  // "" cancels
    const char* message;  // the message shown, or null
    std::string pathBox;  // 编辑框3 afterwards
  } cases[] = {
      {"", "请选择要添加的图片", ""},  // cancelled on first use
      {upper, "暂不支持该格式图片 请选择其他图片！！！", ""},
      {png, nullptr, png},        // "png" in a folder name passes
      {plain, nullptr, plain},
      {"", nullptr, plain},       // a cancel takes the earlier confirmed file again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    messages.clear();
    dialogAnswers = {c.answer};
    Click(按钮18);
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, c.message);
    } else {
      EXPECT_TRUE(messages.empty()) << LastMessage();
    }
    EXPECT_EQ(Text(编辑框3), c.pathBox);
  }
  EXPECT_EQ(ShownPicture(), catalogue::testing::SolidBmp(0x00FF00));  // the preview
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].title, "请选择所要添加的图片：");
  EXPECT_EQ(dialogs[0].filter.rfind("图片文件(*.jpg ,*.gif ,*.png ,*.bmp)", 0), 0u);
}

TEST_F(CatalogueImportTest, ImportCopiesThePictureAndAppendsItsRecordWhichThenShows) {
  MakeRecords(56);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n[表情]\r\n项目文本=表情\r\n");
  Start();
  const std::string cat = Picture("cat.jpg", 0x445566);
  FillPanel(cat, "一只猫", 2, true);  // 表情, value 3
  Click(按钮19);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "第57张图片添加成功！");
  EXPECT_EQ(messages[0].caption, "主人：恭喜你");
  EXPECT_EQ(FileBytes(folder_ / "data" / "57.jpg"), FileBytes(platform::NativePath(cat)));
  EXPECT_TRUE(fs::exists(platform::NativePath(cat)));  // the source stays
  Fields record = Record(57);
  EXPECT_EQ(record.number, "57");
  EXPECT_EQ(record.fileName, "57.jpg");
  EXPECT_EQ(record.category, "3");
  EXPECT_EQ(record.description, "一只猫");
  EXPECT_TRUE(record.common);
  EXPECT_EQ(RecordCount(), 57);
  EXPECT_EQ(Text(标签12), "57");
  EXPECT_EQ(Text(标签6), "2");
  // The panel is reset.
  EXPECT_EQ(Text(编辑框3), "");
  EXPECT_EQ(Text(编辑框4), "");
  EXPECT_EQ(ComboSelection(MainUnit(组合框1)), -1);
  EXPECT_FALSE(IsChecked(MainUnit(选择框2)));
  // The new picture shows when its number is chosen, as any other.
  SetTextProperty(MainUnit(编辑框8), "57");
  Click(按钮20);
  EXPECT_EQ(Text(透明标签1), "57");
  EXPECT_EQ(ShownPicture(), catalogue::testing::SolidBmp(0x445566));
}

TEST_F(CatalogueImportTest, TheNewFileIsTheNumberAndAnExtensionThatStaysInThePictureFolder) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  struct Case {
    std::string path;
    int number;
    const char* fileName;
  } cases[] = {
      {Picture("a png folder/notes.txt"), 4, "4.txt"},
      {Picture("pngfile"), 5, "5"},        // no extension: the bare number
      {Picture("evil.d/png"), 6, "6"},     // "/" ends an extension as "\\" does
      {Picture("x.png.d/a b.png"), 7, "7.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FillPanel(c.path, "描述", 0);
    Click(按钮19);
    EXPECT_EQ(LastMessage(), "第" + std::to_string(c.number) + "张图片添加成功！");
    EXPECT_EQ(Record(c.number).fileName, c.fileName);
    EXPECT_EQ(FileBytes(folder_ / "data" / c.fileName), FileBytes(platform::NativePath(c.path)));
  }
  // Nothing was written beside the picture folder.
  EXPECT_FALSE(fs::exists(folder_ / "data" / "evil.d"));
  EXPECT_FALSE(fs::exists(folder_ / "png"));
  EXPECT_EQ(FileExtension("C:\\a.b\\c"), "");
  EXPECT_EQ(FileExtension("a.txt "), "");
  EXPECT_EQ(FileExtension("图片.jpeg"), ".jpeg");
}

TEST_F(CatalogueImportTest, ChecksRunInOrderAndLeaveTheCatalogueUnchanged) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  const std::string pic = Picture("p.png");
  // No picture: the question, and on Yes the chooser (cancelled here).
  Click(按钮19);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "请添加即将录入的图片");
  EXPECT_EQ(messages[0].flags & 0xF, 4u);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(messages[1].text, "请选择要添加的图片");
  // On No nothing opens.
  messages.clear();
  answers = {platform::IdNo};
  Click(按钮19);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(dialogs.size(), 1u);

  FillPanel(pic, "", 0);
  messages.clear();
  Click(按钮19);
  EXPECT_EQ(LastMessage(), "请添加相应的图片描述");
  SetTextProperty(MainUnit(编辑框4), "描述");
  SetComboSelection(MainUnit(组合框1), -1);
  Click(按钮19);
  EXPECT_EQ(LastMessage(), "请选择相应图片的分类，以便用户更加快捷的查找");
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "4.png"));
}

TEST_F(CatalogueImportTest, AFailedCopyOrAMissingDatabaseAddsNothingAndSaysSo) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  const std::string pic = Picture("gone.png");
  FillPanel(pic, "描述", 0);
  fs::remove(platform::NativePath(pic));  // unreadable now
  messages.clear();
  Click(按钮19);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("复制到图片文件夹失败"), std::string::npos) << messages[0].text;
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "4.png"));
  EXPECT_EQ(Text(编辑框3), pic);  // the panel keeps the choice
  TearDown();

  SetUp();
  MakeRecords(0);
  fs::remove(folder_ / "data.kdb");
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  FillPanel(Picture("p.png"), "描述", 0);
  messages.clear();
  Click(按钮19);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("没有打开"), std::string::npos) << messages[0].text;
  EXPECT_FALSE(fs::exists(folder_ / "data" / "1.png"));
}

TEST_F(CatalogueImportTest, TheNumberIsThatOfTheRecordAppendedWhileAnotherProgramAppendsToo) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  // Another program appends record 4 after this one has started: its own
  // open of the file, under a second name (one process opens a path once).
  fs::create_hard_link(folder_ / "data.kdb", folder_ / "other.kdb");
  database::OpenOptions options;
  options.name = platform::Utf8ToGbk((folder_ / "other.kdb").string());
  options.password = CataloguePassword();
  ASSERT_EQ(database::Open(options), database::Ok);
  database::Database* other = database::CurrentDatabase();
  ASSERT_EQ(database::AddRecord(*other), database::Ok);
  const std::string four = "4", name = "4.gif";
  database::WriteField(*other, 0, reinterpret_cast<const uint8_t*>(four.c_str()), four.size() + 1);
  database::WriteField(*other, 1, reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
  catalogue::testing::WriteFile(folder_ / "data" / "4.gif", {'G', 'I', 'F'});
  database::Close(other);

  FillPanel(Picture("mine.png", 0x010203), "我的", 0);
  Click(按钮19);
  EXPECT_EQ(LastMessage(), "第5张图片添加成功！");
  EXPECT_EQ(Record(4).fileName, "4.gif");  // the other program's record is untouched
  EXPECT_EQ(FileBytes(folder_ / "data" / "4.gif"), (Bytes{'G', 'I', 'F'}));
  EXPECT_EQ(Record(5).number, "5");
  EXPECT_EQ(Record(5).fileName, "5.png");
  EXPECT_EQ(FileBytes(folder_ / "data" / "5.png"), catalogue::testing::SolidBmp(0x010203));
  EXPECT_EQ(Text(标签12), "5");
}

// Another program holds the catalogue (an import of its own): this import
// copies its picture before it waits, so the lock is never held for a copy;
// and the picture limit is counted under the lock, so a picture the other
// program added meanwhile counts.
TEST_F(CatalogueImportTest, AnImportCopiesBeforeTheLockAndCountsTheLimitUnderIt) {
  MakeRecords(3);  // 1.bmp to 3.bmp and 001.jpg
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  FillPanel(Picture("mine.png", 0x010203), "我的", 0);
  auto holder = HoldHeaderLock([&] { return ImportCopyAppears(5) ? 0 : 2; });
  Click(按钮19);  // waits for the lock
  EXPECT_EQ(holder->Wait(), 0) << "the copy was not made before the lock was taken";
  EXPECT_EQ(LastMessage(), "第4张图片添加成功！");
  EXPECT_EQ(FileBytes(folder_ / "data" / "4.png"), catalogue::testing::SolidBmp(0x010203));
  EXPECT_FALSE(ImportCopyPresent());

  // 998 files; the other program adds the 999th while this import waits.
  for (int n = 6; n <= 998; ++n) catalogue::testing::WriteFile(folder_ / "data" / ("x" + std::to_string(n)), {});
  FillPanel(Picture("late.png"), "晚了", 0);
  const fs::path ninehundredninetyninth = folder_ / "data" / "x999";
  holder = HoldHeaderLock([&] {
    ImportCopyAppears(5);
    catalogue::testing::WriteFile(ninehundredninetyninth, {});
    return 0;
  });
  messages.clear();
  Click(按钮19);
  EXPECT_EQ(holder->Wait(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "用户请注意：");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder_ / "data")) files += entry.is_regular_file();
  EXPECT_EQ(files, 999u);
  EXPECT_EQ(RecordCount(), 4);
  EXPECT_FALSE(ImportCopyPresent());
}

// A picture file whose number's name is taken in the picture folder (a
// symbolic link to a file elsewhere, or a file) is never written through.
TEST_F(CatalogueImportTest, ANameTakenInThePictureFolderIsRefusedAndNothingWrittenThroughIt) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  catalogue::testing::WriteFile(outside_ / "victim.txt", {'v', 'i', 'c', 't', 'i', 'm'});
  fs::create_symlink(outside_ / "victim.txt", folder_ / "data" / "4.bmp");
  Start();
  FillPanel(Picture("p.bmp"), "描述", 0);
  messages.clear();
  Click(按钮19);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "图片文件夹中已经有 data\\4.bmp，图片未能添加。");
  EXPECT_EQ(FileText(outside_ / "victim.txt"), "victim");
  EXPECT_TRUE(fs::is_symlink(folder_ / "data" / "4.bmp"));
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(ImportCopyPresent());
}

// Another program holds the catalogue longer than a record step waits: the
// common mark and assign mode tell the user and touch no record (the record
// cursor is still on another picture).
TEST_F(CatalogueImportTest, AHandlerActsOnNoRecordItCouldNotReach) {
  MakeRecords(5);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n");
  Start();
  ChooseRow(4);  // record 5 on display
  Record(2);     // the cursor on record 2
  auto holder = HoldHeaderLock([] {
    platform::Sleep(3500);
    return 0;
  });
  messages.clear();
  Click(按钮17);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "另一个程序正在使用图片目录，第5张图片现在无法读写，请稍后再试。");
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_FALSE(Record(2).common);
  EXPECT_FALSE(Record(5).common);

  Tick(选择框1, true);
  ChooseRow(3);  // record 4
  Record(1);
  holder = HoldHeaderLock([] {
    platform::Sleep(3500);
    return 0;
  });
  messages.clear();
  ChooseQuick(2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "另一个程序正在使用图片目录，第4张图片现在无法读写，请稍后再试。");
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_EQ(Record(1).category, "0");
  EXPECT_EQ(Record(4).category, "0");
}

TEST_F(CatalogueImportTest, ADescriptionLongerThanItsFieldIsCutBeforeAWholeCharacter) {
  MakeRecords(1);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  Start();
  std::string description = "a";
  for (int i = 0; i < 200; ++i) description += "猫";  // 401 bytes; the field holds 256
  FillPanel(Picture("p.png"), description, 0);
  Click(按钮19);
  EXPECT_EQ(Record(2).description, description.substr(0, 255));
}

TEST_F(CatalogueImportTest, TheLimitCountsThePictureFolderAtEachImport) {
  MakeRecords(1);  // 1.bmp and 001.jpg
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  for (int n = 3; n <= 998; ++n) catalogue::testing::WriteFile(folder_ / "data" / ("x" + std::to_string(n)), {});
  Start();
  FillPanel(Picture("p.png"), "描述", 0);
  Click(按钮19);  // the 999th file
  EXPECT_EQ(LastMessage(), "第2张图片添加成功！");
  FillPanel(Picture("q.png"), "描述", 0);
  messages.clear();
  Click(按钮19);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("      程序使用图片最大使用量为999张\r\n您再添加将超出了我们软件的使用范围", 0), 0u);
  EXPECT_EQ(messages[0].caption, "用户请注意：");
  EXPECT_EQ(messages[0].flags & 0xFF, 48u);
  EXPECT_FALSE(IsEnabled(MainUnit(按钮19)));
  EXPECT_EQ(RecordCount(), 2);
}

// ---- Categories ----

TEST_F(CatalogueImportTest, CategoriesLoadIntoBothBoxesAndTheFileIsKeptAsItIs) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n[表情]\r\n项目文本=表情\r\n");
  Start();
  const std::string pad = "       ";
  using Items_ = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Items(组合框1), (Items_{{pad + "商品" + pad, 1}, {pad + "风景" + pad, 2}, {pad + "表情" + pad, 3}}));
  ASSERT_EQ(Items(组合框2).size(), 4u);
  EXPECT_EQ(Items(组合框2)[0].second, 0);
  EXPECT_EQ(Items(组合框2)[3], std::make_pair(pad + "表情" + pad, 3));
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
  Start();
  EXPECT_EQ(Items(组合框1), (Items_{{pad + "甲" + pad, 1}, {pad + pad, 2}}));
}

// Another program changes the file while this one runs: this program's change
// is made to the file as it is then, keeps the other's, and shows the list the
// file then holds; a rename of a category that the other renamed is refused.
TEST_F(CatalogueImportTest, ChangesKeepAnotherProgramsCategoriesAndShowThem) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  Start();
  const std::string pad = "       ";
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=山水\r\n[动物]\r\n项目文本=动物\r\n");
  SetTextProperty(MainUnit(编辑框7), "表情");
  Click(按钮5);
  EXPECT_EQ(LastMessage(), "新分类  表情  添加成功！！！");
  using Items_ = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Items(组合框1), (Items_{{pad + "商品" + pad, 1}, {pad + "山水" + pad, 2}, {pad + "动物" + pad, 3},
                                   {pad + "表情" + pad, 4}}));
  EXPECT_EQ(Items(组合框2).size(), 5u);
  // The other program renames 动物 meanwhile; this one's rename of it is refused.
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=山水\r\n[鸟]\r\n项目文本=鸟\r\n[表情]\r\n项目文本=表情\r\n");
  Tick(选择框3, true);
  ChooseQuick(3);
  SetTextProperty(MainUnit(编辑框7), "猫");
  messages.clear();
  Click(按钮6);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "这个分类刚被另一个程序修改了，请看清后重新选择。");
  EXPECT_EQ(Items(组合框2)[3].first, pad + "鸟" + pad);
  const std::string before = FileText(folder_ / "配置.ini");
  window::UnloadAllWindows();
  EXPECT_EQ(FileText(folder_ / "配置.ini"), before);
}

// A file that cannot be read, or not written back without changing what a
// category value means, is never written; changes are refused with a message.
TEST_F(CatalogueImportTest, AnUnreadableOrUnwritableCategoryFileIsLeftAlone) {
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
    Start();
    const size_t shown = Items(组合框2).size();
    SetTextProperty(MainUnit(编辑框7), "新的");
    messages.clear();
    Click(按钮5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("配置.ini 中的分类无法原样写回"), std::string::npos) << messages[0].text;
    EXPECT_EQ(Items(组合框2).size(), shown);
    window::UnloadAllWindows();
    EXPECT_EQ(FileText(folder_ / "配置.ini"), content);
  }
  // Larger than the reader's limit: unreadable, not "no categories".
  TearDown();
  SetUp();
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n");
  fs::resize_file(folder_ / "配置.ini", 17u << 20);
  Start();
  EXPECT_EQ(Items(组合框2).size(), 1u);
  EXPECT_EQ(platform::GbkToUtf8(TextProperty(MainUnit(组合框1), window::prop::ComboContent)),
            platform::GbkToUtf8("分类无法读取（配置.ini）"));
  SetTextProperty(MainUnit(编辑框7), "新的");
  messages.clear();
  Click(按钮5);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "配置.ini 无法读取，分类现在不能修改。");
  window::UnloadAllWindows();
  EXPECT_EQ(fs::file_size(folder_ / "配置.ini"), 17u << 20);
}

TEST_F(CatalogueImportTest, AddingAndRenamingWriteTheFileAtOnceAndRefuseNamesItCannotHold) {
  MakeRecords(1);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  Start();
  const std::string pad = "       ";
  SetTextProperty(MainUnit(编辑框7), "表情");
  Click(按钮5);
  EXPECT_EQ(LastMessage(), "新分类  表情  添加成功！！！");
  EXPECT_EQ(Text(编辑框7), "");
  EXPECT_EQ(Items(组合框2)[3], std::make_pair(pad + "表情" + pad, 3));
  EXPECT_EQ(Items(组合框1)[2], std::make_pair(pad + "表情" + pad, 3));
  // On disk at once, before the program ends.
  EXPECT_NE(FileText(folder_ / "配置.ini").find("[" + pad + "表情" + pad + "]"), std::string::npos);

  const std::string before = FileText(folder_ / "配置.ini");
  for (const char* name : {"", "   ", "风景", " 风景 ", "a[b", "a]b", "a=b", "a\r\nb", "a\nb"}) {
    SCOPED_TRACE(name);
    messages.clear();
    SetTextProperty(MainUnit(编辑框7), name);
    Click(按钮5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "注意：");
    EXPECT_EQ(Items(组合框2).size(), 4u);
    // Renaming 商品 to the name is refused as well.
    Tick(选择框3, true);
    ChooseQuick(1);  // 商品
    messages.clear();
    Click(按钮6);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Items(组合框2)[1].first, pad + "商品" + pad);
    Tick(选择框3, false);
  }
  EXPECT_EQ(FileText(folder_ / "配置.ini"), before);
  // Names that differ only in the case of Latin letters would share a section.
  SetTextProperty(MainUnit(编辑框7), "Cat");
  Click(按钮5);
  SetTextProperty(MainUnit(编辑框7), "cAT");
  messages.clear();
  Click(按钮5);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Items(组合框2).size(), 5u);
}

TEST_F(CatalogueImportTest, RenameModeRenamesAUserCategoryButNever常用图片) {
  MakeRecords(2, [](int n) { return std::to_string(n); });
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n");
  Start();
  const std::string pad = "       ";
  Tick(选择框3, true);
  EXPECT_FALSE(IsEnabled(MainUnit(按钮5)));
  ChooseQuick(2);  // in rename mode: the hint, no filter
  EXPECT_EQ(LastMessage(), "请按照右边提示步骤修改分类！！！");
  EXPECT_FALSE(Visible(标签13));
  SetTextProperty(MainUnit(编辑框7), "山水");
  messages.clear();
  Click(按钮6);
  EXPECT_TRUE(messages.empty()) << LastMessage();
  EXPECT_EQ(Items(组合框2)[2], std::make_pair(pad + "山水" + pad, 2));
  EXPECT_EQ(Items(组合框1)[1], std::make_pair(pad + "山水" + pad, 2));
  EXPECT_EQ(FileText(folder_ / "配置.ini").find("风景"), std::string::npos);
  EXPECT_NE(FileText(folder_ / "配置.ini").find("山水"), std::string::npos);
  EXPECT_EQ(Record(2).category, "2");  // its pictures stay in it

  ChooseQuick(0);
  SetTextProperty(MainUnit(编辑框7), "别的");
  Click(按钮6);
  EXPECT_EQ(LastMessage(), "其他分类均可改变，但常用图片分类为基本分类，不容改变！！！");
  EXPECT_EQ(Items(组合框2)[0].second, 0);
  EXPECT_NE(Items(组合框2)[0].first.find("常用图片"), std::string::npos);
  Tick(选择框3, false);
  EXPECT_TRUE(IsEnabled(MainUnit(按钮5)));
}

TEST_F(CatalogueImportTest, FilterByCategoryListsExactValuesOrTheCommonMarks) {
  // Records 1 to 14: category n mod 3 (as text), 12 has category "12"; 4 and 9 common.
  MakeRecords(14, [](int n) { return n == 12 ? std::string("12") : std::to_string(n % 3); },
              [](int n) { return n == 4 || n == 9; });
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n[丙]\r\n项目文本=丙\r\n");
  Start();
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
    EXPECT_EQ(Text(标签14), std::to_string(c.numbers.size()));
    EXPECT_TRUE(Visible(标签13));
    EXPECT_TRUE(Visible(标签14));
  }
}

TEST_F(CatalogueImportTest, AssignModeWritesTheChosenRowsCategoryAndNothingWithoutARow) {
  MakeRecords(5);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n[乙]\r\n项目文本=乙\r\n");
  Start();
  Tick(选择框1, true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "注意：正在修改数据：");
  ChooseRow(3);
  ChooseQuick(2);
  EXPECT_EQ(Record(4).category, "2");
  EXPECT_EQ(Column(0).size(), 5u);  // not filtered
  EXPECT_FALSE(Visible(标签13));
  // No row chosen: a word to the user, and record 1 keeps its category.
  SetListCurrentRow(MainUnit(超级列表框1), -1);
  messages.clear();
  ChooseQuick(1);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Record(1).category, "0");
  // Leaving assign mode: the next choice filters.
  Tick(选择框1, false);
  EXPECT_EQ(messages.size(), 1u);
  ChooseQuick(2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"4"}));
}

TEST_F(CatalogueImportTest, ToggleCommonMarksAndOnYesUnmarksButNeedsAPicture) {
  MakeRecords(3);
  Start();
  ChooseRow(1);
  Click(按钮17);
  EXPECT_TRUE(Record(2).common);
  EXPECT_EQ(messages.back().caption, "恭喜：");
  answers = {platform::IdNo};
  Click(按钮17);
  EXPECT_EQ(messages.back().caption, "主人：请勿重复");
  EXPECT_EQ(messages.back().flags & 0xFF, 36u);
  EXPECT_TRUE(Record(2).common);
  Click(按钮17);  // Yes
  EXPECT_FALSE(Record(2).common);
  // No picture on display: nothing is marked.
  SetTextProperty(MainUnit(透明标签1), "");
  messages.clear();
  Click(按钮17);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(Record(1).common);
}

// ---- The feedback panel ----

// The clipboard's text; the clipboard keeps the block it hands out.
std::string ClipboardText() {
  platform::OpenClipboard(0);
  uint32_t memory = platform::GetClipboardData(platform::CfText);
  uint64_t size = 0;
  const char* data = memory ? static_cast<const char*>(platform::GlobalData(memory, &size)) : nullptr;
  std::string text = data ? std::string(data) : "(nothing)";
  platform::CloseClipboard();
  return text;
}

TEST_F(CatalogueImportTest, TheAddressBoxCopiesItsTextAndTheButtonsOpenTheAddresses) {
  MakeRecords(1);
  Start();
  EXPECT_FALSE(Visible(标签19));
  for (const std::string& text : {std::string(DefaultDownloadAddress), std::string("下载 地址"), std::string()}) {
    SCOPED_TRACE(text);
    SetTextProperty(MainUnit(编辑框6), text);
    Raise(编辑框6, -1);
    EXPECT_EQ(ClipboardText(), text);
    EXPECT_TRUE(Visible(标签19));
    Raise(编辑框6, -8);
    EXPECT_FALSE(Visible(标签19));
  }
  Click(按钮9);
  Click(按钮8);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], ContactAddress());
  EXPECT_EQ(opened[1], GroupAddress());
}

}  // namespace
}  // namespace catalogue
