// The further runtime commands of the import, the categories and the feedback panel.
#include "catalogue/command_access.h"

#include "catalogue/app_state.h"
#include "database/database_commands.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"
#include "window/command_tables.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using runtime::ValueRecord;

constexpr int CoreLibrary = 0, ApplicationInterfaceLibrary = 3;

// Calls a library command found by name in its library's command table.
ValueRecord CallNamed(int library, const char* name, int count, ValueRecord* args) {
  int position = window::CommandPosition(library, name);
  if (position < 0) {
    std::string message = std::string("命令不存在: ") + name;
    runtime::RaiseRuntimeError(runtime::NoErrorCode, message.c_str());
  }
  return runtime::CallLibraryCommand(library, window::CommandRoutines(library)[position], count, args);
}

ValueRecord Text(const std::string& text) { return ValueRecord::TextValue(text.empty() ? nullptr : text.c_str()); }
ValueRecord Text(const char* text) { return ValueRecord::TextValue(text && *text ? text : nullptr); }
ValueRecord Combo(UnitRef box) { return ValueRecord::Unit(box.window, box.unit, window::TypeComboBox); }

std::string TakeText(ValueRecord value) {
  char* text = value.TextPointer();
  std::string bytes = runtime::TextOrEmpty(text);
  runtime::RuntimeFree(text);
  return bytes;
}

}  // namespace

bool CopyFileTo(const std::string& source, const std::string& target) {
  ValueRecord args[2] = {Text(source), Text(target)};
  return runtime::CallCommand(runtime::FileCopy, 2, args).Int() != 0;
}

bool DeleteFileNamed(const std::string& path) {
  ValueRecord argument = Text(path);
  return runtime::CallCommand(runtime::FileDelete, 1, &argument).Int() != 0;
}

std::string IniRead(const std::string& file, const std::string& section, const char* key) {
  ValueRecord args[3] = {Text(file), Text(section), Text(key)};
  return TakeText(runtime::CallCommand(runtime::IniReadText, 3, args));
}

bool IniWrite(const std::string& file, const std::string& section, const char* key, const char* value) {
  // A left-out key or value is a zero record, not the empty text.
  ValueRecord args[4] = {Text(file), Text(section), key ? ValueRecord::TextValue(key) : ValueRecord(),
                         value ? ValueRecord::TextValue(value) : ValueRecord()};
  return runtime::CallCommand(runtime::IniWriteText, 4, args).Int() != 0;
}

std::vector<std::string> IniSections(const std::string& file) {
  ValueRecord argument = Text(file);
  void* array = runtime::CallCommand(runtime::IniSectionNames, 1, &argument).Pointer();
  std::vector<std::string> names;
  for (int32_t i = 0; i < TextCount(array); ++i) names.push_back(TextAt(array, i));
  runtime::FreePointerArray(array);
  return names;
}

int32_t FindTextFromEnd(const char* text, const char* sought) {
  ValueRecord args[2] = {Text(text), Text(sought)};
  return runtime::CallCommand(runtime::FindTextReverse, 2, args).Int();
}

bool OpenDialog(UnitRef dialog) {
  ValueRecord argument = ValueRecord::Unit(dialog.window, dialog.unit, window::TypeCommonDlg);
  return CallNamed(CoreLibrary, "DialogOpen", 1, &argument).Int() != 0;
}

int32_t ComboItemCount(UnitRef box) {
  ValueRecord argument = Combo(box);
  return CallNamed(CoreLibrary, "ComboItemCount", 1, &argument).Int();
}

int32_t ComboItemData(UnitRef box, int32_t index) {
  ValueRecord args[2] = {Combo(box), ValueRecord::Integer(index)};
  return CallNamed(CoreLibrary, "ComboItemData", 2, args).Int();
}

std::string ComboItemText(UnitRef box, int32_t index) {
  ValueRecord args[2] = {Combo(box), ValueRecord::Integer(index)};
  return TakeText(CallNamed(CoreLibrary, "ComboItemText", 2, args));
}

bool ComboSetItemText(UnitRef box, int32_t index, const std::string& text) {
  ValueRecord args[3] = {Combo(box), ValueRecord::Integer(index), Text(text)};
  return CallNamed(CoreLibrary, "ComboSetItemText", 3, args).Int() != 0;
}

int32_t ComboInsertItem(UnitRef box, int32_t index, const std::string& text, int32_t data) {
  ValueRecord args[4] = {Combo(box), ValueRecord::Integer(index), Text(text), ValueRecord::Integer(data)};
  return CallNamed(CoreLibrary, "ComboInsertItem", 4, args).Int();
}

int32_t ComboSelection(UnitRef box) { return IntegerProperty(box, window::prop::ComboSelection); }
void SetComboSelection(UnitRef box, int32_t index) { SetIntegerProperty(box, window::prop::ComboSelection, index); }

bool IsChecked(UnitRef box) { return IntegerProperty(box, window::prop::CheckMark) != 0; }
void SetChecked(UnitRef box, bool checked) {
  window::SetUnitProperty(box.window, box.unit, window::prop::CheckMark, -1, ValueRecord::Bool(checked));
}

void SetEnabled(UnitRef unit, bool enabled) {
  window::SetUnitProperty(unit.window, unit.unit, window::prop::Disabled, -1, ValueRecord::Bool(!enabled));
}
bool IsEnabled(UnitRef unit) { return IntegerProperty(unit, window::prop::Disabled) == 0; }

void OpenAddressInShell(const std::string& address) {
  ValueRecord argument = Text(address);
  CallNamed(ApplicationInterfaceLibrary, "OpenAddress", 1, &argument);
}

bool WriteTextField(int32_t field, const std::string& text) {
  ValueRecord args[2] = {ValueRecord::Integer(field), Text(text)};
  return runtime::CallCommand(database::commands::WriteField, 2, args).Int() != 0;
}

bool WriteLogicField(int32_t field, bool value) {
  ValueRecord args[2] = {ValueRecord::Integer(field), ValueRecord::Bool(value)};
  return runtime::CallCommand(database::commands::WriteField, 2, args).Int() != 0;
}

bool ReadLogicField(int32_t field) {
  ValueRecord argument = ValueRecord::Integer(field);
  ValueRecord value = runtime::CallCommand(database::commands::ReadField, 1, &argument);
  if (value.tag != runtime::TagBool) runtime::RaiseRuntimeError(runtime::ErrorTypeMismatch, nullptr);
  return value.Int() != 0;
}

}  // namespace catalogue
