// The unit methods that the application calls as commands: the window handle and
// focus of any unit, the common dialog's open method, the combo box's item
// methods (core library) and the list view's item methods (extended-UI library).
#pragma once

#include "runtime/value.h"

namespace window {

// Every method takes the unit reference as its first argument and looks the
// unit up through the window runtime: a window or unit that does not exist or
// is not loaded raises "指定窗口或窗口组件不存在或尚未载入" and ends the program.

// ---- Core library ----
void GetWindowHandle(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
void UnitSetFocus(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
void DialogOpen(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
void ComboItemCount(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// -1 for an index outside 0 ... count-1.
void ComboItemData(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// The empty text for an index outside 0 ... count-1.
void ComboItemText(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// False for an index outside 0 ... count-1; the item keeps its data and the box
// its selection.
void ComboSetItemText(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// Inserts before the item at the index; -1 for a negative index or one past the end.
void ComboInsertItem(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);

// ---- Extended-UI library (the list view in report view) ----
// Texts of any length; the empty text when the cell has none.
void ListGetItemText(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
void ListSetItemText(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
void ListItemCount(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
// A left-out or negative index appends; the result is the new item's index or -1.
void ListInsertItem(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
void ListDeleteItem(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
void ListDeleteAll(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);
// Text, optional start index, optional whole match (default true), optional
// column: 0 (or left out) searches the first column with the list's own search,
// k >= 1 that column, -1 the first column and then every other column.
void ListFindItem(runtime::ValueRecord* result, int count, runtime::ValueRecord* args, int library);

}  // namespace window
