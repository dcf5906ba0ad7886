// Message pre-translation: filters, dragging, Tab / Enter / Escape / Alt keys, and the generic events.
#include <algorithm>
#include <cctype>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "window/runtime_state.h"
#include "window/unit_object.h"
#include "window/unit_type_numbers.h"
#include "window/window_unit.h"

namespace window {
namespace {

using namespace platform;

// Modifier bits passed to key, mouse and wheel handlers: 1 for Ctrl, 2 for Shift and 4 for Alt, so
// Ctrl+Shift gives 3; GetKeyState is negative while a key is held.
int32_t KeyState() {
  int32_t state = 0;
  if (GetKeyState(VkControl) < 0) state |= 1;
  if (GetKeyState(VkShift) < 0) state |= 2;
  if (GetKeyState(VkMenu) < 0) state |= 4;
  return state;
}

// PreTranslate swallows keyboard messages in this range when their window is disabled.
bool IsKeyboardMessage(uint32_t message) { return message >= WmKeyDown && message <= 0x0108; }

// Whether record a comes before record b in tab order: ascending tab-order
// value, and among equal values the later record first.
bool TabBefore(WindowRecord* record, size_t a, size_t b) {
  // Example: records 3 and 5, both with tab order 1, put record 5 first; record 2 with order 0
  // comes before both.
  int32_t orderA = record->units[a].stored.tabOrder, orderB = record->units[b].stored.tabOrder;
  return orderA != orderB ? orderA < orderB : a > b;
}

// Units that can take the focus by Tab, in tab order: ascending tab-order
// value, and among equal values the later record first.
std::vector<UnitObject*> TabOrder(WindowRecord* record) {
  std::vector<std::pair<size_t, UnitObject*>> candidates;
  // Entry 0 is skipped; only units from index 1 on can take the focus by Tab.
  for (size_t k = 1; k < record->units.size(); ++k) {
    UnitRecord& unit = record->units[k];
    UnitObject* object = unit.object;
    if (!object || !(unit.stored.flags & FlagTabStop)) continue;
    // Units whose type never takes the focus or is never shown, and hidden or disabled windows,
    // are left out even when their tab-stop flag is set.
    if (object->descriptor()->state & (StateNoFocus | StateNeverShown)) continue;
    if (!IsWindowVisible(object->hwnd()) || !IsWindowEnabled(object->hwnd())) continue;
    candidates.emplace_back(k, object);
  }
  // TabBefore compares record indexes as well as tab orders, so the result is fully decided by
  // them.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const auto& a, const auto& b) { return TabBefore(record, a.first, b.first); });
  std::vector<UnitObject*> order;
  for (const auto& candidate : candidates) order.push_back(candidate.second);
  return order;
}

// Gives the focus to the unit that follows record k in tab order (a label's mnemonic).
void FocusUnitAfter(WindowRecord* record, size_t k) {
  std::vector<UnitObject*> order = TabOrder(record);
  if (order.empty()) return;
  for (UnitObject* candidate : order) {
    size_t index = 0;
    while (record->units[index].object != candidate) ++index;
    // The first unit in tab order that record k precedes gets the focus; e.g. a label with order 3
    // passes it to the unit with order 4, not the one with order 2. When none follows, focus wraps
    // to the first unit.
    if (TabBefore(record, k, index)) {
      SetFocus(candidate->hwnd());
      return;
    }
  }
  SetFocus(order.front()->hwnd());
}

// Alt with a letter or digit: the first visible, enabled unit whose caption has "&" and that character.
bool HandleMnemonic(WindowRecord* record, uint32_t key) {
  // Lowercased so that Alt+S matches both &s and &S in a caption.
  char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (size_t k = 1; k < record->units.size(); ++k) {
    UnitObject* object = record->units[k].object;
    if (!object || !IsWindowVisible(object->hwnd()) || !IsWindowEnabled(object->hwnd())) continue;
    std::string caption = object->Caption();
    size_t amp = caption.find('&');
    bool match = false;
    while (amp != std::string::npos && amp + 1 < caption.size()) {
      if (std::tolower(static_cast<unsigned char>(caption[amp + 1])) == wanted) {
        match = true;
        break;
      }
      // Searching again from two past the ampersand skips the character just compared, so in &&
      // the second ampersand never starts a mnemonic.
      amp = caption.find('&', amp + 2);
    }
    if (!match) continue;
    uint32_t state = object->descriptor()->state;
    // Toggling units flip their check state and then raise event 0; clicking units only raise
    // event 0; any other unit passes the focus on, as a label does. Only the first matching unit
    // in record order acts.
    if (state & StateMnemonicToggles) {
      uintptr_t checked = SendMessage(object->hwnd(), BmGetCheck, 0, 0);
      SendMessage(object->hwnd(), BmSetCheck, checked == BstChecked ? BstUnchecked : BstChecked, 0);
      object->RaiseEvent(0);
    } else if (state & StateMnemonicClicks) {
      object->RaiseEvent(0);
    } else {
      FocusUnitAfter(record, k);
    }
    return true;
  }
  return false;
}

// Tab, Enter, Escape and Alt keys; true when the key is used up.
bool HandleDialogKeys(WindowRecord* record, const Message* message) {
  WindowUnit* window = record->window;
  if (message->message == WmKeyDown) {
    switch (message->wParam) {
      case VkTab:
        // Ctrl+Tab and Alt+Tab are not used here, so they go on to the unit or the system.
        if (GetKeyState(VkControl) < 0 || GetKeyState(VkMenu) < 0) return false;
        MoveFocusInTabOrder(record, GetFocus(), GetKeyState(VkShift) < 0);
        return true;
      case VkReturn: {
        if (!window->EnterMovesFocus()) return false;
        UnitObject* focused = UnitFromHandle(GetFocus());
        // A multi-line edit box keeps its Enter.
        if (focused && focused->type() == TypeEditBox && focused->Word(prop::EditMultiLine)) return false;
        MoveFocusInTabOrder(record, GetFocus(), false);
        return true;
      }
      case VkEscape:
        if (!window->EscapeCloses()) return false;
        // Escape closes through the same system close command the window's close box sends.
        SendMessage(window->hwnd(), WmSysCommand, ScClose, 0);
        return true;
      default:
        return false;
    }
  }
  // Alt with a key arrives as a system key message; only digits and capital letters, which are the
  // virtual-key codes for letter keys, are tried as mnemonics.
  if (message->message == WmSysKeyDown && GetKeyState(VkMenu) < 0) {
    uint32_t key = static_cast<uint32_t>(message->wParam);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return HandleMnemonic(record, key);
  }
  return false;
}

}  // namespace

platform::Hwnd FirstTabUnit(WindowRecord* record) {
  std::vector<UnitObject*> order = TabOrder(record);
  // 0 when no unit qualifies.
  return order.empty() ? 0 : order.front()->hwnd();
}

bool MoveFocusInTabOrder(WindowRecord* record, platform::Hwnd from, bool backwards) {
  std::vector<UnitObject*> order = TabOrder(record);
  if (order.empty()) return false;
  UnitObject* current = UnitFromHandle(from);
  auto at = std::find(order.begin(), order.end(), current);
  size_t next;
  if (at == order.end()) {
    // Starting from a unit outside the order, forwards picks the first unit and backwards the
    // last.
    next = backwards ? order.size() - 1 : 0;
  } else {
    size_t index = static_cast<size_t>(at - order.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping: with 3 units,
    // backwards from index 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
  }
  SetFocus(order[next]->hwnd());
  return true;
}

bool PreTranslate(platform::Message* message) {
  RuntimeState& state = State();
  // True means the message is used up and must not be dispatched; false lets it through.
  if (state.exiting) return false;
  UnitObject* unit = UnitFromHandle(message->hwnd);
  if (!unit || unit->Released()) return false;
  WindowRecord* record = unit->window();
  WindowUnit* window = record->window;
  if (!window) return false;
  uint32_t kind = message->message;

  // Keyboard input to a disabled window is used up without reaching any handler.
  if (IsKeyboardMessage(kind) && !IsWindowEnabled(message->hwnd)) return true;

  // Units with a message filter see the message first, in unit order.
  for (UnitRecord& other : record->units) {
    if (other.object && (other.object->descriptor()->state & StateHasFilter) && other.object->Filter(message)) {
      return true;
    }
  }

  // A left-button press on the window body, or on a unit whose type drags the window, starts a
  // drag instead of raising the mouse event.
  if (kind == WmLButtonDown && window->DragByBody() &&
      (unit == window || (unit->descriptor()->state & StateDragsWindow))) {
    BeginWindowDrag(window->hwnd());
    return true;
  }

  if (HandleDialogKeys(record, message)) return true;

  int32_t event = 0;
  // Each coordinate keeps only its low 16 bits, so a position of -1 reaches the handler as 65535.
  int32_t x = XFromLParam(message->lParam) & 0xFFFF, y = YFromLParam(message->lParam) & 0xFFFF;
  HandlerResult result;
  bool ran = false;
  switch (kind) {
    // Mouse messages map to events -1 to -6, which are raised after the switch with x, y and the
    // modifier bits.
    case WmLButtonDown: event = -1; break;
    case WmLButtonUp: event = -2; break;
    case WmLButtonDblClk: event = -3; break;
    case WmRButtonDown: event = -4; break;
    case WmRButtonUp: event = -5; break;
    case WmMouseMove: event = -6; break;
    case WmKeyDown:
    case WmSysKeyDown: result = unit->RaiseEvent(-9, {static_cast<int32_t>(message->wParam), KeyState()}, &ran); break;
    case WmKeyUp:
    case WmSysKeyUp: result = unit->RaiseEvent(-10, {static_cast<int32_t>(message->wParam), KeyState()}, &ran); break;
    case WmChar: result = unit->RaiseEvent(-11, {static_cast<int32_t>(message->wParam)}, &ran); break;
    case WmMouseWheel:
      // The wheel's signed delta in notches of 120, the standard notch size: 240 gives 2 and -120
      // gives -1.
      result = unit->RaiseEvent(-12, {static_cast<int16_t>(HiWord(message->wParam)) / 120, KeyState()}, &ran);
      break;
    default: return false;
  }
  if (event != 0) result = unit->RaiseEvent(event, {x, y, KeyState()}, &ran);
  // If no handler ran, or the handler returned no value, the message goes on as usual.
  if (!ran) return false;
  if (record->window != window) return true;  // the handler destroyed the window
  if (!result.returned) return false;
  // For characters, a returned 0 swallows the key, and any other value replaces the character code
  // before dispatch.
  if (kind == WmChar) {
    if (result.value == 0) return true;
    message->wParam = static_cast<uintptr_t>(static_cast<uint32_t>(result.value));
    return false;
  }
  // For other messages, a returned 0 uses the message up, and any other value lets it through.
  return result.value == 0;
}

}  // namespace window
