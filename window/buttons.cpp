// Button (0x1000B), CheckBox (0x1000C) and GroupBox (0x10009): the standard button control in its three forms.
#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_paint.h"

namespace window {
namespace {

using namespace platform;

// Keeps only the visible, disabled and tab-stop bits of place.style and adds the given button
// kind. This lets one helper create all three units.
Hwnd CreateButtonControl(const ControlPlace& place, uint32_t kind, const std::string& caption) {
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled | WsTabStop)) | kind;
  return CreateWindow(0, "BUTTON", caption.c_str(), style, place.left, place.top, place.width, place.height,
                      place.parent, place.controlId);
}

}  // namespace

// ---- Button ----

Button::Button(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeButton) {}

Hwnd Button::CreateControl(const ControlPlace& place) {
  // ButtonKind 1 makes the default push button; any other value makes a plain push button.
  Hwnd hwnd = CreateButtonControl(place, Word(prop::ButtonKind) == 1 ? BsDefPushButton : BsPushButton,
                                  Bytes(prop::ButtonCaption));
  // When creation fails, 0 is returned before any font or colour is applied to a null handle.
  if (!hwnd) return 0;
  SetWindowFont(hwnd, ResolveFont(Bytes(prop::ButtonFont)));
  // A push button shows the system's button text, whatever its container shows.
  SetWindowColors(hwnd, GetSysColor(ColorBtnText), NoBackground);
  return hwnd;
}

bool Button::ReadOwn(int position, RawProperty* value) {
  if (position == prop::ButtonCaption) {
    // The caption is read from the live control, so text set on it directly is reported.
    value->bytes = GetWindowText(hwnd());
    return true;
  }
  return UnitObject::ReadOwn(position, value);
}

bool Button::WriteOwn(int position, const RawProperty& value) {
  // The base class stores the value first; the live control is then updated to match.
  UnitObject::WriteOwn(position, value);
  if (position == prop::ButtonCaption) SetWindowText(hwnd(), value.bytes.c_str());
  if (position == prop::ButtonFont) SetWindowFont(hwnd(), ResolveFont(value.bytes));
  // Only the kind returns true, because it selects a style fixed at creation. Caption and font are
  // applied to the live control and return false.
  if (position == prop::ButtonKind) return true;
  return false;
}

void Button::OnCommand(uint16_t code) {
  // Only a click raises event 0; other notifications are ignored.
  if (code == BnClicked) RaiseEvent(0);
}

// ---- CheckBox ----

CheckBox::CheckBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeCheckBox) {}

Hwnd CheckBox::CreateControl(const ControlPlace& place) {
  Hwnd hwnd = CreateButtonControl(place, BsAutoCheckBox, Bytes(prop::CheckCaption));
  if (!hwnd) return 0;
  SetWindowFont(hwnd, ResolveFont(Bytes(prop::CheckFont)));
  // Unlike Button, the text and background colours come from the unit's own properties.
  SetWindowColors(hwnd, ResolveColour(Word(prop::CheckTextColour)), ResolveColour(Word(prop::CheckBackColour)));
  // CheckMark 1 checks the box; any other value leaves it unchecked.
  SendMessage(hwnd, BmSetCheck, Word(prop::CheckMark) == 1 ? BstChecked : BstUnchecked, 0);
  return hwnd;
}

bool CheckBox::ReadOwn(int position, RawProperty* value) {
  if (position == prop::CheckMark) {
    // Only the fully checked state reads as 1; every other state reads as 0.
    value->bits = SendMessage(hwnd(), BmGetCheck, 0, 0) == BstChecked ? 1 : 0;
    return true;
  }
  if (position == prop::CheckCaption) {
    value->bytes = GetWindowText(hwnd());
    return true;
  }
  return UnitObject::ReadOwn(position, value);
}

bool CheckBox::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::CheckMark: SendMessage(hwnd(), BmSetCheck, value.bits ? BstChecked : BstUnchecked, 0); break;
    case prop::CheckCaption: SetWindowText(hwnd(), value.bytes.c_str()); break;
    case prop::CheckFont: SetWindowFont(hwnd(), ResolveFont(value.bytes)); break;
    case prop::CheckTextColour:
    case prop::CheckBackColour:
      // A change to either colour reapplies both. The base WriteOwn has already stored the new
      // value, so Word returns it.
      SetWindowColors(hwnd(), ResolveColour(Word(prop::CheckTextColour)), ResolveColour(Word(prop::CheckBackColour)));
      break;
    default: break;
  }
  return false;
}

// Copies the control's current check state into the stored CheckMark value.
void CheckBox::SaveLiveState() { ReadOwn(prop::CheckMark, &Value(prop::CheckMark)); }

void CheckBox::OnCommand(uint16_t code) {
  // The check mark has already toggled when the event is raised.
  if (code == BnClicked) RaiseEvent(0);
}

// ---- GroupBox ----

GroupBox::GroupBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeGroupBox) {}

Hwnd GroupBox::CreateControl(const ControlPlace& place) {
  ControlPlace group = place;
  // The tab-stop bit is cleared even when the template sets it, so the group frame never takes a
  // tab stop.
  group.style &= ~WsTabStop;
  Hwnd hwnd = CreateButtonControl(group, BsGroupBox, Bytes(prop::GroupCaption));
  if (!hwnd) return 0;
  SetWindowFont(hwnd, ResolveFont(Bytes(prop::GroupFont)));
  SetWindowColors(hwnd, ResolveColour(Word(prop::GroupTextColour)), ResolveColour(Word(prop::GroupBackColour)));
  return hwnd;
}

bool GroupBox::ReadOwn(int position, RawProperty* value) {
  if (position == prop::GroupCaption) {
    value->bytes = GetWindowText(hwnd());
    return true;
  }
  return UnitObject::ReadOwn(position, value);
}

bool GroupBox::WriteOwn(int position, const RawProperty& value) {
  // As with the other units, the base stores the value before the control is updated. Every
  // position returns false.
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::GroupCaption: SetWindowText(hwnd(), value.bytes.c_str()); break;
    case prop::GroupFont: SetWindowFont(hwnd(), ResolveFont(value.bytes)); break;
    case prop::GroupTextColour:
    case prop::GroupBackColour:
      SetWindowColors(hwnd(), ResolveColour(Word(prop::GroupTextColour)), ResolveColour(Word(prop::GroupBackColour)));
      break;
    default: break;
  }
  return false;
}

}  // namespace window
