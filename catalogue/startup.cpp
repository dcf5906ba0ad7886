// The main window's creation-finished sequence: the folder scan, the picture
// limit, the database, the first page, the start-up lists, the first picture,
// the search, the sweeper timer, the hotkey and the categories.
#include "catalogue/startup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/app_state.h"
#include "catalogue/browsing.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/categories.h"
#include "catalogue/command_access.h"
#include "catalogue/external_routines.h"
#include "catalogue/message_boxes.h"
#include "catalogue/picture_offer.h"
#include "catalogue/record_access.h"
#include "catalogue/search.h"
#include "catalogue/search_filter.h"
#include "catalogue/settings.h"
#include "catalogue/step_commands.h"
#include "catalogue/unit_access.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

constexpr const char* DatabaseName = "data.kdb";

constexpr const char* PictureLimitMessage =
    "      程序使用图片最大使用量为999张\r\n您已经超出了我们软件的使用标准\r\n      程序即将关闭！！！\r\n"
    "若想继续使用，请删除部分不太重要的图片";

// Appends to `*list` (a runtime array of texts) the full path of every file in
// the picture folder (directories are skipped), pumping waiting messages after
// each; returns the list's size.
int32_t ScanPictureFolder(void** list) {
  const std::string folder = PictureFolder();
  ForEachFile(folder + "*.*", [&](const char* name) {
    runtime::AppendToTextArray(list, (folder + name).c_str());
    PumpMessages();
  });
  return static_cast<int32_t>(runtime::TextArrayCount(*list));
}

// The message of the failed open of data.kdb: the file, the engine's code and its message.
std::string DatabaseFailureMessage(const OpenFailure& failure) {
  return std::string("无法打开数据库文件 ") + DatabaseName + "（错误 " + ToText(failure.code) + "：" +
         failure.message + "），图片列表将为空。";
}

}  // namespace

void StartUp() {
  AppState& app = App();
  const UnitRef list = MainUnit(PictureList);

  if (ScanPictureFolder(&app.startupFiles) > PictureLimit) {
    ShowMessage(PictureLimitMessage, MbWarningOk, UserAttention);
    runtime::ExitProgram(0);
  }

  // A catalogue that cannot be opened still opens its window, empty; the user
  // is told which file failed and why instead of meeting a runtime error at
  // the first click that reads a record.
  app.databaseOpen = OpenCatalogueDatabase(DatabaseName, CataloguePassword());
  if (!app.databaseOpen) ShowMessage(DatabaseFailureMessage(LastOpenFailure()).c_str(), MbWarningOk, UserAttention);

  app.recordCount = app.databaseOpen ? RecordCount() : 0;
  // Every record's description and number are read into memory below; a
  // count far beyond what a catalogue of at most PictureLimit pictures holds
  // comes from damage (a sparse file of 2^31 - 1 records would need about a
  // terabyte), so only the first records are read, and the user is told.
  if (app.recordCount > MaxReadRecords) {
    ShowMessage(("图片目录数据库 data.kdb 中有 " + ToText(app.recordCount) + " 条记录，远多于图片的上限；只读入了前 " +
                 ToText(MaxReadRecords) + " 条。")
                    .c_str(),
                MbWarningOk, UserAttention);
    app.recordCount = MaxReadRecords;
  }
  app.pageCount = PageCountOf(app.recordCount);
  SetTextPropertyNumber(MainUnit(PageCountLabel), app.pageCount);
  SetTextPropertyNumber(MainUnit(RecordCountLabel), app.recordCount);
  app.currentPage = 1;

  // The first page and the search lists from one scan of the records.
  const std::vector<ListedRecord> records = ReadListedRecords(app.recordCount);
  for (size_t i = 0; i < std::min(static_cast<size_t>(PageSize), records.size()); ++i) {
    AppendListedRow(records[i].number, records[i].description);
  }
  for (const ListedRecord& record : records) {
    runtime::AppendToTextArray(&app.descriptionList, record.description.c_str());
    runtime::AppendToTextArray(&app.numberList, record.number.c_str());
  }

  // Raises the list's current-row event at once: the overlay shows record 1.
  // Its picture is left unread, since 001.jpg takes its place straight away.
  {
    RowPicturesSkipped skipped;
    SetListCurrentRow(list, 0);
  }

  // The first picture replaces the one of record 1; the overlay keeps its texts.
  LoadPicture("001.jpg");
  OfferShownPicture();

  app.searchFilter->Bind(MainUnit(SearchBox), list, 1, app.descriptionList, app.numberList);
  WakeSweeper();
  // The hotkey setting may choose another key, or none at all.
  const HotkeySetting hotkey = HotkeyChoice();
  if (hotkey.on) {
    ReportUnusableHotkey();
    RegisterHotKey(WindowHandleOf(MainUnit(MainWindowOwnUnit), window::TypeWindow),
                   WindowHandleOf(MainUnit(HotkeyLabel), window::TypeLabel), hotkey.modifierCode, hotkey.virtualKey);
  }
  LoadCategories();
  // `tavric --next` does the hotkey's work where no key can be grabbed.
  ListenForStepCommands();
}

}  // namespace catalogue
