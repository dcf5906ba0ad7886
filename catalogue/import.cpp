// The import of a picture: the chooser with its preview, the checks before an
// import, the copy into the picture folder and the record appended for it.
#include "catalogue/import.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/app_state.h"
#include "catalogue/command_access.h"
#include "catalogue/external_routines.h"
#include "catalogue/message_boxes.h"
#include "catalogue/picture_copy.h"
#include "catalogue/record_access.h"
#include "catalogue/search_filter.h"
#include "catalogue/unit_access.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

// How long an import waits for another program that is appending to the same catalogue.
constexpr int ImportWaitTime = 10000;

constexpr const char* ImportLimitMessage =
    "      程序使用图片最大使用量为999张\r\n您再添加将超出了我们软件的使用范围\r\n      为了之前图片的合理利用\r\n"
    "程序将禁止使用添加功能,敬请谅解！！！";

const UnitRef Dialog = MainUnit(FileDialog);
const UnitRef PathBox = MainUnit(ImportPathBox);
const UnitRef DescriptionBox = MainUnit(ImportDescriptionBox);
const UnitRef CategoryBox = MainUnit(ImportCategoryBox);
const UnitRef CommonBox = MainUnit(ImportCommonBox);

// The files in the picture folder now (directories are not counted).
int32_t PictureFolderFileCount() {
  int32_t count = 0;
  ForEachFile(PictureFolder() + "*.*", [&](const char*) { ++count; });
  return count;
}

// "U+1F600 U+2764" for the characters' code points.
std::string CodePointNames(const std::vector<char32_t>& characters) {
  std::string names;
  for (char32_t character : characters) {
    char name[16];
    std::snprintf(name, sizeof name, "%sU+%04X", names.empty() ? "" : " ", static_cast<unsigned>(character));
    names += name;
  }
  return names;
}

void ResetPanel() {
  SetTextProperty(PathBox, "");
  SetTextProperty(DescriptionBox, "");
  SetComboSelection(CategoryBox, -1);
  SetTextProperty(CategoryBox, "请选择以下分类", window::prop::ComboContent);
  SetChecked(CommonBox, false);
}

}  // namespace

std::string FileExtension(const std::string& path) {
  uint64_t found = CallExternal(ExternalPathFindExtension, {reinterpret_cast<uintptr_t>(path.c_str())});
  const char* extension = reinterpret_cast<const char*>(static_cast<uintptr_t>(found));
  return extension ? std::string(extension) : std::string();
}

void ChoosePicture() {
  SetTextProperty(Dialog, "请选择所要添加的图片：", window::prop::DialogTitle);
  SetTextProperty(Dialog, "图片文件(*.jpg ,*.gif ,*.png ,*.bmp)", window::prop::DialogFilter);
  OpenDialog(Dialog);
  const std::string name = TextProperty(Dialog, window::prop::DialogFileName);
  if (name.empty()) {
    ShowMessage("请选择要添加的图片", MbOk, Attention);
    return;
  }
  bool supported = false;
  for (const char* format : {"jpg", "gif", "png", "bmp"}) supported = supported || FindTextFromEnd(name.c_str(), format) != -1;
  if (!supported) {
    ShowMessage("暂不支持该格式图片 请选择其他图片！！！");
    return;
  }
  SetTextProperty(PathBox, name);
  void* bytes = ReadFileBytes(name);
  SetBytesProperty(MainUnit(PictureBox), window::prop::PicPicture, bytes);
  runtime::RuntimeFree(bytes);
}

