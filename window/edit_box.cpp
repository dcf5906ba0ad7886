// EditBox (0x10005): the standard edit control with content events, input modes and their normalisation.
#include <algorithm>
#include <cstdlib>

#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_edit.h"
#include "platform/ui/ui_paint.h"

namespace window {
namespace {

using namespace platform;

// The frame styles of the choice shared by the edit box and the picture box:
// 0 none, 1 sunken, 2 raised, 3 thin sunken, 4 sunken and raised, 5 one-pixel line.
void FrameStyles(uint32_t border, uint32_t* style, uint32_t* exStyle) {
  *style &= ~WsBorder;
  *exStyle &= ~(WsExClientEdge | WsExDlgModalFrame | WsExStaticEdge);
  // The old frame bits are cleared first, so a new choice replaces the old one rather than adding
  // to it; values above 5 are taken as 5, and 0 leaves no frame.
  switch (std::min<uint32_t>(border, 5)) {
    case 1: *exStyle |= WsExClientEdge; break;
    case 2: *exStyle |= WsExDlgModalFrame; break;
    case 3: *exStyle |= WsExStaticEdge; break;
    case 4: *exStyle |= WsExClientEdge | WsExDlgModalFrame; break;
    case 5: *style |= WsBorder; break;
    default: break;
  }
}

// A lead byte of 0x80 or more with a following byte forms one double-byte value with the lead byte
// high, so the bytes 0xB0 0xA1 give 0xB0A1; empty text gives 0.
uint32_t CharacterOf(const std::string& text) {
  if (text.empty()) return 0;
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0x80 && text.size() >= 2) return (lead << 8) | static_cast<unsigned char>(text[1]);
  return lead;
}

std::string TextOfCharacter(uint32_t character) {
  if (character == 0) return {};
  // Values above 0xFF split back into their high and low bytes, the inverse of CharacterOf.
  if (character > 0xFF) return {static_cast<char>(character >> 8), static_cast<char>(character & 0xFF)};
  return std::string(1, static_cast<char>(character));
}

}  // namespace

void ApplyFrame(Hwnd hwnd, uint32_t border) {
  uint32_t style = GetWindowStyle(hwnd), exStyle = GetWindowExStyle(hwnd);
  FrameStyles(border, &style, &exStyle);
  SetWindowStyle(hwnd, style);
  SetWindowExStyle(hwnd, exStyle);
  // SwpFrameChanged makes the control redraw its new frame, while the other flags keep its
  // position, size, z-order and activation unchanged.
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SwpNoMove | SwpNoSize | SwpNoZOrder | SwpNoActivate | SwpFrameChanged);
}

uint32_t FrameExStyle(uint32_t border, uint32_t* style) {
  // At creation there is no earlier extended style, so it starts from 0; the one-pixel line goes
  // into *style instead.
  uint32_t exStyle = 0;
  FrameStyles(border, style, &exStyle);
  return exStyle;
}

EditBox::EditBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeEditBox) {}

uint32_t EditBox::EditStyle() const {
  uint32_t style = 0;
  switch (Word(prop::EditAlignment)) {
    case 1: style |= EsCenter; break;
    case 2: style |= EsRight; break;
    default: break;
  }
  bool multiLine = Word(prop::EditMultiLine) != 0;
  if (multiLine) {
    style |= EsMultiline | EsAutoVScroll | EsWantReturn;
    // Bit 1 adds a horizontal bar and bit 2 a vertical one, so 3 gives both.
    uint32_t bars = Word(prop::EditScrollBars);
    if (bars & 1) style |= WsHScroll;
    if (bars & 2) style |= WsVScroll;
    if (!(bars & 1)) style &= ~EsAutoHScroll;
  } else {
    style |= EsAutoHScroll;
  }
  if (!Word(prop::EditHideSelection)) style |= EsNoHideSel;
  // Input mode 1 is read-only and mode 2 masks the text; the other modes act only through Accepts
  // and Normalise.
  uint32_t mode = Word(prop::EditInputMode);
  if (mode == 1) style |= EsReadOnly;
  if (mode == 2) style |= EsPassword;
  if (Word(prop::EditLetterCase) == 1) style |= EsLowerCase;
  if (Word(prop::EditLetterCase) == 2) style |= EsUpperCase;
  return style;
}

