// The window unit: a top-level window of class "PQWindow" whose procedure raises the window's events.
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"
#include "window/window_unit.h"

#include "window/runtime_state.h"
#include "window/unit_type_numbers.h"

namespace window {
namespace {

// The static flag registers the class only on the first call. Its procedure is DefWindowProc, and
// CsDblClks makes the class receive double-click messages.
void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  platform::WindowClass windowClass;
  windowClass.name = "PQWindow";
  windowClass.procedure = &platform::DefWindowProc;
  windowClass.style = platform::CsDblClks;
  platform::RegisterClass(windowClass);
  registered = true;
}

}  // namespace

WindowUnit::WindowUnit(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeWindow) {}

platform::Hwnd WindowUnit::CreateControl(const ControlPlace& place) {
  RegisterWindowClass();
  using namespace platform;
  // Border choices above 6 are treated as 6. For example, border 5 gives an overlapped window with
  // a thick frame and a client edge, while border 3 gives a thick frame with the tool-window
  // style.
  uint32_t border = std::min<uint32_t>(Word(prop::WindowBorder), 6);
  // A caption bar needs a border and either caption text or the control box. Border 0 always gives
  // a popup without a caption.
  bool captionBar = border != 0 && (!Bytes(prop::WindowCaption).empty() || Word(prop::WindowControlBox) != 0);
  // Only the disabled bit of the placement style is kept. The visible bit goes to showAtStart_
  // instead, so the window is created hidden and is shown later by ShowForStart.
  uint32_t style = place.style & WsDisabled;
  uint32_t exStyle = 0;
  style |= border == 0 ? WsPopup : WsOverlapped;
  if (captionBar) style |= WsCaption;
  if (border == 1 || border == 3 || border == 5) style |= WsThickFrame;
  if (border == 3 || border == 4) exStyle |= WsExToolWindow;
  if (border == 5 || border == 6) exStyle |= WsExClientEdge;
  if (Word(prop::WindowControlBox)) style |= WsSysMenu;
  if (Word(prop::WindowMinBox)) style |= WsMinimizeBox;
  if (Word(prop::WindowMaxBox)) style |= WsMaximizeBox;
  if (Word(19)) exStyle |= WsExTopmost;
  int32_t x = place.left, y = place.top;
  // Start state 1 centres the window on the screen. For a 1024 by 768 screen and a 400 by 300
  // window, x = (1024 - 400) / 2 = 312 and y = (768 - 300) / 2 = 234. The other states keep the
  // template position.
  if (Word(prop::WindowStartState) == 1) {
    Size screen = GetScreenSize();
    x = (screen.width - place.width) / 2;
    y = (screen.height - place.height) / 2;
  }
  showAtStart_ = (place.style & WsVisible) != 0;
  return CreateWindow(exStyle, "PQWindow", Bytes(prop::WindowCaption).c_str(), style, x, y, place.width,
                      place.height, place.parent, 0);
}

// Start state 2 shows the window minimised and 3 shows it maximised. Every other state, including
// the centred state 1, shows it normally.
void WindowUnit::ShowForStart() {
  switch (Word(prop::WindowStartState)) {
    case 2: platform::ShowWindow(hwnd(), platform::SwShowMinimized); break;
    case 3: platform::ShowWindow(hwnd(), platform::SwShowMaximized); break;
    default: platform::ShowWindow(hwnd(), platform::SwShowNormal); break;
  }
}

// The caption is read from the live window text rather than from the stored bytes.
bool WindowUnit::ReadOwn(int position, RawProperty* value) {
  if (position == prop::WindowCaption) {
    value->bytes = platform::GetWindowText(hwnd());
    return true;
  }
  return UnitObject::ReadOwn(position, value);
}

// The base class stores the value first. The caption is then copied to the window, and a new back
// colour triggers a repaint that runs WmEraseBkgnd again.
bool WindowUnit::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  if (position == prop::WindowCaption) platform::SetWindowText(hwnd(), value.bytes.c_str());
  if (position == prop::WindowBackColour) platform::InvalidateRect(hwnd());
  return false;
}

bool WindowUnit::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
  using namespace platform;
  WindowRecord* record = window();
  *result = 0;
  switch (message) {
    // The whole client area is filled with the back colour. A result of 1 reports that the
    // background has been erased.
    case WmEraseBkgnd: {
      Rect client;
      GetClientRect(hwnd(), &client);
      FillRect(reinterpret_cast<PaintContext*>(wParam), client, ResolveColour(Word(prop::WindowBackColour)));
      *result = 1;
      return true;
    }
    // Event 8 is raised on the first activation only. Event 5 follows on every activation unless
    // Released() is true, and deactivation raises event 6.
    case WmActivate:
      *result = CallPrevious(message, wParam, lParam);
      if (wParam != WaInactive) {
        if (!activatedOnce_) {
          activatedOnce_ = true;
          RaiseEvent(8);
        }
        if (!Released()) RaiseEvent(5);
      } else {
        RaiseEvent(6);
      }
      return true;
    case WmMove:
      *result = CallPrevious(message, wParam, lParam);
      RaiseEvent(3);
      return true;
    case WmSize:
      // The platform lays out the docked units (the status bar) first.
      *result = CallPrevious(message, wParam, lParam);
      RaiseEvent(4);
      return true;
    case WmShowWindow:
      *result = CallPrevious(message, wParam, lParam);
      RaiseEvent(wParam ? 10 : 11);
      return true;
    // Only the close system command raises event 12. If a handler returns 0, or the unit is
    // released, the message is consumed and the default close does not happen.
    case WmSysCommand:
      if ((wParam & 0xFFF0) == ScClose) {
        HandlerResult closing = RaiseEvent(12);
        if (closing.returned && closing.value == 0) return true;
        if (Released()) return true;
      }
      return false;
    // If the handler of event 1 returns 0, the window stays open. Returning false passes the
    // message on to the default processing.
    case WmClose: {
      HandlerResult closing = RaiseEvent(1);
      if (closing.returned && closing.value == 0) return true;
      if (Released()) return true;
      return false;
    }
    // The command is passed only to a unit found by its handle that belongs to this window, with
    // the notification code taken from the high word.
    case WmCommand: {
      auto found = State().units.find(static_cast<Hwnd>(lParam));
      if (found == State().units.end() || found->second->window() != record) return false;
      found->second->OnCommand(HiWord(wParam));
      return true;
    }
    // A null header or a foreign unit leaves the message unhandled.
    case WmNotify: {
      auto* header = reinterpret_cast<NotifyHeader*>(lParam);
      UnitObject* unit = header ? UnitFromHandle(header->hwndFrom) : nullptr;
      if (!unit || unit->window() != record) return false;
      *result = unit->OnNotify(header);
      return true;
    }
    // Event 2 is raised before the previous procedure runs and before WindowDestroyed drops the
    // record, so its handler runs while the window record is still in place.
    case WmDestroy:
      RaiseEvent(2);
      *result = CallPrevious(message, wParam, lParam);
      WindowDestroyed(record);
      return true;
    default:
      return false;
  }
}

}  // namespace window
