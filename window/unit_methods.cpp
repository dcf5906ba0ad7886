// Unit methods called as commands: window handle, focus, the common dialog's
// open method, and the item methods of the combo box and the list view.
#include "window/unit_methods.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/unit_object.h"
#include "window/window.h"

namespace window {
namespace {

using platform::Hwnd;
using platform::SendMessage;
using runtime::ValueRecord;

// The live control of the unit the reference names; a missing window or unit
// ends the program with the runtime error.
Hwnd UnitControl(int count, const ValueRecord* args) {
  // With no arguments, an empty reference is looked up. The lookup ends the program for any
  // reference it cannot resolve, which is why the result is used without a check.
  ValueRecord unit = count > 0 ? args[0] : ValueRecord();
  auto* object = reinterpret_cast<UnitObject*>(RequestService(RequestObject, unit.low, unit.high));
  return object->hwnd();
}

// An argument counts only if it lies within the count and is marked as given. The tests pass
// default-constructed records for left-out arguments.
bool Given(int count, const ValueRecord* args, int index) { return index < count && args[index].Given(); }

// `absent` is used both when the argument is past the count and when it is not given.
int32_t IntArgument(int count, const ValueRecord* args, int index, int32_t absent) {
  return Given(count, args, index) ? runtime::ValueToInteger(args[index]) : absent;
}

const char* TextArgument(int count, const ValueRecord* args, int index) {
  // An argument that is not a text reads as the empty string; it is not converted.
  if (index >= count || args[index].tag != runtime::TagText) return "";
  return runtime::TextOrEmpty(args[index].TextPointer());
}

// The integer is stored by its bit pattern, so -1 becomes all ones in the low word.
void SetInteger(ValueRecord* result, int32_t value) { result->SetBits(static_cast<uint32_t>(value)); }
void SetText(ValueRecord* result, const std::string& text) {
  // The result owns the new text, and callers must free it. The tests expect an empty text to read
  // back as the null text.
  result->SetBits(reinterpret_cast<uintptr_t>(runtime::NewText(text)));
}

// The index is sign-extended, so -1 reaches the control as all ones. ListFindItem relies on this
// to search from the first item.
uintptr_t At(int32_t index) { return static_cast<uintptr_t>(static_cast<intptr_t>(index)); }

// ---- Combo box ----

int32_t ComboCount(Hwnd combo) { return static_cast<int32_t>(SendMessage(combo, platform::CbGetCount, 0, 0)); }

std::string ComboText(Hwnd combo, int32_t index) {
  // The length is asked for first. A zero or negative reply, such as an error for a bad index,
  // gives the empty text.
  intptr_t length = SendMessage(combo, platform::CbGetLbTextLen, At(index), 0);
  if (length <= 0) return {};
  // One extra byte leaves room for the zero terminator the box writes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  intptr_t copied = SendMessage(combo, platform::CbGetLbText, At(index), reinterpret_cast<intptr_t>(text.data()));
  // The text is cut to the count the box reports it copied, which drops the terminator.
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

// ---- List view ----

// A cell's text of any length: read into a buffer of 512 bytes that doubles
// until the text fits. The list never cuts a two-byte character in half, so a
// text was cut short only when it filled the buffer to within two bytes.
std::string CellText(Hwnd list, int32_t item, int32_t column) {
  // Worked example: with 512 bytes, a reply of 509 passes because 509+2 < 512. A reply of 510
  // fails the check, so the buffer grows to 1024 bytes and the cell is read again.
  std::vector<char> buffer(512);
  for (;;) {
    platform::ListViewItem request;
    request.subItem = column;
    request.text = buffer.data();
    request.textMax = static_cast<int32_t>(buffer.size());
    auto copied = static_cast<size_t>(std::max<intptr_t>(
        SendMessage(list, platform::LvmGetItemText, At(item), reinterpret_cast<intptr_t>(&request)), 0));
    if (copied + 2 < buffer.size()) return std::string(buffer.data(), copied);
    buffer.resize(buffer.size() * 2);
  }
}

int32_t ColumnCount(Hwnd list) {
  // The header's item count is the column count. A list with no header counts as having no
  // columns.
  auto header = static_cast<Hwnd>(SendMessage(list, platform::LvmGetHeader, 0, 0));
  return header ? static_cast<int32_t>(SendMessage(header, platform::HdmGetItemCount, 0, 0)) : 0;
}

// A whole match needs equal texts; otherwise `sought` must be a prefix. A text shorter than
// `sought` never matches, and an empty `sought` is a prefix of every text.
bool Matches(const std::string& text, const char* sought, bool whole) {
  size_t length = std::strlen(sought);
  return whole ? text == sought : text.compare(0, length, sought) == 0;
}

}  // namespace

// ---- Any unit ----

void GetWindowHandle(ValueRecord* result, int count, ValueRecord* args) { result->SetBits(UnitControl(count, args)); }

// No result is set; the command has no return value.
void UnitSetFocus(ValueRecord*, int count, ValueRecord* args) { platform::SetFocus(UnitControl(count, args)); }

void DialogOpen(ValueRecord* result, int count, ValueRecord* args) {
  ValueRecord unit = count > 0 ? args[0] : ValueRecord();
  // The window and unit halves of the reference are passed on, and the result is 1 only when the
  // open call reports success.
  result->SetBits(OpenCommonDialog(unit.low, unit.high) ? 1 : 0);
}

// ---- Combo box ----

void ComboItemCount(ValueRecord* result, int count, ValueRecord* args) {
  SetInteger(result, ComboCount(UnitControl(count, args)));
}

void ComboItemData(ValueRecord* result, int count, ValueRecord* args) {
  Hwnd combo = UnitControl(count, args);
  int32_t index = IntArgument(count, args, 1, -1);
  // The count is queried on every call, so an index equal to the count or any negative index gives
  // -1.
  if (index < 0 || index >= ComboCount(combo)) {
    SetInteger(result, -1);
    return;
  }
  SetInteger(result, static_cast<int32_t>(SendMessage(combo, platform::CbGetItemData, At(index), 0)));
}

void ComboItemText(ValueRecord* result, int count, ValueRecord* args) {
  Hwnd combo = UnitControl(count, args);
  int32_t index = IntArgument(count, args, 1, -1);
  if (index < 0 || index >= ComboCount(combo)) return;
  SetText(result, ComboText(combo, index));
}

void ComboSetItemText(ValueRecord* result, int count, ValueRecord* args) {
  Hwnd combo = UnitControl(count, args);
  int32_t index = IntArgument(count, args, 1, -1);
  if (index < 0 || index >= ComboCount(combo)) return;
  const char* text = TextArgument(count, args, 2);
  // Equal text skips the replacement but still reports success.
  if (ComboText(combo, index) != text) {
    // The box has no message that renames an item: it is replaced in place,
    // keeping its data and the box's selection.
    intptr_t data = SendMessage(combo, platform::CbGetItemData, At(index), 0);
    // The selection is read before the delete because removing the item changes it.
    intptr_t selection = SendMessage(combo, platform::CbGetCurSel, 0, 0);
    SendMessage(combo, platform::CbDeleteString, At(index), 0);
    intptr_t inserted = SendMessage(combo, platform::CbInsertString, At(index), reinterpret_cast<intptr_t>(text));
    // The data is reattached at the index the insert reports.
    if (inserted != platform::CbErr)
      SendMessage(combo, platform::CbSetItemData, static_cast<uintptr_t>(inserted), data);
    // The selection is restored by index, so a selection on any item is kept. With no selection
    // (CbErr), none is made.
    if (selection != platform::CbErr) SendMessage(combo, platform::CbSetCurSel, static_cast<uintptr_t>(selection), 0);
  }
  result->SetBits(1);
}

void ComboInsertItem(ValueRecord* result, int count, ValueRecord* args) {
  Hwnd combo = UnitControl(count, args);
  int32_t index = IntArgument(count, args, 1, -1);
  // A negative index inserts nothing and gives -1.
  if (index < 0) {
    SetInteger(result, -1);
    return;
  }
  intptr_t inserted =
      SendMessage(combo, platform::CbInsertString, At(index), reinterpret_cast<intptr_t>(TextArgument(count, args, 2)));
  // The tests expect an index past the count to fail here with -1, while an index equal to the
  // count appends.
  if (inserted == platform::CbErr) {
    SetInteger(result, -1);
    return;
  }
  // The item's data defaults to 0 when left out.
  SendMessage(combo, platform::CbSetItemData, static_cast<uintptr_t>(inserted), IntArgument(count, args, 3, 0));
  SetInteger(result, static_cast<int32_t>(inserted));
}

// ---- List view ----

void ListGetItemText(ValueRecord* result, int count, ValueRecord* args, int) {
  Hwnd list = UnitControl(count, args);
  // Both the item and the column default to 0.
  SetText(result, CellText(list, IntArgument(count, args, 1, 0), IntArgument(count, args, 2, 0)));
}

void ListSetItemText(ValueRecord*, int count, ValueRecord* args, int) {
  Hwnd list = UnitControl(count, args);
  platform::ListViewItem request;
  request.subItem = IntArgument(count, args, 2, 0);
  // A left-out or non-text argument writes the empty text.
  request.text = const_cast<char*>(TextArgument(count, args, 3));
  SendMessage(list, platform::LvmSetItemText, At(IntArgument(count, args, 1, 0)), reinterpret_cast<intptr_t>(&request));
}

void ListItemCount(ValueRecord* result, int count, ValueRecord* args, int) {
  SetInteger(result, static_cast<int32_t>(SendMessage(UnitControl(count, args), platform::LvmGetItemCount, 0, 0)));
}

void ListInsertItem(ValueRecord* result, int count, ValueRecord* args, int) {
  Hwnd list = UnitControl(count, args);
  platform::ListViewItem item;
  item.mask = platform::LvifText | platform::LvifImage | platform::LvifIndent | platform::LvifParam;
  int32_t index = IntArgument(count, args, 1, -1);
  // A left-out or negative index becomes the current count, which appends the item.
  item.item = index >= 0 ? index : static_cast<int32_t>(SendMessage(list, platform::LvmGetItemCount, 0, 0));
  item.text = const_cast<char*>(TextArgument(count, args, 2));
  // Images below -1 are raised to -1. For example, -5 gives -1.
  item.image = std::max(IntArgument(count, args, 3, -1), -1);
  if (Given(count, args, 4)) {
    // The state image is stored one higher than given, in the bits from 12 upward. For example, 2
    // gives 3 << 12, and -9 gives -8, which is raised to 0. The 64-bit sum cannot overflow for the
    // largest integer.
    int64_t image = static_cast<int64_t>(IntArgument(count, args, 4, 0)) + 1;
    item.mask |= platform::LvifState;
    item.state = static_cast<uint32_t>(std::max<int64_t>(image, 0) << 12) & platform::LvisStateImageMask;
    item.stateMask = platform::LvisStateImageMask;
  }
  // A negative indent becomes 0.
  item.indent = std::max(IntArgument(count, args, 5, 0), 0);
  item.lParam = IntArgument(count, args, 6, 0);
  SetInteger(result,
             static_cast<int32_t>(SendMessage(list, platform::LvmInsertItem, 0, reinterpret_cast<intptr_t>(&item))));
}

void ListDeleteItem(ValueRecord*, int count, ValueRecord* args, int) {
  Hwnd list = UnitControl(count, args);
  // A left-out index is sent as -1.
  SendMessage(list, platform::LvmDeleteItem, At(IntArgument(count, args, 1, -1)), 0);
}

void ListDeleteAll(ValueRecord*, int count, ValueRecord* args, int) {
  SendMessage(UnitControl(count, args), platform::LvmDeleteAllItems, 0, 0);
}

void ListFindItem(ValueRecord* result, int count, ValueRecord* args, int) {
  Hwnd list = UnitControl(count, args);
  const char* sought = TextArgument(count, args, 1);
  // A negative start counts as 0.
  int32_t start = std::max(IntArgument(count, args, 2, 0), 0);
  // The match is whole unless a given fourth argument is zero.
  bool whole = Given(count, args, 3) ? args[3].low != 0 : true;

  // The list's own search of the first column begins after the item it is given.
  platform::ListViewFindInfo info;
  info.flags = whole ? platform::LvfiString : platform::LvfiString | platform::LvfiPartial;
  info.text = sought;
  auto found =
      static_cast<int32_t>(SendMessage(list, platform::LvmFindItem, At(start - 1), reinterpret_cast<intptr_t>(&info)));
  bool report = (platform::GetWindowStyle(list) & platform::LvsTypeMask) == platform::LvsReport;
  int32_t column = IntArgument(count, args, 4, 0);
  // The first-column result stands in several cases: when there are four or fewer arguments, when
  // no column is given, when the list is not in report view, or when column is 0. A column number
  // past the last column, or a negative one other than -1, also falls through to this result at
  // the end.
  if (count <= 4 || !Given(count, args, 4) || !report || column == 0) {
    SetInteger(result, found);
    return;
  }
  int32_t columns = ColumnCount(list);
  int32_t items = static_cast<int32_t>(SendMessage(list, platform::LvmGetItemCount, 0, 0));
  // Searching one other column discards the first-column result and scans the items from start,
  // using Matches.
  if (column >= 1 && column < columns) {
    found = -1;
    for (int32_t item = start; item < items && found < 0; ++item) {
      if (Matches(CellText(list, item, column), sought, whole)) found = item;
    }
  } else if (column == -1 && found < 0) {
    for (int32_t item = start; item < items && found < 0; ++item) {
      for (int32_t k = 1; k < columns && found < 0; ++k) {
        if (Matches(CellText(list, item, k), sought, whole)) found = item;
      }
    }
  }
  SetInteger(result, found);
}

}  // namespace window