Hwnd EditBox::CreateControl(const ControlPlace& place) {
  // Only the visible, disabled and tab-stop bits come from the place; every other style bit comes
  // from the properties.
  uint32_t style = WsChild | (place.style & (WsVisible | WsDisabled | WsTabStop)) | EditStyle();
  uint32_t exStyle = FrameExStyle(Word(prop::EditBorder), &style);
  Font font = ResolveFont(Bytes(prop::EditFont));
  int32_t height = place.height;
  // A single-line box is made at least as tall as one line of text in its font; a multi-line box
  // keeps the given height.
  if (!Word(prop::EditMultiLine)) height = std::max(height, MeasureText("A", font).height);
  Hwnd hwnd = CreateWindow(exStyle, "EDIT", Bytes(prop::EditContent).c_str(), style, place.left, place.top,
                           place.width, height, place.parent, place.controlId);
  if (!hwnd) return 0;
  SetWindowFont(hwnd, font);
  SetWindowColors(hwnd, ResolveColour(Word(prop::EditTextColour)), ResolveColour(Word(prop::EditBackColour)));
  SendMessage(hwnd, EmSetLimitText, Word(prop::EditMaxLength), 0);
  if (Word(prop::EditInputMode) == 2) SendMessage(hwnd, EmSetPasswordChar, Word(prop::EditPasswordChar), 0);
  int32_t start = Int(prop::EditSelStart);
  int32_t length = Int(prop::EditSelLength);
  // A negative length selects from start to the end of the text; start 2 with length 3 sends 2 and
  // 5. Nothing is sent when both are 0.
  if (start != 0 || length != 0) SendMessage(hwnd, EmSetSel, start, length < 0 ? -1 : start + length);
  return hwnd;
}

// Content and selection are read from the live control: EmGetSel fills start and end, the length
// is their difference, and the selected text is that range of the window text.
bool EditBox::ReadOwn(int position, RawProperty* value) {
  switch (position) {
    case prop::EditContent: value->bytes = GetWindowText(hwnd()); return true;
    // The password character is stored as a number and read back as its text.
    case prop::EditPasswordChar: value->bytes = TextOfCharacter(Word(position)); return true;
    case prop::EditSelStart:
    case prop::EditSelLength:
    case prop::EditSelText: {
      uint32_t start = 0, end = 0;
      SendMessage(hwnd(), EmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
      if (position == prop::EditSelStart) value->bits = start;
      else if (position == prop::EditSelLength) value->bits = end - start;
      else value->bytes = GetWindowText(hwnd()).substr(start, end - start);
      return true;
    }
    default: return UnitObject::ReadOwn(position, value);
  }
}

// The first switch handles values kept by the control itself; they return without storing into the
// unit. The rest are stored by UnitObject::WriteOwn and then applied to the control.
bool EditBox::WriteOwn(int position, const RawProperty& value) {
  Hwnd edit = hwnd();
  switch (position) {
    case prop::EditContent:
      // The platform's own change report during the update is not passed on;
      // exactly one content-changed event follows once the text is in place.
      writing_ = true;
      SetWindowText(edit, value.bytes.c_str());
      writing_ = false;
      RaiseEvent(0);
      return false;
    case prop::EditPasswordChar:
      // The text is kept as its character value, so "*" is stored as 0x2A.
      Value(position).bits = CharacterOf(value.bytes);
      if (Word(prop::EditInputMode) == 2) SendMessage(edit, EmSetPasswordChar, Word(position), 0);
      return false;
    case prop::EditSelStart:
      // Start and end are both set to the new start, so any selection collapses to the caret
      // there.
      SendMessage(edit, EmSetSel, static_cast<uintptr_t>(value.bits), static_cast<intptr_t>(value.bits));
      return false;
    case prop::EditSelLength: {
      uint32_t start = 0;
      SendMessage(edit, EmGetSel, reinterpret_cast<uintptr_t>(&start), 0);
      int32_t length = static_cast<int32_t>(value.bits);
      // The current start is kept, and a negative length selects to the end of the text.
      SendMessage(edit, EmSetSel, start, length < 0 ? -1 : static_cast<intptr_t>(start) + length);
      return false;
    }
    case prop::EditSelText:
      SendMessage(edit, EmReplaceSel, 0, reinterpret_cast<intptr_t>(value.bytes.c_str()));
      return false;
    default: break;
  }
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::EditBorder: ApplyFrame(edit, Word(position)); return false;
    case prop::EditTextColour:
    case prop::EditBackColour:
      SetWindowColors(edit, ResolveColour(Word(prop::EditTextColour)), ResolveColour(Word(prop::EditBackColour)));
      return false;
    case prop::EditFont: SetWindowFont(edit, ResolveFont(Bytes(position))); return false;
    case prop::EditMaxLength: SendMessage(edit, EmSetLimitText, Word(position), 0); return false;
    case prop::EditMultiLine:
    case prop::EditScrollBars: return true;  // only a new control takes these
    case prop::EditInputMode:
      // Modes above 11 are stored as 11; the fall-through then rebuilds the style, because the
      // mode decides read-only state and masking.
      Value(position).bits = std::min<uint32_t>(Word(position), 11);
      [[fallthrough]];
    case prop::EditAlignment:
    case prop::EditHideSelection:
    case prop::EditLetterCase: {
      constexpr uint32_t editBits = EsCenter | EsRight | EsNoHideSel | EsReadOnly | EsPassword | EsLowerCase |
                                    EsUpperCase;
      // Only the edit bits are replaced, keeping the rest of the window style; the read-only state
      // and the mask character are also sent as messages to the live control.
      SetWindowStyle(edit, (GetWindowStyle(edit) & ~editBits) | (EditStyle() & editBits));
      SendMessage(edit, EmSetReadOnly, Word(prop::EditInputMode) == 1, 0);
      // Outside mode 2, a mask character of 0 turns masking off.
      SendMessage(edit, EmSetPasswordChar, Word(prop::EditInputMode) == 2 ? Word(prop::EditPasswordChar) : 0, 0);
      return false;
    }
    default: return false;
  }
}

