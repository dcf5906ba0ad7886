// The import of a picture, driven through the window runtime offscreen: the
// chooser and its preview, the checks, the copy and the record appended.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/import.h"
#include "catalogue/main_window.h"
#include "catalogue/unit_access.h"
#include "database/database.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_window.h"
#include "window/window.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
namespace fs = std::filesystem;
using catalogue::testing::Answers;
using catalogue::testing::Messages;
using Bytes = std::vector<uint8_t>;

const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();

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

class CatalogueImportTest : public ::testing::Test, protected catalogue::testing::ProgramDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolderNamed);
    BeginTest();
    folder_ = fs::path(Folder());
    outside_ = folder_ / "outside";
    fs::create_directories(outside_);
    dialogs.clear();
    dialogAnswers.clear();
    platform::SetFileDialogHook(&AnswerDialog);
  }
  void TearDown() override {
    EndTest();
    platform::SetFileDialogHook(nullptr);
  }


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
    Click(ChooseButton);
    SetTextProperty(MainUnit(ImportDescriptionBox), description);
    SetComboSelection(MainUnit(ImportCategoryBox), category);
    SetChecked(MainUnit(ImportCommonBox), common);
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

TEST_F(CatalogueImportTest, ChooserChecksTheWholePathByteForByteAndShowsAPreview) {
  MakeRecords(2);
  StartQuietly();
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
    Messages().clear();
    dialogAnswers = {c.answer};
    Click(ChooseButton);
    if (c.message) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].text, c.message);
    } else {
      EXPECT_TRUE(Messages().empty()) << LastMessage();
    }
    EXPECT_EQ(Text(ImportPathBox), c.pathBox);
  }
  EXPECT_EQ(ShownPicture(), catalogue::testing::SolidBmp(0x00FF00));  // the preview
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].title, "请选择所要添加的图片：");
  EXPECT_EQ(dialogs[0].filter.rfind("图片文件(*.jpg ,*.gif ,*.png ,*.bmp)", 0), 0u);
}

TEST_F(CatalogueImportTest, ImportCopiesThePictureAndAppendsItsRecordWhichThenShows) {
  MakeRecords(56);
  WriteCategoryFile("[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n[表情]\r\n项目文本=表情\r\n");
  StartQuietly();
  const std::string cat = Picture("cat.jpg", 0x445566);
  FillPanel(cat, "一只猫", 2, true);  // 表情, value 3
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "第57张图片添加成功！");
  EXPECT_EQ(Messages()[0].caption, "主人：恭喜你");
  EXPECT_EQ(FileBytes(folder_ / "data" / "57.jpg"), FileBytes(platform::NativePath(cat)));
  EXPECT_TRUE(fs::exists(platform::NativePath(cat)));  // the source stays
  Fields record = ReadRecord(57);
  EXPECT_EQ(record.number, "57");
  EXPECT_EQ(record.fileName, "57.jpg");
  EXPECT_EQ(record.category, "3");
  EXPECT_EQ(record.description, "一只猫");
  EXPECT_TRUE(record.common);
  EXPECT_EQ(RecordCount(), 57);
  EXPECT_EQ(Text(RecordCountLabel), "57");
  EXPECT_EQ(Text(PageCountLabel), "2");
  // The panel is reset.
  EXPECT_EQ(Text(ImportPathBox), "");
  EXPECT_EQ(Text(ImportDescriptionBox), "");
  EXPECT_EQ(ComboSelection(MainUnit(ImportCategoryBox)), -1);
  EXPECT_FALSE(IsChecked(MainUnit(ImportCommonBox)));
  // The new picture shows when its number is chosen, as any other.
  SetTextProperty(MainUnit(ItemBox), "57");
  Click(JumpToItemButton);
  EXPECT_EQ(Text(CurrentNumberLabel), "57");
  EXPECT_EQ(ShownPicture(), catalogue::testing::SolidBmp(0x445566));
  // And a search finds it without a restart, as the pictures read at start-up.
  Type(SearchBox, "只猫");
  std::vector<std::string> found;
  for (const std::string& number : Column(0)) {
    if (!number.empty()) found.push_back(number);
  }
  EXPECT_EQ(found, std::vector<std::string>{"57"});
  EXPECT_EQ(Text(MatchCountLabel), "1");
}

