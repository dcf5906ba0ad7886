// The application's access to window units through their properties and the libraries' unit methods.
#include "catalogue/unit_access.h"

#include <string>

#include "catalogue/command_access.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using runtime::ValueRecord;

// Both helpers tag the unit with its type number, which the library commands take as their first
// argument to know what kind of unit they address.
ValueRecord ListRef(UnitRef list) { return ValueRecord::Unit(list.window, list.unit, window::TypeListView); }
ValueRecord Combo(UnitRef box) { return ValueRecord::Unit(box.window, box.unit, window::TypeComboBox); }

}  // namespace

// The property is read as a runtime value and handed to TakeText, which yields the std::string.
std::string TextProperty(UnitRef unit, int position) {
  return TakeText(window::GetUnitProperty(unit.window, unit.unit, position));
}

void SetTextProperty(UnitRef unit, const char* text, int position) {
  window::SetUnitProperty(unit.window, unit.unit, position, -1,
                          TextArgument(text));
}

// Forwards to the C-string overload, so both overloads build the argument through TextArgument
// alike.
void SetTextProperty(UnitRef unit, const std::string& text, int position) {
  SetTextProperty(unit, text.c_str(), position);
}

int32_t TextPropertyAsInteger(UnitRef unit, int position) {
  ValueRecord value = window::GetUnitProperty(unit.window, unit.unit, position);
  // The call may put the constant empty text in place of a null argument: the
  // property's own text is freed, not the argument.
  ValueRecord argument = value;
  // ToInteger works on the copy, so `value` still holds the property's own text pointer for the
  // free below.
  ValueRecord result = runtime::CallCommand(runtime::ToInteger, 1, &argument);
  // Freed only after the conversion; the result is an integer and needs none of the text.
  runtime::RuntimeFree(value.TextPointer());
  return result.Int();
}

// The number is turned into runtime text by ToText (42 gives the text ToText writes for 42),
// assigned, and that text is freed right after the assignment.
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

// Any nonzero CheckMark counts as checked, not only 1.
bool IsChecked(UnitRef box) { return IntegerProperty(box, window::prop::CheckMark) != 0; }

void SetChecked(UnitRef box, bool checked) {
  window::SetUnitProperty(box.window, box.unit, window::prop::CheckMark, -1, ValueRecord::Bool(checked));
}

// The unit stores the inverse, Disabled; IsEnabled reads it back as Disabled == 0, so the pair
// agrees.
void SetEnabled(UnitRef unit, bool enabled) {
  window::SetUnitProperty(unit.window, unit.unit, window::prop::Disabled, -1, ValueRecord::Bool(!enabled));
}

bool IsEnabled(UnitRef unit) { return IntegerProperty(unit, window::prop::Disabled) == 0; }

uint32_t WindowHandleOf(UnitRef unit, uint32_t type) {
  // The function-local static is constructed on the first call only and reused by later calls;
  // each wrapper below keeps its own command this way.
  static LibraryCommand command(CoreLibrary, "GetWindowHandle");
  ValueRecord argument = ValueRecord::Unit(unit.window, unit.unit, type);
  // The library's integer result is reinterpreted as unsigned; StartUp passes these handles to
  // RegisterHotKey.
  return static_cast<uint32_t>(command.Call(1, &argument).Int());
}

void SetFocusTo(UnitRef unit, uint32_t type) {
  static LibraryCommand command(CoreLibrary, "UnitSetFocus");
  ValueRecord argument = ValueRecord::Unit(unit.window, unit.unit, type);
  command.Call(1, &argument);
}

bool OpenDialog(UnitRef dialog) {
  static LibraryCommand command(CoreLibrary, "DialogOpen");
  ValueRecord argument = ValueRecord::Unit(dialog.window, dialog.unit, window::TypeCommonDlg);
  // A nonzero result is taken as the user confirming a file, zero as cancelling.
  return command.Call(1, &argument).Int() != 0;
}

int32_t ComboItemCount(UnitRef box) {
  static LibraryCommand command(CoreLibrary, "ComboItemCount");
  ValueRecord argument = Combo(box);
  return command.Call(1, &argument).Int();
}

int32_t ComboItemData(UnitRef box, int32_t index) {
  static LibraryCommand command(CoreLibrary, "ComboItemData");
  ValueRecord args[2] = {Combo(box), ValueRecord::Integer(index)};
  return command.Call(2, args).Int();
}

std::string ComboItemText(UnitRef box, int32_t index) {
  static LibraryCommand command(CoreLibrary, "ComboItemText");
  ValueRecord args[2] = {Combo(box), ValueRecord::Integer(index)};
  return TakeText(command.Call(2, args));
}

bool ComboSetItemText(UnitRef box, int32_t index, const std::string& text) {
  static LibraryCommand command(CoreLibrary, "ComboSetItemText");
  ValueRecord args[3] = {Combo(box), ValueRecord::Integer(index), TextArgument(text)};
  return command.Call(3, args).Int() != 0;
}

// Returns the library command's integer result unchanged; `data` is the number later read back by
// ComboItemData.
int32_t ComboInsertItem(UnitRef box, int32_t index, const std::string& text, int32_t data) {
  static LibraryCommand command(CoreLibrary, "ComboInsertItem");
  ValueRecord args[4] = {Combo(box), ValueRecord::Integer(index), TextArgument(text), ValueRecord::Integer(data)};
  return command.Call(4, args).Int();
}

int32_t ComboSelection(UnitRef box) { return IntegerProperty(box, window::prop::ComboSelection); }

// Written as a plain property, so no selection event follows, unlike SetListCurrentRow.
void SetComboSelection(UnitRef box, int32_t index) { SetIntegerProperty(box, window::prop::ComboSelection, index); }

void ListDeleteAll(UnitRef list) {
  static LibraryCommand command(ExtendedUiLibrary, "ListDeleteAll");
  ValueRecord argument = ListRef(list);
  command.Call(1, &argument);
}

int32_t ListAppendRow(UnitRef list) {
  // ListInsertItem is called with the list alone, which appends a row with an empty first column;
  // the text of its columns is then set with ListSetItemText.
  static LibraryCommand command(ExtendedUiLibrary, "ListInsertItem");
  ValueRecord argument = ListRef(list);
  return command.Call(1, &argument).Int();
}

void ListSetItemText(UnitRef list, int32_t row, int32_t column, const char* text) {
  static LibraryCommand command(ExtendedUiLibrary, "ListSetItemText");
  ValueRecord args[4] = {ListRef(list), ValueRecord::Integer(row), ValueRecord::Integer(column),
                         TextArgument(text)};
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
  // The library's ListFindItem gives -1 when no row's first column matches the text exactly.
  static LibraryCommand command(ExtendedUiLibrary, "ListFindItem");
  ValueRecord args[2] = {ListRef(list), TextArgument(text)};
  return command.Call(2, args).Int();
}

int32_t ListCurrentRow(UnitRef list) { return IntegerProperty(list, window::prop::ListCurrentItem); }

// The write raises the list's current-row event at once; StartUp wraps it in RowPicturesSkipped
// when the event's picture load is not wanted.
void SetListCurrentRow(UnitRef list, int32_t row) { SetIntegerProperty(list, window::prop::ListCurrentItem, row); }

}  // namespace catalogue