void EditBox::SaveLiveState() {
  // Reads the content and selection from the control into the unit's stored values, so that they
  // match what the control shows.
  for (int position : {prop::EditContent, prop::EditSelStart, prop::EditSelLength}) ReadOwn(position, &Value(position));
}

void EditBox::OnCommand(uint16_t code) {
  // writing_ holds back the change report caused by WriteOwn's own SetWindowText.
  if (code == EnChange && !writing_) RaiseEvent(0);
}

bool EditBox::OnMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result) {
  // Characters below 32, such as Backspace, always pass; any other character the mode rejects is
  // swallowed by answering with result 0.
  if (message == WmChar && wParam >= 32 && !Accepts(Word(prop::EditInputMode), static_cast<uint32_t>(wParam))) {
    *result = 0;
    return true;
  }
  // On losing the focus, the text is rewritten in its normal form, but only when it differs.
  if (message == WmKillFocus) {
    std::string text = GetWindowText(hwnd());
    std::string normal = Normalise(Word(prop::EditInputMode), text);
    if (normal != text) SetWindowText(hwnd(), normal.c_str());
  }
  return false;
}

// Only single characters are checked, not where they go, so mode 3 lets "1-2" be typed; losing the
// focus later normalises modes 5 to 7.
bool EditBox::Accepts(uint32_t mode, uint32_t character) {
  bool digit = character >= '0' && character <= '9';
  switch (mode) {
    case 3: case 6: case 7: case 8: return digit || character == '-';
    case 4: case 9: case 10: return digit || character == '-' || character == '.';
    case 5: return digit;
    default: return true;
  }
}

// Leading spaces and tabs are skipped, one sign is read, then digits up to the first other
// character; the rest is dropped. " -40000x" in mode 6 gives -40000, clamped to "-32768", and
// "abc" gives "0".
std::string EditBox::Normalise(uint32_t mode, const std::string& text) {
  int64_t low, high;
  switch (mode) {
    case 5: low = 0, high = 255; break;
    case 6: low = -32768, high = 32767; break;
    case 7: low = INT32_MIN, high = INT32_MAX; break;
    default: return text;
  }
  // An empty box stays empty: there is no number to normalise.
  if (text.empty()) return text;
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (negative || (at < text.size() && text[at] == '+')) ++at;
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Capping at 2^40 while accumulating keeps value * 10 far inside int64_t for any number of
    // digits; every range here lies inside the cap.
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 40);
  }
  if (negative) value = -value;
  return std::to_string(std::clamp(value, low, high));
}

}  // namespace window