void ImportPicture() {
  AppState& app = App();
  // The folder is counted now, not at start-up: pictures imported since then
  // (by this program or another) count as well.
  if (PictureFolderFileCount() >= PictureLimit) {
    if (ShowMessage(ImportLimitMessage, MbWarningOk, ImportLimitCaption) == AnswerOk) {
      SetEnabled(MainUnit(ImportButton), false);
    }
    return;
  }
  const bool common = IsChecked(CommonBox);
  const std::string source = TextProperty(PathBox);
  if (source.empty()) {
    if (ShowMessage("请添加即将录入的图片", MbYesNo) == AnswerYes) ChoosePicture();
    return;
  }
  const std::string description = TextProperty(DescriptionBox);
  if (description.empty()) {
    ShowMessage("请添加相应的图片描述");
    return;
  }
  // A character that GBK cannot hold (an emoji) would be stored as "?":
  // nothing is stored, and the person learns which characters to change.
  if (const std::vector<char32_t> lost = CharactersGbkCannotHold(DescriptionBox); !lost.empty()) {
    ShowMessage(("图片描述中有无法保存的字符（" + CodePointNames(lost) + "），请删去或换成其他文字，图片未能添加。").c_str(),
                MbWarningOk, Attention);
    return;
  }
  const int32_t category = ComboSelection(CategoryBox);
  if (category == -1) {
    ShowMessage("请选择相应图片的分类，以便用户更加快捷的查找");
    return;
  }
  // Without the catalogue there is nowhere to add the picture; saying so beats
  // reporting a success that left nothing behind.
  if (!app.databaseOpen) {
    ShowMessage("图片目录数据库 data.kdb 没有打开，图片未能添加。", MbWarningOk, Attention);
    return;
  }

  // The picture is copied beside the catalogue before the lock is taken: the
  // lock is held for the count, the move into the picture folder and the
  // append, not for the copy of a large file.
  PictureCopy copy(source, RunDirectory());
  if (!copy.Made()) {
    ShowMessage(("图片 " + source + " 复制到图片文件夹失败，图片未能添加。").c_str(), MbWarningOk, Attention);
    return;
  }
  enum class Outcome { Added, Busy, Limit, Taken, MoveFailed, AppendFailed, FieldsIncomplete };
  Outcome outcome = Outcome::Added;
  int32_t number = 0;
  std::string fileName;
  {
    // No other program appends between the count read here and the record
    // appended: the picture placed under the number counted belongs to it.
    AppendLock lock(ImportWaitTime);
    if (!lock.Held()) {
      outcome = Outcome::Busy;
    } else if (PictureFolderFileCount() >= PictureLimit) {
      // Counted under the lock: programs importing at once cannot pass the limit together.
      outcome = Outcome::Limit;
    } else {
      number = RecordCount() + 1;
      fileName = ToText(number) + FileExtension(source);
      const std::string target = PictureFolder() + fileName;
      // The picture is placed first: a move that fails leaves no record behind.
      if (const PictureCopy::Placing placing = copy.PlaceAs(target); placing != PictureCopy::Placing::Placed) {
        outcome = placing == PictureCopy::Placing::NameTaken ? Outcome::Taken : Outcome::MoveFailed;
      } else if (!AppendRecord() || lock.AppendedNumber() != number) {
        DeleteFileNamed(target);
        outcome = Outcome::AppendFailed;
      } else {
        const std::string value = ToText(ComboItemData(CategoryBox, category));
        const bool written = GoToRecord(number) && WriteTextField(FieldNumber, ToText(number)) &&
                             WriteTextField(FieldFileName, fileName) && WriteTextField(FieldCategory, value) &&
                             WriteTextField(FieldDescription, description) && WriteLogicField(FieldCommon, common);
        // The record is there with its picture, but not all of its fields are.
        if (!written) outcome = Outcome::FieldsIncomplete;
      }
    }
  }
  // The messages wait until the lock is released: a box left open must not
  // hold up the other programs on the catalogue.
  switch (outcome) {
    case Outcome::Added: break;
    case Outcome::Busy:
      ShowMessage("另一个程序正在向图片目录添加图片，请稍后再试。", MbWarningOk, Attention);
      return;
    case Outcome::Limit:
      if (ShowMessage(ImportLimitMessage, MbWarningOk, ImportLimitCaption) == AnswerOk) {
        SetEnabled(MainUnit(ImportButton), false);
      }
      return;
    case Outcome::Taken:
      ShowMessage(("图片文件夹中已经有 data\\" + fileName + "，图片未能添加。").c_str(), MbWarningOk, Attention);
      return;
    case Outcome::MoveFailed:
      ShowMessage(("图片 " + source + " 复制到图片文件夹失败，图片未能添加。").c_str(), MbWarningOk, Attention);
      return;
    case Outcome::AppendFailed:
      ShowMessage("图片记录添加失败，图片未能添加。", MbWarningOk, Attention);
      return;
    case Outcome::FieldsIncomplete:
      ShowMessage(("第" + ToText(number) + "张图片的记录没有完整写入。").c_str(), MbWarningOk, Attention);
      break;
  }

  // The search looks through the descriptions read at start-up and those
  // imported since.
  const std::string numberText = ToText(number);
  runtime::AppendToTextArray(&app.descriptionList, description.c_str());
  runtime::AppendToTextArray(&app.numberList, numberText.c_str());
  app.searchFilter->Append(description.c_str(), numberText.c_str());

  app.recordCount = RecordCount();
  app.pageCount = PageCountOf(app.recordCount);
  SetTextPropertyNumber(MainUnit(PageCountLabel), app.pageCount);
  SetTextPropertyNumber(MainUnit(RecordCountLabel), app.recordCount);
  SetTextPropertyNumber(MainUnit(RecordCountLabel), number);
  ResetPanel();
  ShowMessage(("第" + ToText(number) + "张图片添加成功！").c_str(), MbOk, ImportedCaption);
}

}  // namespace catalogue
