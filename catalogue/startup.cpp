// The main window's creation-finished sequence: the folder scan, the picture
// limit, the database, the first page, the start-up lists, the first picture,
// the search, the sweeper timer, the hotkey and the categories.
#include <algorithm>
#include <string>

#include "catalogue/app_state.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/categories.h"
#include "catalogue/external_routines.h"
#include "catalogue/handlers.h"
#include "catalogue/record_access.h"
#include "catalogue/search_filter.h"
#include "catalogue/settings.h"
#include "catalogue/step_commands.h"
#include "catalogue/unit_access.h"
#include "database/error_codes.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

constexpr const char* DatabaseName = "data.kdb";
constexpr int32_t SweepPeriod = 10;  // milliseconds
constexpr int32_t MbWarningOk = 48;

constexpr const char* PictureLimitMessage =
    "      程序使用图片最大使用量为999张\r\n您已经超出了我们软件的使用标准\r\n      程序即将关闭！！！\r\n"
    "若想继续使用，请删除部分不太重要的图片";

}  // namespace

int32_t ScanFolder(const std::string& folder, const char* pattern, void** list, bool withPath) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  int32_t handle = 0;
  std::string first = prefix + pattern;
  for (char* name = runtime::FindFile(first.c_str(), 0, 1, &handle); name;
       name = runtime::FindFile(nullptr, 0, 1, &handle)) {
    AppendText(list, withPath ? (prefix + name).c_str() : name);
    runtime::RuntimeFree(name);
    PumpMessages();
  }
  runtime::CloseFind(handle);
  return TextCount(*list);
}

std::string DatabaseFailureMessage(int code, const char* message) {
  return std::string("无法打开数据库文件 ") + DatabaseName + "（错误 " + ToText(code) + "：" + message +
         "），图片列表将为空。";
}

void StartUp() {
  AppState& app = App();
  const std::string directory = RunDirectory();
  const UnitRef list = MainUnit(超级列表框1);

  if (ScanFolder(directory + "\\data\\", "*.*", &app.startupFiles, true) > PictureLimit) {
    ShowMessage(PictureLimitMessage, MbWarningOk, "用户请注意");
    runtime::ExitProgram(0);
  }

  // A catalogue that cannot be opened still opens its window, empty; the user
  // is told which file failed and why instead of meeting a runtime error at
  // the first click that reads a record.
  app.databaseOpen = OpenCatalogueDatabase(DatabaseName, CataloguePassword());
  if (!app.databaseOpen) {
    int code = database::LastErrorCode();
    ShowMessage(DatabaseFailureMessage(code, database::MessageOfCode(code)).c_str(), MbWarningOk, "用户请注意");
  }

  app.recordCount = app.databaseOpen ? RecordCount() : 0;
  app.pageCount = PageCountOf(app.recordCount);
  SetTextPropertyNumber(MainUnit(标签6), app.pageCount);
  SetTextPropertyNumber(MainUnit(标签12), app.recordCount);
  app.currentPage = 1;

  for (int32_t i = 1; i <= std::min(PageSize, app.recordCount); ++i) {
    GoToRecord(i);
    int32_t row = ListAppendRow(list);
    ListSetItemText(list, row, 0, ReadTextField(FieldNumber).c_str());
    ListSetItemText(list, row, 1, ReadTextField(FieldDescription).c_str());
  }
  for (int32_t i = 1; i <= app.recordCount; ++i) {
    GoToRecord(i);
    AppendText(&app.descriptionList, ReadTextField(FieldDescription).c_str());
    AppendText(&app.numberList, ReadTextField(FieldNumber).c_str());
  }

  // Raises the list's current-row event at once: the overlay shows record 1.
  // Its picture is left unread, since 001.jpg takes its place straight away.
  {
    RowPicturesSkipped skipped;
    SetListCurrentRow(list, 0);
  }

  // The first picture replaces the one of record 1; the overlay keeps its texts.
  LoadPicture("001.jpg");

  app.searchFilter->Bind(MainUnit(编辑框1), list, 1, app.descriptionList, app.numberList);
  SetIntegerProperty(MainUnit(时钟1), window::prop::TimerPeriod, SweepPeriod);
  // The hotkey setting may choose another key, or none at all.
  const HotkeySetting hotkey = HotkeyChoice();
  if (hotkey.on) {
    ReportUnusableHotkey();
    RegisterHotKey(WindowHandleOf(MainUnit(MainWindowOwnUnit), window::TypeWindow),
                   WindowHandleOf(MainUnit(标签9), window::TypeLabel), hotkey.modifierCode, hotkey.virtualKey);
  }
  LoadCategories();
  // `tavric --next` does the hotkey's work where no key can be grabbed.
  ListenForStepCommands();
}

}  // namespace catalogue