// An emoji would reach the record as "?": the import is refused, naming it.
TEST_F(CatalogueImportTest, ADescriptionWithCharactersGbkCannotHoldIsRefusedNamingThem) {
  MakeRecords(3);
  WriteCategoryFile("[表情]\r\n项目文本=表情\r\n");
  StartQuietly();
  FillPanel(Picture("smile.jpg", 0x112233), "", 0);
  platform::SetFocus(window::UnitHandle(MainWindowId, ImportDescriptionBox));
  window::ProcessWaitingMessages();
  ASSERT_EQ(platform::GetFocus(), window::UnitHandle(MainWindowId, ImportDescriptionBox));
  platform::SimulateUtf8Text(reinterpret_cast<const char*>(u8"笑😀?❤😀"));
  window::ProcessWaitingMessages();
  EXPECT_EQ(Text(ImportDescriptionBox), "笑??????");  // a "?" for each half of the emoji's pair
  Messages().clear();
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text,
            "图片描述中有无法保存的字符（U+1F600 U+2764），请删去或换成其他文字，图片未能添加。");
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "4.jpg"));
}

TEST_F(CatalogueImportTest, TheNewFileIsTheNumberAndAnExtensionThatStaysInThePictureFolder) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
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
    Click(ImportButton);
    EXPECT_EQ(LastMessage(), "第" + std::to_string(c.number) + "张图片添加成功！");
    EXPECT_EQ(ReadRecord(c.number).fileName, c.fileName);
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
  StartQuietly();
  const std::string pic = Picture("p.png");
  // No picture: the question, and on Yes the chooser (cancelled here).
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text, "请添加即将录入的图片");
  EXPECT_EQ(Messages()[0].flags & 0xF, 4u);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(Messages()[1].text, "请选择要添加的图片");
  // On No nothing opens.
  Messages().clear();
  Answers() = {platform::IdNo};
  Click(ImportButton);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(dialogs.size(), 1u);

  FillPanel(pic, "", 0);
  Messages().clear();
  Click(ImportButton);
  EXPECT_EQ(LastMessage(), "请添加相应的图片描述");
  SetTextProperty(MainUnit(ImportDescriptionBox), "描述");
  SetComboSelection(MainUnit(ImportCategoryBox), -1);
  Click(ImportButton);
  EXPECT_EQ(LastMessage(), "请选择相应图片的分类，以便用户更加快捷的查找");
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "4.png"));
}

TEST_F(CatalogueImportTest, AFailedCopyOrAMissingDatabaseAddsNothingAndSaysSo) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
  const std::string pic = Picture("gone.png");
  FillPanel(pic, "描述", 0);
  fs::remove(platform::NativePath(pic));  // unreadable now
  Messages().clear();
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("复制到图片文件夹失败"), std::string::npos) << Messages()[0].text;
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "4.png"));
  EXPECT_EQ(Text(ImportPathBox), pic);  // the panel keeps the choice
  TearDown();

  SetUp();
  MakeRecords(0);
  fs::remove(folder_ / "data.kdb");
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
  FillPanel(Picture("p.png"), "描述", 0);
  Messages().clear();
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("没有打开"), std::string::npos) << Messages()[0].text;
  EXPECT_FALSE(fs::exists(folder_ / "data" / "1.png"));
}

TEST_F(CatalogueImportTest, TheNumberIsThatOfTheRecordAppendedWhileAnotherProgramAppendsToo) {
  MakeRecords(3);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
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
  Click(ImportButton);
  EXPECT_EQ(LastMessage(), "第5张图片添加成功！");
  EXPECT_EQ(ReadRecord(4).fileName, "4.gif");  // the other program's record is untouched
  EXPECT_EQ(FileBytes(folder_ / "data" / "4.gif"), (Bytes{'G', 'I', 'F'}));
  EXPECT_EQ(ReadRecord(5).number, "5");
  EXPECT_EQ(ReadRecord(5).fileName, "5.png");
  EXPECT_EQ(FileBytes(folder_ / "data" / "5.png"), catalogue::testing::SolidBmp(0x010203));
  EXPECT_EQ(Text(RecordCountLabel), "5");
}

