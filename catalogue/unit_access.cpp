// The application's access to window units through unit properties and the runtime's commands.
#include "catalogue/unit_access.h"

#include <string>

#include "runtime/commands.h"
#include "runtime/runtime.h"
#include "window/command_tables.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using runtime::ValueRecord;

// Library positions of the runtime's libraries.
constexpr int CoreLibrary = 0, ExtendedUiLibrary = 1, ExtendedFunctionLibrary = 2;

// A library command found by its name in the library's command table on its first call.
class LibraryCommand {
 public:
  LibraryCommand(int library, const char* name) : library_(library), name_(name) {}
  ValueRecord Call(int count, ValueRecord* args) {
    if (!routine_) {
      int position = window::CommandPosition(library_, name_);
      if (position >= 0) routine_ = window::CommandRoutines(library_)[position];
      if (!routine_) {
        std::string message = std::string("命令不存在: ") + name_;
        runtime::RaiseRuntimeError(runtime::NoErrorCode, message.c_str());
      }
    }
    return runtime::CallLibraryCommand(library_, routine_, count, args);
  }

 private:
  int library_;
  const char* name_;
  runtime::LibraryCommand routine_ = nullptr;
};

ValueRecord ListRef(UnitRef list) { return ValueRecord::Unit(list.window, list.unit, window::TypeListView); }

// Takes a text result: its bytes, and the block freed.
std::string TakeText(ValueRecord value) {
  char* text = value.TextPointer();
  std::string bytes = runtime::TextOrEmpty(text);
  runtime::RuntimeFree(text);
  return bytes;
}

}  // namespace

std::string TextProperty(UnitRef unit, int position) {
  return TakeText(window::GetUnitProperty(unit.window, unit.unit, position));
}

void SetTextProperty(UnitRef unit, const char* text, int position) {
  window::SetUnitProperty(unit.window, unit.unit, position, -1,
                          ValueRecord::TextValue(text && *text ? text : nullptr));
}

void SetTextProperty(UnitRef unit, const std::string& text, int position) {
  SetTextProperty(unit, text.c_str(), position);
}

int32_t TextPropertyAsInteger(UnitRef unit, int position) {
  ValueRecord value = window::GetUnitProperty(unit.window, unit.unit, position);
  // The call may put the constant empty text in place of a null argument: the
  // property's own text is freed, not the argument.
  ValueRecord argument = value;
  ValueRecord result = runtime::CallCommand(runtime::ToInteger, 1, &argument);
  runtime::RuntimeFree(value.TextPointer());
  return result.Int();
}

void SetTextPropertyNumber(UnitRef unit, int32_t number, int position) {
  ValueRecord argument = ValueRecord::Integer(number);
  ValueRecord text = runtime::CallCommand(runtime::ToText, 1, &argument);
  window::SetUnitProperty(unit.window, unit.unit, position, -1, text);
  runtime::RuntimeFree(text.TextPointer());
}

int32_t IntegerProperty(UnitRef unit, int position) {
  return window::GetUnitProperty(unit.window, unit.unit, position).Int();
}

void SetIntegerProperty(UnitRef unit, int position, int32_t value) {
  window::SetUnitProperty(unit.window, unit.unit, position, -1, ValueRecord::Integer(value));
}

void SetVisible(UnitRef unit, bool visible) {
  window::SetUnitProperty(unit.window, unit.unit, window::prop::Visible, -1, ValueRecord::Bool(visible));
}

void SetBytesProperty(UnitRef unit, int position, const void* byteSet) {
  window::SetUnitProperty(unit.window, unit.unit, position, -1, ValueRecord::BytesValue(byteSet));
}

std::string ToText(int32_t number) {
  ValueRecord argument = ValueRecord::Integer(number);
  return TakeText(runtime::CallCommand(runtime::ToText, 1, &argument));
}

int32_t ToInteger(const char* text) {
  ValueRecord argument = ValueRecord::TextValue(text);
  return runtime::CallCommand(runtime::ToInteger, 1, &argument).Int();
}

int32_t ShowMessage(const char* text, int32_t flags, const char* caption) {
  ValueRecord args[3] = {ValueRecord::TextValue(text), ValueRecord::Integer(flags),
                         caption ? ValueRecord::TextValue(caption) : ValueRecord()};
  return runtime::CallCommand(runtime::ShowMessage, caption ? 3 : 2, args).Int();
}

