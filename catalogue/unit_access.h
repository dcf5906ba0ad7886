// The application's access to window units: captions, contents, visibility and
// list rows through unit properties and the runtime's unit-method commands, and
// the few conversions and commands the handlers share.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/main_window.h"
#include "runtime/value.h"

namespace catalogue {

// A unit of a window, as the unit-method commands address it.
struct UnitRef {
  uint32_t window = MainWindowId;
  uint32_t unit = 0;
};
inline UnitRef MainUnit(uint32_t unit) { return {MainWindowId, unit}; }

// ---- Unit properties ----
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

// ---- Commands ----
std::string ToText(int32_t number);
int32_t ToInteger(const char* text);
// Shows a message box through ShowMessage; caption null uses the runtime's default.
int32_t ShowMessage(const char* text, int32_t flags = 0, const char* caption = nullptr);
// FindText of `sought` in `text` from the start, ignoring letter case: position from 1, or -1.
int32_t FindTextIgnoringCase(const char* text, const char* sought);
// ReadFileBytes: the whole file as a new byte set (null when empty or unreadable); the caller frees it.
void* ReadFileBytes(const std::string& path);
// GetRunDirectory, without a trailing "\".
std::string RunDirectory();
// The unit's window handle (GetWindowHandle) and UnitSetFocus.
uint32_t WindowHandleOf(UnitRef unit, uint32_t type);
void SetFocusTo(UnitRef unit, uint32_t type);
// HotKeyRegister of the extended-function library: the hotkey's identifier, or 0.
int32_t RegisterHotKey(uint32_t windowHandle, uint32_t targetHandle, int32_t modifiers, int32_t virtualKey);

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
