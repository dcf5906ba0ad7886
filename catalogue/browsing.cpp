// Browsing: the list pages, the page and item jumps, the picture steps and showing the record of a list row.
#include "catalogue/browsing.h"

#include <cstdlib>
#include <string>

#include "catalogue/app_state.h"
#include "catalogue/command_access.h"
#include "catalogue/message_boxes.h"
#include "catalogue/record_access.h"
#include "catalogue/search.h"
#include "catalogue/unit_access.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

constexpr int32_t InputDigitsOnly = 3;

const UnitRef List = MainUnit(PictureList);
const UnitRef CurrentNumber = MainUnit(CurrentNumberLabel);

// The picture file that a picture step has just given to the picture box.
// The step then makes the record's row current, whose event would read and
// decode the same file a second time for the same picture; ShowListRow skips
// that second load while the step runs.
std::string stepLoadedFile;
bool rowPicturesSkipped = false;

// Lists page `page`: the rows of its records, the page number in its label.
// The last page ends with the last record; a page past the end lists nothing
// rather than reading records that do not exist.
void ShowPage(int32_t page) {
  const AppState& app = App();
  ListDeleteAll(List);
  int32_t rest = app.recordCount % PageSize;
  int32_t before;
  if (page != app.pageCount) {
    before = page * PageSize - PageSize;
  } else {
    before = rest == 0 ? app.recordCount - PageSize : app.recordCount - rest;
  }
  SetTextPropertyNumber(MainUnit(CurrentPageLabel), page);
  for (int32_t i = 1; i <= PageSize; ++i) {
    if (before + i > app.recordCount) break;
    AppendRecordRow(before + i);
  }
}

// Makes the row of record `number` current on its page, and the list the focus.
void SelectRowOf(int32_t number) {
  SetListCurrentRow(List, std::abs((number - 1) % PageSize));
  SetFocusTo(List, window::TypeListView);
}

// Reads record `number` and shows its picture and overlay texts (the
// current-number label, both file-name labels, description and category).
void ShowRecord(int32_t number, bool bothFileNameLabels) {
  ShownRecord record = ReadShownRecord(number);
  if (!rowPicturesSkipped && (stepLoadedFile.empty() || stepLoadedFile != record.fileName)) {
    LoadPicture(record.fileName);
  }
  SetTextPropertyNumber(CurrentNumber, number);
  if (bothFileNameLabels) SetTextProperty(MainUnit(ListFileNameLabel), record.fileName);
  SetTextProperty(MainUnit(FileNameLabel), record.fileName);
  SetTextProperty(MainUnit(DescriptionLabel), record.description);
  SetTextProperty(MainUnit(CategoryLabel), record.category);
}

// Shows record `number` as a picture step does, then its page with its row current.
void StepTo(int32_t number) {
  AppState& app = App();
  ShowRecord(number, false);
  stepLoadedFile = TextProperty(MainUnit(FileNameLabel));
  app.currentPage = PageOf(number);
  ShowPage(app.currentPage);
  SelectRowOf(number);
  stepLoadedFile.clear();
  HideMatchCount();
  // Written as a property, the selection raises no event of the category box.
  SetIntegerProperty(MainUnit(QuickCategoryBox), window::prop::ComboSelection, 0);
}

// Shows record `number` with its page and row, or says why there is none.
void JumpToItem(int32_t number) {
  AppState& app = App();
  if (number > app.recordCount) {
    ShowMessage(("你输入的数值大于总项数" + ToText(app.recordCount) + "个，请重新输入").c_str(), MbOk, Attention);
    SetTextProperty(MainUnit(ItemBox), "");
    return;
  }
  // Numbers below 1 name no record; the cursor would quietly show record 1.
  if (number < 1) {
    ShowMessage("你输入的数值小于1，请重新输入", MbOk, Attention);
    SetTextProperty(MainUnit(ItemBox), "");
    return;
  }
  SetTextPropertyNumber(CurrentNumber, number);
  app.currentPage = PageOf(number);
  ShowPage(app.currentPage);
  SelectRowOf(number);
}

}  // namespace

RowPicturesSkipped::RowPicturesSkipped() { rowPicturesSkipped = true; }
RowPicturesSkipped::~RowPicturesSkipped() { rowPicturesSkipped = false; }

void LoadPicture(const std::string& fileName) {
  void* bytes = ReadFileBytes(PictureFolder() + fileName);
  SetBytesProperty(MainUnit(PictureBox), window::prop::PicPicture, bytes);
  runtime::RuntimeFree(bytes);
}

void AppendRecordRow(int32_t number) {
  GoToRecord(number);
  int32_t row = ListAppendRow(List);
  ListSetItemText(List, row, 0, ReadTextField(FieldNumber).c_str());
  ListSetItemText(List, row, 1, ReadTextField(FieldDescription).c_str());
}

void FirstPage() {
  App().currentPage = 1;
  ShowPage(1);
  HideMatchCount();
}

void PreviousPage() {
  AppState& app = App();
  if (app.currentPage == 1) return;
  app.currentPage -= 1;
  ShowPage(app.currentPage);
}

void NextPage() {
  AppState& app = App();
  // An empty catalogue has no page at all: there is no next one either.
  if (app.currentPage >= app.pageCount) return;
  app.currentPage += 1;
  ShowPage(app.currentPage);
}

void JumpToTypedPage() {
  AppState& app = App();
  const UnitRef box = MainUnit(PageBox);
  if (TextProperty(box).empty()) {
    ShowMessage("请输入将要跳转的页数！！！", MbOk, Attention);
    return;
  }
  int32_t page = TextPropertyAsInteger(box);
  SetIntegerProperty(box, window::prop::EditInputMode, InputDigitsOnly);
  if (page > app.pageCount) {
    ShowMessage(("你已经超出总页数，总页数共" + ToText(app.pageCount) + "页，请重新输入！！！").c_str());
    SetTextProperty(box, "");
    return;
  }
  // Pages below 1 do not exist; listing them would repeat record 1.
  if (page < 1) {
    ShowMessage("页数不能小于1，请重新输入！！！");
    SetTextProperty(box, "");
    return;
  }
  app.currentPage = page;
  ShowPage(page);
  SetListCurrentRow(List, -1);
  SetTextProperty(box, "");
}

void JumpToTypedItem() {
  const UnitRef box = MainUnit(ItemBox);
  if (TextProperty(box).empty()) {
    ShowMessage("请输入跳转并转到的相应位置的序号", MbOk, Attention);
    return;
  }
  JumpToItem(TextPropertyAsInteger(box));
  SetTextProperty(box, "");
}

void ShowNextPicture() {
  const AppState& app = App();
  int32_t number = TextPropertyAsInteger(CurrentNumber);
  if (!app.databaseOpen || number >= app.recordCount) return;
  StepTo(number + 1);
}

void ShowPreviousPicture() {
  const AppState& app = App();
  int32_t number = TextPropertyAsInteger(CurrentNumber);
  // With no picture shown (number 0) there is nothing before it: the cursor
  // would quietly show record 1.
  if (!app.databaseOpen || number <= 1) return;
  StepTo(number - 1);
}

void ShowListRow() {
  const AppState& app = App();
  int32_t number = ToInteger(ListGetItemText(List, ListCurrentRow(List), 0).c_str());
  // Every record of the catalogue shows, those imported since start-up
  // included: their pictures are in the picture folder.
  if (number > app.recordCount) return;
  // A row without a number (a search row not yet swept) names no record.
  if (!app.databaseOpen || number < 1) return;
  ShowRecord(number, true);
}

}  // namespace catalogue