int32_t FindTextIgnoringCase(const char* text, const char* sought) {
  ValueRecord args[4] = {ValueRecord::TextValue(text), ValueRecord::TextValue(sought), ValueRecord(),
                         ValueRecord::Bool(true)};
  return runtime::CallCommand(runtime::FindText, 4, args).Int();
}

void* ReadFileBytes(const std::string& path) {
  ValueRecord argument = ValueRecord::TextValue(path.c_str());
  return runtime::CallCommand(runtime::ReadFileBytes, 1, &argument).Pointer();
}

std::string RunDirectory() { return TakeText(runtime::CallCommand(runtime::GetRunDirectory, 0, nullptr)); }

uint32_t WindowHandleOf(UnitRef unit, uint32_t type) {
  static LibraryCommand command(CoreLibrary, "GetWindowHandle");
  ValueRecord argument = ValueRecord::Unit(unit.window, unit.unit, type);
  return static_cast<uint32_t>(command.Call(1, &argument).Int());
}

void SetFocusTo(UnitRef unit, uint32_t type) {
  static LibraryCommand command(CoreLibrary, "UnitSetFocus");
  ValueRecord argument = ValueRecord::Unit(unit.window, unit.unit, type);
  command.Call(1, &argument);
}

int32_t RegisterHotKey(uint32_t windowHandle, uint32_t targetHandle, int32_t modifiers, int32_t virtualKey) {
  static LibraryCommand command(ExtendedFunctionLibrary, "HotKeyRegister");
  ValueRecord args[4] = {ValueRecord::Integer(static_cast<int32_t>(windowHandle)),
                         ValueRecord::Integer(static_cast<int32_t>(targetHandle)), ValueRecord::Integer(modifiers),
                         ValueRecord::Integer(virtualKey)};
  return command.Call(4, args).Int();
}

void ListDeleteAll(UnitRef list) {
  static LibraryCommand command(ExtendedUiLibrary, "ListDeleteAll");
  ValueRecord argument = ListRef(list);
  command.Call(1, &argument);
}

int32_t ListAppendRow(UnitRef list) {
  static LibraryCommand command(ExtendedUiLibrary, "ListInsertItem");
  ValueRecord argument = ListRef(list);
  return command.Call(1, &argument).Int();
}

void ListSetItemText(UnitRef list, int32_t row, int32_t column, const char* text) {
  static LibraryCommand command(ExtendedUiLibrary, "ListSetItemText");
  ValueRecord args[4] = {ListRef(list), ValueRecord::Integer(row), ValueRecord::Integer(column),
                         ValueRecord::TextValue(text && *text ? text : nullptr)};
  command.Call(4, args);
}

std::string ListGetItemText(UnitRef list, int32_t row, int32_t column) {
  static LibraryCommand command(ExtendedUiLibrary, "ListGetItemText");
  ValueRecord args[3] = {ListRef(list), ValueRecord::Integer(row), ValueRecord::Integer(column)};
  return TakeText(command.Call(3, args));
}

int32_t ListItemCount(UnitRef list) {
  static LibraryCommand command(ExtendedUiLibrary, "ListItemCount");
  ValueRecord argument = ListRef(list);
  return command.Call(1, &argument).Int();
}

void ListDeleteItem(UnitRef list, int32_t row) {
  static LibraryCommand command(ExtendedUiLibrary, "ListDeleteItem");
  ValueRecord args[2] = {ListRef(list), ValueRecord::Integer(row)};
  command.Call(2, args);
}

int32_t ListFindExact(UnitRef list, const char* text) {
  static LibraryCommand command(ExtendedUiLibrary, "ListFindItem");
  ValueRecord args[2] = {ListRef(list), ValueRecord::TextValue(text && *text ? text : nullptr)};
  return command.Call(2, args).Int();
}

int32_t ListCurrentRow(UnitRef list) { return IntegerProperty(list, window::prop::ListCurrentItem); }

void SetListCurrentRow(UnitRef list, int32_t row) { SetIntegerProperty(list, window::prop::ListCurrentItem, row); }

}  // namespace catalogue
