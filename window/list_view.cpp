// ListView (0x20004): the platform list view in report mode with its template columns and current-item property.
#include <algorithm>

#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_paint.h"

namespace window {

using namespace platform;

ListView::ListView(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeListView) {}

Hwnd ListView::CreateControl(const ControlPlace& place) {
  // Indexed by the view-kind property clamped to 3: kind 0 gives icon view, and any value from 3
  // up, for example 7, gives report view.
  static const uint32_t kinds[] = {LvsIcon, LvsSmallIcon, LvsList, LvsReport};
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled | WsTabStop)) |
                   kinds[std::min<uint32_t>(Word(prop::ListViewKind), 3)];
  if (Word(prop::ListShowSelectionAlways)) style |= LvsShowSelAlways;
  if (Word(prop::ListSingleSelection)) style |= LvsSingleSel;
  // FrameExStyle may alter style through the pointer, so it has to run before CreateWindow uses
  // style.
  uint32_t exStyle = FrameExStyle(Word(prop::ListBorder), &style);
  Hwnd hwnd = CreateWindow(exStyle, "SysListView32", "", style, place.left, place.top, place.width, place.height,
                           place.parent, place.controlId);
  if (!hwnd) return 0;
  // Extended styles can only be set by message once the control exists; full-row select and grid
  // lines are added to an empty set.
  uint32_t extended = 0;
  if (Word(prop::ListFullRowSelect)) extended |= LvsExFullRowSelect;
  if (Word(prop::ListGridLines)) extended |= LvsExGridLines;
  SendMessage(hwnd, LvmSetExtendedStyle, 0, extended);
  SetWindowFont(hwnd, ResolveFont(Bytes(prop::ListFont)));
  SetWindowColors(hwnd, ResolveColour(Word(prop::ListTextColour)), ResolveColour(Word(prop::ListBackColour)));
  // A column blob that fails to decode yields no columns rather than an error.
  std::vector<ListColumn> columns = DecodeListColumns(Bytes(prop::ListColumns)).value_or(std::vector<ListColumn>{});
  for (size_t k = 0; k < columns.size(); ++k) {
    ListViewColumn column;
    column.mask = LvcfFmt | LvcfWidth | LvcfText | LvcfSubItem;
    column.format = columns[k].alignment;
    column.width = columns[k].width;
    // text points into columns[k].title, which stays alive until the insert message has returned.
    column.text = columns[k].title.data();
    column.subItem = static_cast<int32_t>(k);
    SendMessage(hwnd, LvmInsertColumn, k, reinterpret_cast<intptr_t>(&column));
  }
  return hwnd;
}

// The current item is the first selected item, searched from -1. With no selection the result is
// -1, stored as the bits 0xFFFFFFFF.
bool ListView::ReadOwn(int position, RawProperty* value) {
  if (position == prop::ListCurrentItem) {
    value->bits = static_cast<uint32_t>(static_cast<int32_t>(SendMessage(hwnd(), LvmGetNextItem, static_cast<uintptr_t>(-1), LvniSelected)));
    return true;
  }
  return UnitObject::ReadOwn(position, value);
}

bool ListView::WriteOwn(int position, const RawProperty& value) {
  if (position != prop::ListCurrentItem) {
    UnitObject::WriteOwn(position, value);
    // Other properties are stored by the base. True is returned only for the kind, the columns and
    // single selection, which CreateControl reads only when it builds the control.
    return position == prop::ListViewKind || position == prop::ListColumns || position == prop::ListSingleSelection;
  }
  // Any negative value counts as -1, so -5 clears the selection instead of being used as an index.
  int32_t item = std::max(static_cast<int32_t>(value.bits), -1);
  Hwnd list = hwnd();
  auto selected = static_cast<int32_t>(SendMessage(list, LvmGetNextItem, static_cast<uintptr_t>(-1), LvniSelected));
  ListViewItem state;
  state.stateMask = LvisSelected | LvisFocused;
  if (item == -1) {
    if (selected >= 0) SendMessage(list, LvmSetItemState, static_cast<uintptr_t>(selected), reinterpret_cast<intptr_t>(&state));
    return false;
  }
  // An index at or past the item count changes nothing.
  if (item >= static_cast<int32_t>(SendMessage(list, LvmGetItemCount, 0, 0))) return false;
  // Only the first selected item is deselected, and its focused state is left alone because the
  // mask holds just LvisSelected.
  if (selected >= 0 && selected != item) {
    state.stateMask = LvisSelected;
    SendMessage(list, LvmSetItemState, static_cast<uintptr_t>(selected), reinterpret_cast<intptr_t>(&state));
  }
  // Giving the item the focused state raises the current-item event before the write returns.
  state.state = LvisSelected | LvisFocused;
  state.stateMask = LvisSelected | LvisFocused;
  SendMessage(list, LvmSetItemState, static_cast<uintptr_t>(item), reinterpret_cast<intptr_t>(&state));
  SendMessage(list, LvmEnsureVisible, static_cast<uintptr_t>(item), 0);
  return false;
}

intptr_t ListView::OnNotify(NotifyHeader* header) {
  auto* item = reinterpret_cast<ListViewNotify*>(header);
  switch (header->code) {
    case LvnItemChanged:
      // Event 0 fires only on the change into the focused state, so a repeated focus or an
      // unrelated state change raises nothing.
      if ((item->changed & LvifState) && (item->newState & LvisFocused) && !(item->oldState & LvisFocused)) {
        RaiseEvent(0);
      }
      return 0;
    case LvnItemActivate: RaiseEvent(1); return 0;
    // The column-click event's one argument is the clicked column's index.
    case LvnColumnClick: RaiseEvent(2, {item->subItem}); return 0;
    case LvnHotTrack: RaiseEvent(3); return 0;
    case NmClick: RaiseEvent(4); return 0;
    case NmRClick: RaiseEvent(5); return 0;
    default: return 0;
  }
}

}  // namespace window
