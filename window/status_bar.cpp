// StatusBar (0x20002): the platform status bar, docked at the window's bottom edge, with its template panes.
#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_status_bar.h"

namespace window {

using namespace platform;

StatusBar::StatusBar(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeStatusBar) {}

Hwnd StatusBar::CreateControl(const ControlPlace& place) {
  // Only the visible and disabled bits come from the place's style; the size grip comes from the
  // unit's property.
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled));
  if (Word(prop::StatusSizeGrip)) style |= SbarsSizeGrip;
  Hwnd hwnd = CreateWindow(0, "msctls_statusbar32", "", style, place.left, place.top, place.width, place.height,
                           place.parent, place.controlId);
  if (!hwnd) return 0;
  ApplyPanes(hwnd);
  return hwnd;
}

void StatusBar::ApplyPanes(Hwnd hwnd) {
  // Pane bytes that fail to decode are treated like no panes, so the bar is left as created.
  std::vector<StatusPane> panes = DecodeStatusPanes(Bytes(prop::StatusPanes)).value_or(std::vector<StatusPane>{});
  if (panes.empty()) return;
  std::vector<int32_t> edges;
  // Widths are turned into running right edges: widths 550 and 110 give edges 550 and 660.
  int32_t right = 0;
  for (const StatusPane& pane : panes) {
    right += pane.width;
    edges.push_back(right);
  }
  SendMessage(hwnd, SbSetParts, edges.size(), reinterpret_cast<intptr_t>(edges.data()));
  for (size_t k = 0; k < panes.size(); ++k) {
    // Only each pane's shown text is sent; the second text is not used here.
    SendMessage(hwnd, SbSetText, k, reinterpret_cast<intptr_t>(panes[k].text.c_str()));
  }
}

bool StatusBar::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  if (position == prop::StatusPanes) ApplyPanes(hwnd());
  // Returns true only for the size grip, the one property that CreateControl turns into a style
  // bit. Panes are applied to the live control instead.
  return position == prop::StatusSizeGrip;
}

}  // namespace window
