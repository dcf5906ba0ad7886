// ComboBox (0x1000E): the standard combo box with its template items, silent selection writes and deferred selection events.
#include <algorithm>

#include "window/runtime_state.h"
#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_paint.h"

namespace window {
namespace {

using namespace platform;

// Kind 2 is the drop-down list, which has no edit part; kinds 0 and 1 do.
bool HasEditPart(uint32_t kind) { return kind != 2; }

std::string ItemText(Hwnd hwnd, intptr_t index) {
  // The length excludes the terminator, so the buffer gets one extra byte. A zero or failed copy
  // gives empty text.
  intptr_t length = SendMessage(hwnd, CbGetLbTextLen, static_cast<uintptr_t>(index), 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  intptr_t copied = SendMessage(hwnd, CbGetLbText, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

void FillItems(Hwnd hwnd, const std::string& itemBytes, const std::string& valueBytes) {
  SendMessage(hwnd, CbResetContent, 0, 0);
  // An item list that cannot be decoded gives no items. Values pair with items by index, and items
  // past the end of values keep their default data.
  std::vector<std::string> items = DecodeTextList(itemBytes).value_or(std::vector<std::string>{});
  std::vector<int32_t> values = DecodeItemValues(valueBytes);
  for (size_t k = 0; k < items.size(); ++k) {
    // Data is attached at the index CbAddString returns, so with sorting it follows the item to
    // its sorted place.
    intptr_t index = SendMessage(hwnd, CbAddString, 0, reinterpret_cast<intptr_t>(items[k].c_str()));
    if (index >= 0 && k < values.size()) SendMessage(hwnd, CbSetItemData, static_cast<uintptr_t>(index), values[k]);
  }
}

}  // namespace

ComboBox::ComboBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeComboBox) {}

Hwnd ComboBox::CreateControl(const ControlPlace& place) {
  // Kinds above 2 become 2. The result is written back so that later HasEditPart checks see the
  // same kind.
  uint32_t kind = std::min<uint32_t>(Word(prop::ComboKind), 2);
  Value(prop::ComboKind).bits = kind;
  uint32_t style = WsChild | WsVScroll | CbsAutoHScroll | (place.style & (WsVisible | WsDisabled | WsTabStop));
  style |= kind == 0 ? CbsSimple : kind == 1 ? CbsDropDown : CbsDropDownList;
  if (Word(prop::ComboSorted)) style |= CbsSort;
  // The drop-down kinds leave room for the dropped list.
  int32_t height = kind == 0 ? place.height : std::max(place.height, 160);
  Hwnd hwnd = CreateWindow(0, "COMBOBOX", "", style, place.left, place.top, place.width, height, place.parent,
                           place.controlId);
  if (!hwnd) return 0;
  SetWindowFont(hwnd, ResolveFont(Bytes(prop::ComboFont)));
  SetWindowColors(hwnd, ResolveColour(Word(prop::ComboTextColour)), ResolveColour(Word(prop::ComboBackColour)));
  if (Word(prop::ComboMaxLength)) SendMessage(hwnd, CbLimitText, Word(prop::ComboMaxLength), 0);
  FillItems(hwnd, Bytes(prop::ComboItems), Bytes(prop::ComboItemValues));
  int32_t count = static_cast<int32_t>(SendMessage(hwnd, CbGetCount, 0, 0));
  // The selection is kept within -1 to count - 1: 5 with 3 items gives 2, and with no items the
  // result is always -1.
  int32_t selection = std::clamp(Int(prop::ComboSelection), -1, count - 1);
  // A valid selection takes precedence; the stored content text is shown only when nothing is
  // selected and there is an edit part.
  if (selection >= 0) SendMessage(hwnd, CbSetCurSel, static_cast<uintptr_t>(selection), 0);
  else if (HasEditPart(kind)) SetWindowText(hwnd, Bytes(prop::ComboContent).c_str());
  return hwnd;
}

bool ComboBox::ReadOwn(int position, RawProperty* value) {
  Hwnd combo = hwnd();
  switch (position) {
    case prop::ComboContent:
      // A drop-down list has no edit text, so the stored content is returned instead.
      value->bytes = HasEditPart(Word(prop::ComboKind)) ? GetWindowText(combo) : Bytes(position);
      return true;
    case prop::ComboSelection:
      // When nothing is selected the control returns -1, and the signed casts keep it as -1 in
      // bits.
      value->bits = static_cast<uint32_t>(static_cast<int32_t>(SendMessage(combo, CbGetCurSel, 0, 0)));
      return true;
    case prop::ComboItems:
    case prop::ComboItemValues: {
      // Text and data are rebuilt together from the live control, then only the list asked for is
      // encoded.
      intptr_t count = SendMessage(combo, CbGetCount, 0, 0);
      std::vector<std::string> items;
      std::vector<int32_t> values;
      for (intptr_t k = 0; k < count; ++k) {
        items.push_back(ItemText(combo, k));
        values.push_back(static_cast<int32_t>(SendMessage(combo, CbGetItemData, static_cast<uintptr_t>(k), 0)));
      }
      value->bytes = position == prop::ComboItems ? EncodeTextList(items) : EncodeItemValues(values);
      return true;
    }
    default: return UnitObject::ReadOwn(position, value);
  }
}

bool ComboBox::WriteOwn(int position, const RawProperty& value) {
  Hwnd combo = hwnd();
  // Handled before the base WriteOwn, so the stored selection is not updated here; ReadOwn always
  // asks the control.
  if (position == prop::ComboSelection) {
    // Selected without an event: the platform sends no notification for it.
    int32_t count = static_cast<int32_t>(SendMessage(combo, CbGetCount, 0, 0));
    int32_t selection = std::clamp(static_cast<int32_t>(value.bits), -1, count - 1);
    SendMessage(combo, CbSetCurSel, static_cast<uintptr_t>(static_cast<intptr_t>(selection)), 0);
    return false;
  }
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::ComboKind:
    // Kind and sorting are style bits chosen at creation, so these two positions return true.
    case prop::ComboSorted: return true;
    case prop::ComboContent:
      if (HasEditPart(Word(prop::ComboKind))) SetWindowText(combo, value.bytes.c_str());
      return false;
    case prop::ComboMaxLength: SendMessage(combo, CbLimitText, Word(position), 0); return false;
    case prop::ComboItems:
    // Both lists are reloaded together from the stored values; the base has already stored the new
    // one.
    case prop::ComboItemValues: FillItems(combo, Bytes(prop::ComboItems), Bytes(prop::ComboItemValues)); return false;
    case prop::ComboFont: SetWindowFont(combo, ResolveFont(value.bytes)); return false;
    case prop::ComboTextColour:
    case prop::ComboBackColour:
      SetWindowColors(combo, ResolveColour(Word(prop::ComboTextColour)), ResolveColour(Word(prop::ComboBackColour)));
      return false;
    default: return false;
  }
}

void ComboBox::SaveLiveState() {
  // Copies the live content, selection and both item lists into the stored values.
  for (int position : {prop::ComboContent, prop::ComboSelection, prop::ComboItems, prop::ComboItemValues}) {
    ReadOwn(position, &Value(position));
  }
}

void ComboBox::OnCommand(uint16_t code) {
  switch (code) {
    // Raised from a message posted to the box, so after the platform's own
    // selection handling has finished.
    case CbnSelChange: PostMessage(hwnd(), MsgDeferredSelection, 0, 0); break;
    // Event numbers: 1 edit change, 2 drop-down, 3 close-up, 4 double click; 0 is the deferred
    // selection.
    case CbnEditChange: RaiseEvent(1); break;
    case CbnDropDown: RaiseEvent(2); break;
    case CbnCloseUp: RaiseEvent(3); break;
    case CbnDblClk: RaiseEvent(4); break;
    default: break;
  }
}

// Handles only the message posted for a selection change: it raises event 0, sets the result to 0
// and returns true. Every other message returns false.
bool ComboBox::OnMessage(uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
  if (message != MsgDeferredSelection) return false;
  RaiseEvent(0);
  *result = 0;
  return true;
}

}  // namespace window
