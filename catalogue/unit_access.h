// The application's access to window units: their properties by position and
// the libraries' unit methods (lists, combo boxes, the common dialog, focus and
// window handles). Every property and method a handler touches goes through here.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/main_window.h"

namespace catalogue {

// A unit of a window, as the unit-method commands address it.
struct UnitRef {
  uint32_t window = MainWindowId;
  uint32_t unit = 0;
};
inline UnitRef MainUnit(uint32_t unit) { return {MainWindowId, unit}; }

// ---- Properties ----
// The text property at `position` (a Label's or TransLabel's caption, an
// EditBox's content: position 8 for all of them), as GBK bytes; "" for empty.
std::string TextProperty(UnitRef unit, int position = 8);
void SetTextProperty(UnitRef unit, const char* text, int position = 8);
void SetTextProperty(UnitRef unit, const std::string& text, int position = 8);
// The text property converted with ToInteger (an empty text reads as 0).
int32_t TextPropertyAsInteger(UnitRef unit, int position = 8);
// Sets the text property to the number as ToText writes it.
void SetTextPropertyNumber(UnitRef unit, int32_t number, int position = 8);
int32_t IntegerProperty(UnitRef unit, int position);
void SetIntegerProperty(UnitRef unit, int position, int32_t value);
void SetVisible(UnitRef unit, bool visible);
// Assigns a byte set (null for none) to a property of type picture: the unit copies it.
void SetBytesProperty(UnitRef unit, int position, const void* byteSet);
bool IsChecked(UnitRef box);
void SetChecked(UnitRef box, bool checked);
void SetEnabled(UnitRef unit, bool enabled);
bool IsEnabled(UnitRef unit);

// ---- Window handles and focus (GetWindowHandle, UnitSetFocus) ----
uint32_t WindowHandleOf(UnitRef unit, uint32_t type);
void SetFocusTo(UnitRef unit, uint32_t type);

// ---- The common dialog (DialogOpen): true when the user confirmed a file ----
bool OpenDialog(UnitRef dialog);

// ---- Combo boxes ----
int32_t ComboItemCount(UnitRef box);
int32_t ComboItemData(UnitRef box, int32_t index);
std::string ComboItemText(UnitRef box, int32_t index);
bool ComboSetItemText(UnitRef box, int32_t index, const std::string& text);
int32_t ComboInsertItem(UnitRef box, int32_t index, const std::string& text, int32_t data);
// The current item of a combo box (-1 for none); written as a property, it raises no event.
int32_t ComboSelection(UnitRef box);
void SetComboSelection(UnitRef box, int32_t index);

// ---- ListView rows (the extended-UI library's list methods) ----
void ListDeleteAll(UnitRef list);
// Appends a row with an empty first column and returns its index.
int32_t ListAppendRow(UnitRef list);
void ListSetItemText(UnitRef list, int32_t row, int32_t column, const char* text);
std::string ListGetItemText(UnitRef list, int32_t row, int32_t column);
int32_t ListItemCount(UnitRef list);
void ListDeleteItem(UnitRef list, int32_t row);
// The first row from the top whose first column is exactly `text`, or -1.
int32_t ListFindExact(UnitRef list, const char* text);
// The list's current row (-1 for none); writing it raises the current-row event.
int32_t ListCurrentRow(UnitRef list);
void SetListCurrentRow(UnitRef list, int32_t row);

}  // namespace catalogue