TEST_F(CatalogueImportTest, ADescriptionLongerThanItsFieldIsCutBeforeAWholeCharacter) {
  MakeRecords(1);
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
  std::string description = "a";
  for (int i = 0; i < 200; ++i) description += "猫";  // 401 bytes; the field holds 256
  FillPanel(Picture("p.png"), description, 0);
  Click(ImportButton);
  EXPECT_EQ(ReadRecord(2).description, description.substr(0, 255));
}

TEST_F(CatalogueImportTest, TheLimitCountsThePictureFolderAtEachImport) {
  MakeRecords(1);  // 1.bmp and 001.jpg
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  for (int n = 3; n <= 998; ++n) catalogue::testing::WriteFile(folder_ / "data" / ("x" + std::to_string(n)), {});
  StartQuietly();
  FillPanel(Picture("p.png"), "描述", 0);
  Click(ImportButton);  // the 999th file
  EXPECT_EQ(LastMessage(), "第2张图片添加成功！");
  FillPanel(Picture("q.png"), "描述", 0);
  Messages().clear();
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text.rfind("      程序使用图片最大使用量为999张\r\n您再添加将超出了我们软件的使用范围", 0), 0u);
  EXPECT_EQ(Messages()[0].caption, "用户请注意：");
  EXPECT_EQ(Messages()[0].flags & 0xFF, 48u);
  EXPECT_FALSE(IsEnabled(MainUnit(ImportButton)));
  EXPECT_EQ(RecordCount(), 2);
}

// Another program holds the catalogue (an import of its own): this import
// copies its picture before it waits, so the lock is never held for a copy;
// and the picture limit is counted under the lock, so a picture the other
// program added meanwhile counts.
TEST_F(CatalogueImportTest, AnImportCopiesBeforeTheLockAndCountsTheLimitUnderIt) {
  MakeRecords(3);  // 1.bmp to 3.bmp and 001.jpg
  WriteCategoryFile("[甲]\r\n项目文本=甲\r\n");
  StartQuietly();
  FillPanel(Picture("mine.png", 0x010203), "我的", 0);
  auto holder = catalogue::testing::HoldHeaderLock(Folder(), [&] { return ImportCopyAppears(5) ? 0 : 2; });
  ASSERT_TRUE(holder);
  Click(ImportButton);  // waits for the lock
  EXPECT_EQ(holder->Wait(), 0) << "the copy was not made before the lock was taken";
  EXPECT_EQ(LastMessage(), "第4张图片添加成功！");
  EXPECT_EQ(FileBytes(folder_ / "data" / "4.png"), catalogue::testing::SolidBmp(0x010203));
  EXPECT_FALSE(ImportCopyPresent());

  // 998 files; the other program adds the 999th while this import waits.
  for (int n = 6; n <= 998; ++n) catalogue::testing::WriteFile(folder_ / "data" / ("x" + std::to_string(n)), {});
  FillPanel(Picture("late.png"), "晚了", 0);
  const fs::path lastFile = folder_ / "data" / "x999";
  holder = catalogue::testing::HoldHeaderLock(Folder(), [&] {
    ImportCopyAppears(5);
    catalogue::testing::WriteFile(lastFile, {});
    return 0;
  });
  ASSERT_TRUE(holder);
  Messages().clear();
  Click(ImportButton);
  EXPECT_EQ(holder->Wait(), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].caption, "用户请注意：");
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
  StartQuietly();
  FillPanel(Picture("p.bmp"), "描述", 0);
  Messages().clear();
  Click(ImportButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "图片文件夹中已经有 data\\4.bmp，图片未能添加。");
  EXPECT_EQ(FileText(outside_ / "victim.txt"), "victim");
  EXPECT_TRUE(fs::is_symlink(folder_ / "data" / "4.bmp"));
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_FALSE(ImportCopyPresent());
}

}  // namespace
}  // namespace catalogue
