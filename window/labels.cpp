// Label (0x1000A) and TransLabel (0x20005): windows of the runtime's own classes that paint their captions.
#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_paint.h"

namespace window {

using namespace platform;

void RegisterRuntimeClass(const char* name, uint32_t style) {
  // Each class is registered once per process; the units subclass their windows.
  static std::vector<std::string> registered;
  for (const std::string& done : registered) {
    if (done == name) return;
  }
  WindowClass windowClass;
  windowClass.name = name;
  windowClass.procedure = &DefWindowProc;
  windowClass.style = style;
  RegisterClass(windowClass);
  registered.emplace_back(name);
}

namespace {

uint32_t AlignmentFormat(uint32_t alignment) {
  switch (alignment) {
    case 1: return DtCenter;
    case 2: return DtRight;
    default: return DtLeft;
  }
}

// A label draws its caption from the top; a transparent label (centred) puts
// the lines in the middle of its height, so a label placed partly above its
// parent, as the main window's description over the picture is, stays readable.
void PaintCaption(Hwnd hwnd, const std::string& caption, const Font& font, ColorRef text, bool fill, ColorRef back,
                  uint32_t format, bool centred = false) {
  Rect invalid;
  PaintContext* context = BeginPaint(hwnd, &invalid);
  if (!context) return;
  Rect client;
  GetClientRect(hwnd, &client);
  if (fill) FillRect(context, client, back);
  if (centred && !caption.empty()) {
    Rect lines = client;
    const int32_t height = DrawText(nullptr, caption.c_str(), &lines, format | DtCalcRect, font, text);
    if (height < client.Height()) client.top += (client.Height() - height) / 2;
  }
  if (!caption.empty()) DrawText(context, caption.c_str(), &client, format, font, text);
  EndPaint(hwnd, context);
}

}  // namespace

// ---- Label ----

Label::Label(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeLabel) {}

Hwnd Label::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_Label", CsDblClks);
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled));
  return CreateWindow(0, "_ZK_Label", Bytes(prop::LabelCaption).c_str(), style, place.left, place.top, place.width,
                      place.height, place.parent, place.controlId);
}

bool Label::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  if (position == prop::LabelCaption) SetWindowText(hwnd(), value.bytes.c_str());
  InvalidateRect(hwnd());
  return false;
}

bool Label::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
  switch (message) {
    case WmPaint:
      PaintCaption(hwnd(), Bytes(prop::LabelCaption), ResolveFont(Bytes(prop::LabelFont)),
                   ResolveColour(Word(prop::LabelTextColour)), true, ResolveColour(Word(prop::LabelBackColour)),
                   AlignmentFormat(Word(11)) | DtWordBreak);
      *result = 0;
      return true;
    case LabelFeedbackMessage: {
      // The feedback event's returned value is the message's result.
      HandlerResult answer = RaiseEvent(0, {static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)});
      *result = answer.returned ? answer.value : 0;
      return true;
    }
    default: return false;
  }
}

// ---- TransLabel ----

TransLabel::TransLabel(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeTransLabel) {}

Hwnd TransLabel::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_TransLabel");
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled));
  return CreateWindow(WsExTransparent, "_ZK_TransLabel", Bytes(prop::TransCaption).c_str(), style, place.left,
                      place.top, place.width, place.height, place.parent, place.controlId);
}

bool TransLabel::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  if (position == prop::TransCaption) SetWindowText(hwnd(), value.bytes.c_str());
  // What lies below shows through: the parent repaints the label's place.
  Rect rect;
  GetWindowRectInParent(hwnd(), &rect);
  InvalidateRect(GetParent(hwnd()), &rect);
  InvalidateRect(hwnd());
  return false;
}

bool TransLabel::OnMessage(uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
  if (message != WmPaint) return false;
  PaintCaption(hwnd(), Bytes(prop::TransCaption), ResolveFont(Bytes(prop::TransFont)),
               ResolveColour(Word(prop::TransTextColour)), false, 0,
               AlignmentFormat(Word(prop::TransAlignment)) | DtWordBreak | DtNoPrefix, true);
  *result = 0;
  return true;
}

}  // namespace window
