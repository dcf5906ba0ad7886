// Browsing: the list pages, the page and item jumps, the picture steps and showing the record of a list row.
#include <cstdlib>
#include <string>

#include "catalogue/app_state.h"
#include "catalogue/handlers.h"
#include "catalogue/record_access.h"
#include "catalogue/unit_access.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

constexpr const char* Attention = "注意：";
constexpr int32_t InputDigitsOnly = 3;

const UnitRef List = MainUnit(超级列表框1);
const UnitRef CurrentNumber = MainUnit(透明标签1);

// The picture file that a picture step has just given to the picture box.
// The step then makes the record's row current, whose event would read and
// decode the same file a second time for the same picture; ShowListRow skips
// that second load while the step runs.
std::string stepLoadedFile;
bool rowPicturesSkipped = false;

// Reads record `number` and shows its picture and overlay texts (the
// current-number label, both file-name labels, description and category).
void ShowRecord(int32_t number, bool bothFileNameLabels) {
  ShownRecord record = ReadShownRecord(number);
  if (!rowPicturesSkipped && (stepLoadedFile.empty() || stepLoadedFile != record.fileName)) {
    LoadPicture(record.fileName);
  }
  SetTextPropertyNumber(CurrentNumber, number);
  if (bothFileNameLabels) SetTextProperty(MainUnit(透明标签2), record.fileName);
  SetTextProperty(MainUnit(透明标签3), record.fileName);
  SetTextProperty(MainUnit(透明标签4), record.description);
  SetTextProperty(MainUnit(透明标签5), record.category);
}

// Shows record `number` as a picture step does, then its page with its row current.
void StepTo(int32_t number) {
  AppState& app = App();
  ShowRecord(number, false);
  stepLoadedFile = TextProperty(MainUnit(透明标签3));
  app.currentPage = PageOf(number);
  ShowPage(app.currentPage);
  SelectRowOf(number);
  stepLoadedFile.clear();
  SetVisible(MainUnit(标签13), false);
  SetVisible(MainUnit(标签14), false);
  // Written as a property, the selection raises no event of 组合框2.
  SetIntegerProperty(MainUnit(组合框2), window::prop::ComboSelection, 0);
}

void EmptyBox(uint32_t unit) { SetTextProperty(MainUnit(unit), ""); }

}  // namespace

RowPicturesSkipped::RowPicturesSkipped() { rowPicturesSkipped = true; }
RowPicturesSkipped::~RowPicturesSkipped() { rowPicturesSkipped = false; }

void LoadPicture(const std::string& fileName) {
  void* bytes = ReadFileBytes(RunDirectory() + "\\data\\" + fileName);
  SetBytesProperty(MainUnit(图片框1), window::prop::PicPicture, bytes);
  runtime::RuntimeFree(bytes);
}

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
  SetTextPropertyNumber(MainUnit(标签8), page);
  // The rows end after the last record; a page past the end lists nothing
  // rather than reading records that do not exist.
  for (int32_t i = 1; i <= PageSize; ++i) {
    if (before + i > app.recordCount) break;
    GoToRecord(before + i);
    int32_t row = ListAppendRow(List);
    ListSetItemText(List, row, 0, ReadTextField(FieldNumber).c_str());
    ListSetItemText(List, row, 1, ReadTextField(FieldDescription).c_str());
  }
}

void SelectRowOf(int32_t number) {
  SetListCurrentRow(List, std::abs((number - 1) % PageSize));
  SetFocusTo(List, window::TypeListView);
}

void JumpToItem(int32_t number) {
  AppState& app = App();
  if (number > app.recordCount) {
    ShowMessage(("你输入的数值大于总项数" + ToText(app.recordCount) + "个，请重新输入").c_str(), 0, Attention);
    EmptyBox(编辑框8);
    return;
  }
  // Numbers below 1 name no record; the cursor would quietly show record 1.
  if (number < 1) {
    ShowMessage("你输入的数值小于1，请重新输入", 0, Attention);
    EmptyBox(编辑框8);
    return;
  }
  SetTextPropertyNumber(CurrentNumber, number);
  app.currentPage = PageOf(number);
  ShowPage(app.currentPage);
  SelectRowOf(number);
}

void FirstPage() {
  App().currentPage = 1;
  ShowPage(1);
  SetVisible(MainUnit(标签13), false);
  SetVisible(MainUnit(标签14), false);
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
  const UnitRef box = MainUnit(编辑框2);
  if (TextProperty(box).empty()) {
    ShowMessage("请输入将要跳转的页数！！！", 0, Attention);
    return;
  }
  int32_t page = TextPropertyAsInteger(box);
  SetIntegerProperty(box, window::prop::EditInputMode, InputDigitsOnly);
  if (page > app.pageCount) {
    ShowMessage(("你已经超出总页数，总页数共" + ToText(app.pageCount) + "页，请重新输入！！！").c_str());
    EmptyBox(编辑框2);
    return;
  }
  // Pages below 1 do not exist; listing them would repeat record 1.
  if (page < 1) {
    ShowMessage("页数不能小于1，请重新输入！！！");
    EmptyBox(编辑框2);
    return;
  }
  app.currentPage = page;
  ShowPage(page);
  SetListCurrentRow(List, -1);
  EmptyBox(编辑框2);
}

void JumpToTypedItem() {
  const UnitRef box = MainUnit(编辑框8);
  if (TextProperty(box).empty()) {
    ShowMessage("请输入跳转并转到的相应位置的序号", 0, Attention);
    return;
  }
  JumpToItem(TextPropertyAsInteger(box));
  EmptyBox(编辑框8);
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
