// The live unit object: creation from the property block, subclassing, focus events and rebuilding.
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"
#include "window/unit_object.h"

#include "window/runtime_state.h"
#include "window/type_codes.h"
#include "window/window_unit.h"

namespace window {

// Only the pointers and ids are stored here. The property layout is looked up once for the type,
// and Create refuses the unit when no layout was found.
UnitObject::UnitObject(WindowRecord* window, uint32_t unitId, uint32_t type)
    : window_(window), unitId_(unitId), type_(type), descriptor_(TypeDescriptor(type)),
      layout_(FindPropertyLayout(type)) {}

// Fails before any control exists when the type has no property layout or its block does not
// decode. place_ is filled before the control is made so that Rebuild can make it again from the
// same settings.
bool UnitObject::Create(const UnitCreateParams& params) {
  if (!layout_ || !DecodePropertyBlock(*layout_, params.propertyBlock, &values_)) return false;
  place_ = {params.parent, params.style, params.controlId, params.left, params.top, params.width, params.height};
  platform::Hwnd hwnd = CreateControl(place_);
  if (!hwnd) return false;
  Attach(hwnd);
  return true;
}

// The object is put in the handle map before the procedure is replaced, so UnitProc can find it
// for the first message the new procedure receives. The replaced procedure is kept for
// CallPrevious and Detach.
void UnitObject::Attach(platform::Hwnd hwnd) {
  hwnd_ = hwnd;
  State().units[hwnd] = this;
  previous_ = platform::SetWindowProc(hwnd, &UnitObject::UnitProc);
}

// Does nothing when no control is attached, so a second call returns at once. The old procedure is
// put back only while the handle still names a window and one was kept; hwnd_ is cleared last.
void UnitObject::Detach() {
  if (!hwnd_) return;
  OnDetach();
  State().units.erase(hwnd_);
  if (platform::IsWindow(hwnd_) && previous_) platform::SetWindowProc(hwnd_, previous_);
  hwnd_ = 0;
}

uint32_t UnitObject::EventUnitId() const { return unitId_; }

intptr_t UnitObject::CallPrevious(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // With no kept procedure the platform's default procedure handles the message.
  return platform::CallWindowProc(previous_ ? previous_ : &platform::DefWindowProc, hwnd_, message, wParam, lParam);
}

HandlerResult UnitObject::RaiseEvent(int32_t event, std::initializer_list<int32_t> args, bool* ran) {
  return Raise(window_->id, EventUnitId(), event, args, ran);
}

// Own values are stored from FirstOwnPosition on, so position FirstOwnPosition reads values_[0]. A
// position past the last value answers false and leaves value untouched.
bool UnitObject::ReadOwn(int position, RawProperty* value) {
  if (position - FirstOwnPosition >= static_cast<int>(values_.size())) return false;
  *value = values_[position - FirstOwnPosition];
  return true;
}

// The base type stores the value when its index is in range and never asks for a rebuild; types
// that need one override this.
bool UnitObject::WriteOwn(int position, const RawProperty& value) {
  if (position - FirstOwnPosition < static_cast<int>(values_.size())) values_[position - FirstOwnPosition] = value;
  return false;
}

// Parent, previous sibling, rectangle and live style are read before the control is destroyed.
// SaveLiveState runs before Detach so that whatever only the control holds is copied into values_
// first. Without a control nothing happens.
void UnitObject::Rebuild() {
  platform::Hwnd old = hwnd_;
  if (!old) return;
  bool hadFocus = platform::GetFocus() == old;
  platform::Hwnd parent = platform::GetParent(old);
  platform::Hwnd above = platform::GetWindow(old, platform::GwHwndPrev);
  platform::Rect rect;
  platform::GetWindowRectInParent(old, &rect);
  uint32_t style = platform::GetWindowStyle(old);
  SaveLiveState();
  Detach();
  platform::DestroyWindow(old);
  ControlPlace place = place_;
  place.parent = parent;
  // The stored style supplies every bit except visibility and disabled state, which are taken from
  // the old control as it was.
  place.style = (place.style & ~(platform::WsVisible | platform::WsDisabled)) |
                (style & (platform::WsVisible | platform::WsDisabled));
  place.left = rect.left;
  place.top = rect.top;
  place.width = rect.Width();
  place.height = rect.Height();
  platform::Hwnd hwnd = CreateControl(place);
  if (!hwnd) return;
  Attach(hwnd);
  // Placing the new control after the old one's previous sibling restores its stacking position;
  // with no previous sibling it goes to the top.
  platform::SetWindowPos(hwnd, above ? above : platform::HwndTop, 0, 0, 0, 0,
                         platform::SwpNoMove | platform::SwpNoSize | platform::SwpNoActivate);
  if (hadFocus) platform::SetFocus(hwnd);
}

intptr_t UnitObject::UnitProc(platform::Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto found = State().units.find(hwnd);
  // Handles that are not in the map go straight to the default procedure.
  if (found == State().units.end()) return platform::DefWindowProc(hwnd, message, wParam, lParam);
  UnitObject* unit = found->second;
  intptr_t result = 0;
  if (unit->OnMessage(message, wParam, lParam, &result)) return result;
  // OnMessage may have rebuilt or detached the control, so the unit's handle is compared again and
  // the message is not passed on to a procedure that no longer belongs to it.
  if (unit->hwnd_ != hwnd) return result;  // the control went away while handling
  switch (message) {
    case platform::WmSetFocus:
    case platform::WmKillFocus: {
      // The control's own focus handling runs first. The event is raised afterwards, -7 on gaining
      // focus and -8 on losing it, unless the window unit asks for quiet focus.
      result = unit->CallPrevious(message, wParam, lParam);
      // While LoadWindow shows the window it raises the got-focus event itself.
      WindowUnit* window = unit->window_->window;
      if (!window || !window->quietFocus) unit->RaiseEvent(message == platform::WmSetFocus ? -7 : -8);
      return result;
    }
    default:
      return unit->CallPrevious(message, wParam, lParam);
  }
}

// Only the exact value 0xFF000000 means the system button-face colour. Any other value keeps just
// its low 24 bits, so 0x7F0000FF gives 0x0000FF.
platform::ColorRef ResolveColour(uint32_t stored) {
  if (stored == 0xFF000000u) return platform::GetSysColor(platform::ColorBtnFace);
  return stored & 0x00FFFFFFu;
}

platform::Font ResolveFont(const std::string& bytes) {
  if (bytes.empty()) return platform::DefaultFont();
  FontSpec spec = DecodeFont(bytes);
  platform::Font font;
  font.face = spec.face;
  font.pointSize = spec.pointSize;
  font.weight = spec.weight;
  font.italic = spec.italic;
  font.underline = spec.underline;
  font.strikeOut = spec.strikeOut;
  font.angle = spec.angle;
  return font;
}

bool ReadThroughObject(UnitObject* object, int ownPosition, RawProperty* value) {
  // The caller passes the own offset, which is turned back into a full position for ReadOwn;
  // ChangeThroughObject does the same for WriteOwn.
  return object->ReadOwn(ownPosition + FirstOwnPosition, value);
}

bool ChangeThroughObject(UnitObject* object, int ownPosition, const RawProperty* value) {
  return object->WriteOwn(ownPosition + FirstOwnPosition, *value);
}

bool FilterThroughObject(UnitObject* object, platform::Message* message) { return object->Filter(message); }

}  // namespace window
