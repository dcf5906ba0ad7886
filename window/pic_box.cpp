// PicBox (0x10006): the picture box's window with its frame and background; the picture itself is drawn by the picture service.
#include <algorithm>

#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_paint.h"

namespace window {

using namespace platform;

PicBox::PicBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypePicBox) {}

Hwnd PicBox::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_PicBox", CsDblClks);
  Value(prop::PicBorder).bits = std::min<uint32_t>(Word(prop::PicBorder), 5);
  Value(prop::PicDisplayMode).bits = std::min<uint32_t>(Word(prop::PicDisplayMode), 2);
  uint32_t style = WsChild | WsClipChildren | (place.style & (WsVisible | WsDisabled));
  uint32_t exStyle = FrameExStyle(Word(prop::PicBorder), &style);
  return CreateWindow(exStyle, "_ZK_PicBox", "", style, place.left, place.top, place.width, place.height,
                      place.parent, place.controlId);
}

bool PicBox::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::PicBorder:
      Value(position).bits = std::min<uint32_t>(Word(position), 5);
      ApplyFrame(hwnd(), Word(position));
      break;
    case prop::PicDisplayMode: Value(position).bits = std::min<uint32_t>(Word(position), 2); break;
    default: break;
  }
  InvalidateRect(hwnd());
  return false;
}

bool PicBox::OnMessage(uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
  if (message != WmPaint) return false;
  Rect invalid;
  PaintContext* context = BeginPaint(hwnd(), &invalid);
  if (context) {
    Rect client;
    GetClientRect(hwnd(), &client);
    FillRect(context, client, ResolveColour(Word(prop::PicBackColour)));
    EndPaint(hwnd(), context);
  }
  *result = 0;
  return true;
}

}  // namespace window
