// The categories and common pictures.
#include "catalogue/categories.h"

#include <string>

#include "catalogue/app_state.h"
#include "catalogue/browsing.h"
#include "catalogue/category_file.h"
#include "catalogue/command_access.h"
#include "catalogue/message_boxes.h"
#include "catalogue/record_access.h"
#include "catalogue/search.h"
#include "catalogue/unit_access.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

const UnitRef QuickBox = MainUnit(QuickCategoryBox);    // 常用图片 at 0, user category v at v
const UnitRef ImportBox = MainUnit(ImportCategoryBox);  // user category v at v - 1
const UnitRef NameBox = MainUnit(CategoryNameBox);
const UnitRef RenameMode = MainUnit(RenameModeBox);
const UnitRef AssignMode = MainUnit(AssignModeBox);
const UnitRef AddButton = MainUnit(AddCategoryButton);
const UnitRef List = MainUnit(PictureList);

std::string CategoryFile() { return RunDirectory() + "\\配置.ini"; }
constexpr const char* UnreadableText = "分类无法读取（配置.ini）";

// The name as the category file gives it back: without blanks around it.
std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Section names are compared without regard to the case of Latin letters:
// two names that differ only so would share one section.
std::string Folded(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); i += CharacterLength(folded, i)) {
    char c = folded[i];
    if (CharacterLength(folded, i) == 1 && c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Whether the name holds a byte that would break its section header or key
// line: "[", "]", "=" or a line break (never the second byte of a character).
bool HasFileSyntax(const std::string& name) {
  for (size_t i = 0; i < name.size(); i += CharacterLength(name, i)) {
    char c = name[i];
    if (CharacterLength(name, i) == 1 && (c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n')) return true;
  }
  return false;
}

// Shows the list as the file holds it: names that changed are replaced in
// place (an item keeps its value), new ones are added at the end. Items are
// never taken away: the file only loses a category when a person edits it.
void ShowList(const CategoryFileList& list) {
  for (size_t k = 0; k < list.names.size(); ++k) {
    const int32_t value = static_cast<int32_t>(k) + 1;
    const std::string padded = PaddedName(list.names[k]);
    if (value - 1 < ComboItemCount(ImportBox)) {
      if (ComboItemText(ImportBox, value - 1) != padded) ComboSetItemText(ImportBox, value - 1, padded);
      if (value < ComboItemCount(QuickBox) && ComboItemText(QuickBox, value) != padded) {
        ComboSetItemText(QuickBox, value, padded);
      }
    } else {
      ComboInsertItem(ImportBox, value - 1, padded, value);
      ComboInsertItem(QuickBox, value, padded, value);
    }
  }
  if (list.state == platform::ProfileState::Unreadable) {
    SetTextProperty(ImportBox, UnreadableText, window::prop::ComboContent);
  }
}

// Tells the user why a change of the list was not made; true when it was.
bool ReportChange(CategoryChange change, const std::string& name, const CategoryFileList& now) {
  switch (change) {
    case CategoryChange::Done: return true;
    case CategoryChange::Unreadable:
      ShowMessage("配置.ini 无法读取，分类现在不能修改。", MbWarningOk, Attention);
      break;
    case CategoryChange::Unwritable:
      ShowMessage(("配置.ini 中的分类无法原样写回（" + now.unwritable + "），为免分类错乱，分类现在不能修改，文件保持原样。")
                      .c_str(),
                  MbWarningOk, Attention);
      break;
    case CategoryChange::NameTaken:
      ShowMessage(("已经有名为“" + name + "”的分类了，请换一个分类名！！！").c_str(), MbOk, Attention);
      break;
    case CategoryChange::Changed:
      ShowMessage("这个分类刚被另一个程序修改了，请看清后重新选择。", MbWarningOk, Attention);
      break;
    case CategoryChange::WriteFailed:
      ShowMessage("分类保存失败：配置.ini 无法写入，分类没有修改。", MbWarningOk, Attention);
      break;
  }
  return false;
}

// Another program holds the catalogue (an import, a start) longer than a
// record step waits: nothing is done to any record.
void ShowRecordBusy(int32_t number) {
  ShowMessage(("另一个程序正在使用图片目录，第" + ToText(number) + "张图片现在无法读写，请稍后再试。").c_str(),
              MbWarningOk, Attention);
}

// The record number of the picture list's current row, or 0 when no row
// naming a record of the catalogue is chosen.
int32_t ChosenRowNumber() {
  const AppState& app = App();
  int32_t row = ListCurrentRow(List);
  if (row < 0 || !app.databaseOpen) return 0;
  int32_t number = ToInteger(ListGetItemText(List, row, 0).c_str());
  return number >= 1 && number <= app.recordCount ? number : 0;
}

}  // namespace

std::string PaddedName(const std::string& name) { return "       " + name + "       "; }

std::string CategoryNameProblem(const std::string& name, int except) {
  const std::string trimmed = Trimmed(name);
  if (trimmed.empty()) return "分类名不能为空，请输入新分类名！！！";
  if (HasFileSyntax(name)) return "分类名不能含有 [ ] = 或换行，请重新输入！！！";
  for (int32_t i = 0; i < ComboItemCount(ImportBox); ++i) {
    if (i != except && Folded(Trimmed(ComboItemText(ImportBox, i))) == Folded(trimmed)) {
      return "已经有名为“" + trimmed + "”的分类了，请换一个分类名！！！";
    }
  }
  return "";
}

void LoadCategories() { ShowList(ReadCategoryFile(CategoryFile())); }

void SaveCategoriesAtEnd() {
  // Every change was written when it was made; the file may since hold other
  // programs' changes, which a write of this program's list would undo.
}

void AddCategory() {
  const std::string name = TextProperty(NameBox);
  if (std::string problem = CategoryNameProblem(name, -1); !problem.empty()) {
    ShowMessage(problem.c_str(), MbOk, Attention);
    return;
  }
  CategoryFileList now;
  const CategoryChange change = AddCategoryToFile(CategoryFile(), Trimmed(name), &now);
  ShowList(now);
  if (!ReportChange(change, Trimmed(name), now)) return;
  if (ComboItemCount(QuickBox) > static_cast<int32_t>(now.names.size())) {
    ShowMessage(("新分类  " + name + "  添加成功！！！").c_str());
    SetTextProperty(NameBox, "");
  } else {
    ShowMessage("添加失败！！！");
  }
}

void RenameModeClicked() { SetEnabled(AddButton, !IsChecked(RenameMode)); }

void RenameCategory() {
  if (!IsChecked(RenameMode)) {
    SetEnabled(AddButton, true);
    return;
  }
  const int32_t selected = ComboSelection(QuickBox);
  if (selected == 0) {
    ShowMessage("其他分类均可改变，但常用图片分类为基本分类，不容改变！！！", MbOk, Attention);
    return;
  }
  if (selected < 0) return;  // no category chosen: nothing to rename
  const std::string name = TextProperty(NameBox);
  if (std::string problem = CategoryNameProblem(name, selected - 1); !problem.empty()) {
    ShowMessage(problem.c_str(), MbOk, Attention);
    return;
  }
  CategoryFileList now;
  const CategoryChange change = RenameCategoryInFile(CategoryFile(), selected, Trimmed(ComboItemText(QuickBox, selected)),
                                                     Trimmed(name), &now);
  ShowList(now);
  ReportChange(change, Trimmed(name), now);
}

void AssignModeClicked() {
  if (!IsChecked(AssignMode)) return;
  ShowMessage(
      "    如果是对图片内容描述不满，或是，图片不够用可以把要添加的图片改名，\r\n改为你要替换掉的原图片名！\r\n"
      "    你还可以选中该项，然后在其右上方把其进行分类！\r\n你是否进行分类！",
      MbOk, AssignModeCaption);
}

void CategorySelected() {
  if (IsChecked(AssignMode)) {
    const int32_t value = ComboItemData(QuickBox, ComboSelection(QuickBox));
    // Without a chosen row there is no picture to assign; the record cursor
    // would otherwise write into record 1.
    const int32_t number = ChosenRowNumber();
    if (number == 0 || value < 0) {
      ShowMessage("请先在左边的图片列表中选中要分类的图片，再选择分类。", MbOk, Attention);
      return;
    }
    if (!GoToRecord(number)) {
      ShowRecordBusy(number);
      return;
    }
    WriteTextField(FieldCategory, ToText(value));
    return;
  }
  SetChecked(AssignMode, false);
  if (IsChecked(RenameMode)) {
    ShowMessage("请按照右边提示步骤修改分类！！！");
    SetEnabled(AddButton, false);
    return;
  }
  FilterByCategory();
}

void FilterByCategory() {
  const AppState& app = App();
  const int32_t value = ComboItemData(QuickBox, ComboSelection(QuickBox));
  const std::string valueText = ToText(value);
  ListDeleteAll(List);
  int32_t count = 0;
  for (int32_t i = 1; i <= app.recordCount; ++i) {
    GoToRecord(i);
    bool match = value == 0 ? ReadLogicField(FieldCommon) : ReadTextField(FieldCategory) == valueText;
    if (!match) continue;
    AppendRecordRow(i);
    ++count;
  }
  ShowMatchCount(count);
  WakeSweeper();
}

void ToggleCommon() {
  const AppState& app = App();
  const int32_t number = TextPropertyAsInteger(MainUnit(CurrentNumberLabel));
  // With no picture on display the record cursor would mark record 1.
  if (!app.databaseOpen || number < 1 || number > app.recordCount) {
    ShowMessage("请先选择一张图片，再把它添加到常用。", MbOk, Attention);
    return;
  }
  // A record that could not be reached is never marked in its place: the
  // cursor would still be on another picture.
  if (!GoToRecord(number)) {
    ShowRecordBusy(number);
    return;
  }
  if (ReadLogicField(FieldCommon)) {
    if (ShowMessage("该图片已经设置为常用图片了\r\n请问是否取消图片常用设置？", MbQuestionYesNo, AlreadyCommonCaption) ==
        AnswerYes) {
      WriteLogicField(FieldCommon, false);
    }
    return;
  }
  WriteLogicField(FieldCommon, true);
  ShowMessage("该图片已经设置为常用图片了！可以放心使用！！！", MbOk, MarkedCommonCaption);
}

}  // namespace catalogue
