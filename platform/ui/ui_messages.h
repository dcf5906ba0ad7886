// Messages and keys of the windowing layer: window handles, the message record,
// Windows' numbers for messages, notifications and virtual keys. The windowing
// layer (platform/ui/ui_*.h) is built on Qt widgets; none of its headers needs a
// Qt header.
//
// Rules that hold for every routine:
//  - Call everything on the user-interface thread, except PostMessage, which
//    any thread may call (the animation worker hands its frames over that way).
//  - Texts are GBK byte strings; conversion to Unicode happens inside.
//  - Input from the desktop becomes queued messages (WmKeyDown, WmChar,
//    WmLButtonDown, ...). GetMessage / PeekMessage(PmRemove) first hand each
//    message taken out of the queue to the pre-translation hook (which may drop
//    it or change wParam), then return it. DispatchMessage calls the window
//    procedure; the built-in procedures end in DefWindowProc, which lets the
//    toolkit act on the input. So a procedure or the hook that does not pass a
//    press on keeps the control from seeing it, and a changed WmChar wParam is
//    the character the control receives.
//  - Messages that the toolkit reports while it works (WmPaint, WmSize, WmMove,
//    WmSetFocus, WmKillFocus, WmActivate, control notifications) are sent
//    synchronously, as Windows sends them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using Hwnd = uint32_t;  // 0 is "no window"
using WndProc = intptr_t (*)(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};
struct Size {
  int32_t width = 0;
  int32_t height = 0;
};
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// The message record that GetMessage, PeekMessage and DispatchMessage use (and
// the application's declared PeekMessageA fills): 40 bytes.
struct Message {
  Hwnd hwnd = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;  // TickCount() when the message was queued
  Point pt;           // cursor position on the screen at that time
  uint32_t privateId = 0;  // ties input to the toolkit event behind it; leave as it is
};
static_assert(sizeof(Message) == 40);

// ---- Packing helpers ----
constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr intptr_t MakeLParam(int32_t low, int32_t high) {
  return static_cast<intptr_t>((static_cast<uint32_t>(low) & 0xFFFF) | ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}
constexpr uintptr_t MakeWParam(uint32_t low, uint32_t high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
// Signed x and y of a mouse message's lParam.
constexpr int32_t XFromLParam(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int32_t YFromLParam(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

// ---- Messages (Windows' numbers) ----
inline constexpr uint32_t WmNull = 0x0000;
inline constexpr uint32_t WmCreate = 0x0001;  // lParam: const CreateParams*
inline constexpr uint32_t WmDestroy = 0x0002;
inline constexpr uint32_t WmMove = 0x0003;  // lParam: client origin (x, y) in the parent / on the screen
inline constexpr uint32_t WmSize = 0x0005;  // wParam: SizeRestored 0, SizeMinimized 1, SizeMaximized 2; lParam: client (w, h)
inline constexpr uint32_t WmActivate = 0x0006;  // wParam: WaInactive 0 / WaActive 1 / WaClickActive 2; lParam: the other window
inline constexpr uint32_t WmSetFocus = 0x0007;  // wParam: the window that lost the focus
inline constexpr uint32_t WmKillFocus = 0x0008;  // wParam: the window that gets the focus (0 when none of ours)
inline constexpr uint32_t WmEnable = 0x000A;  // wParam: 1 enabled, 0 disabled
inline constexpr uint32_t WmSetText = 0x000C;  // lParam: const char* (GBK, may be null)
inline constexpr uint32_t WmGetText = 0x000D;  // wParam: buffer size in bytes, lParam: char* buffer; result: bytes copied (without NUL)
inline constexpr uint32_t WmGetTextLength = 0x000E;
inline constexpr uint32_t WmPaint = 0x000F;
inline constexpr uint32_t WmClose = 0x0010;  // DefWindowProc destroys the window
inline constexpr uint32_t WmQuit = 0x0012;
inline constexpr uint32_t WmEraseBkgnd = 0x0014;  // wParam: PaintContext*; result non-zero when erased
inline constexpr uint32_t WmShowWindow = 0x0018;  // wParam: 1 shown, 0 hidden
inline constexpr uint32_t WmSetCursor = 0x0020;
inline constexpr uint32_t WmNotify = 0x004E;  // wParam: control id, lParam: NotifyHeader* (or a larger record starting with one)
inline constexpr uint32_t WmKeyDown = 0x0100;  // wParam: virtual key; lParam: repeat 1, scan code << 16, bit 30 previous state, bit 31 released
inline constexpr uint32_t WmKeyUp = 0x0101;
inline constexpr uint32_t WmChar = 0x0102;  // wParam: the character: an ASCII code, or a GBK double-byte character as (lead << 8) | trail
inline constexpr uint32_t WmSysKeyDown = 0x0104;  // keys pressed with Alt held, and F10
inline constexpr uint32_t WmSysKeyUp = 0x0105;
inline constexpr uint32_t WmSysChar = 0x0106;
inline constexpr uint32_t WmCommand = 0x0111;  // wParam: MakeWParam(control id, notification code), lParam: control handle
inline constexpr uint32_t WmSysCommand = 0x0112;  // wParam: ScClose ...; DefWindowProc turns ScClose into WmClose
inline constexpr uint32_t WmTimer = 0x0113;  // wParam: timer id
inline constexpr uint32_t WmMouseMove = 0x0200;  // wParam: MkXxx key state; lParam: client (x, y)
inline constexpr uint32_t WmLButtonDown = 0x0201;
inline constexpr uint32_t WmLButtonUp = 0x0202;
inline constexpr uint32_t WmLButtonDblClk = 0x0203;  // only for classes with CsDblClks; otherwise a second WmLButtonDown
inline constexpr uint32_t WmRButtonDown = 0x0204;
inline constexpr uint32_t WmRButtonUp = 0x0205;
inline constexpr uint32_t WmRButtonDblClk = 0x0206;
inline constexpr uint32_t WmMButtonDown = 0x0207;
inline constexpr uint32_t WmMButtonUp = 0x0208;
inline constexpr uint32_t WmMButtonDblClk = 0x0209;
inline constexpr uint32_t WmMouseWheel = 0x020A;  // wParam: MakeWParam(key state, delta), delta ±120 per notch; lParam: screen (x, y)
inline constexpr uint32_t WmHotKey = 0x0312;  // wParam: hotkey id; lParam: MakeLParam(modifiers, virtual key)
inline constexpr uint32_t WmUser = 0x0400;
inline constexpr uint32_t WmApp = 0x8000;

inline constexpr uintptr_t WaInactive = 0;
inline constexpr uintptr_t WaActive = 1;
inline constexpr uintptr_t WaClickActive = 2;
inline constexpr uintptr_t SizeRestored = 0;
inline constexpr uintptr_t SizeMinimized = 1;
inline constexpr uintptr_t SizeMaximized = 2;
inline constexpr uintptr_t ScClose = 0xF060;
inline constexpr uintptr_t ScMinimize = 0xF020;
inline constexpr uintptr_t ScMaximize = 0xF030;
inline constexpr uintptr_t ScRestore = 0xF120;

// Key state in mouse messages' wParam.
inline constexpr uintptr_t MkLButton = 0x01;
inline constexpr uintptr_t MkRButton = 0x02;
inline constexpr uintptr_t MkShift = 0x04;
inline constexpr uintptr_t MkControl = 0x08;
inline constexpr uintptr_t MkMButton = 0x10;

// ---- Virtual-key codes ----
inline constexpr uint32_t VkLButton = 0x01;
inline constexpr uint32_t VkRButton = 0x02;
inline constexpr uint32_t VkMButton = 0x04;
inline constexpr uint32_t VkBack = 0x08;
inline constexpr uint32_t VkTab = 0x09;
inline constexpr uint32_t VkClear = 0x0C;
inline constexpr uint32_t VkReturn = 0x0D;
inline constexpr uint32_t VkShift = 0x10;
inline constexpr uint32_t VkControl = 0x11;
inline constexpr uint32_t VkMenu = 0x12;
inline constexpr uint32_t VkPause = 0x13;
inline constexpr uint32_t VkCapital = 0x14;
inline constexpr uint32_t VkEscape = 0x1B;
inline constexpr uint32_t VkSpace = 0x20;
inline constexpr uint32_t VkPrior = 0x21;
inline constexpr uint32_t VkNext = 0x22;
inline constexpr uint32_t VkEnd = 0x23;
inline constexpr uint32_t VkHome = 0x24;
inline constexpr uint32_t VkLeft = 0x25;
inline constexpr uint32_t VkUp = 0x26;
inline constexpr uint32_t VkRight = 0x27;
inline constexpr uint32_t VkDown = 0x28;
inline constexpr uint32_t VkSnapshot = 0x2C;
inline constexpr uint32_t VkInsert = 0x2D;
inline constexpr uint32_t VkDelete = 0x2E;
inline constexpr uint32_t VkHelp = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A, as their ASCII codes.
inline constexpr uint32_t VkLWin = 0x5B;
inline constexpr uint32_t VkRWin = 0x5C;
inline constexpr uint32_t VkApps = 0x5D;
inline constexpr uint32_t VkNumpad0 = 0x60;
inline constexpr uint32_t VkMultiply = 0x6A;
inline constexpr uint32_t VkAdd = 0x6B;
inline constexpr uint32_t VkSeparator = 0x6C;
inline constexpr uint32_t VkSubtract = 0x6D;
inline constexpr uint32_t VkDecimal = 0x6E;
inline constexpr uint32_t VkDivide = 0x6F;
inline constexpr uint32_t VkF1 = 0x70;
inline constexpr uint32_t VkF10 = 0x79;
inline constexpr uint32_t VkF12 = 0x7B;
inline constexpr uint32_t VkF24 = 0x87;
inline constexpr uint32_t VkNumLock = 0x90;
inline constexpr uint32_t VkScroll = 0x91;
inline constexpr uint32_t VkOem1 = 0xBA;
inline constexpr uint32_t VkOemPlus = 0xBB;
inline constexpr uint32_t VkOemComma = 0xBC;
inline constexpr uint32_t VkOemMinus = 0xBD;
inline constexpr uint32_t VkOemPeriod = 0xBE;
inline constexpr uint32_t VkOem2 = 0xBF;
inline constexpr uint32_t VkOem3 = 0xC0;
inline constexpr uint32_t VkOem4 = 0xDB;
inline constexpr uint32_t VkOem5 = 0xDC;
inline constexpr uint32_t VkOem6 = 0xDD;
inline constexpr uint32_t VkOem7 = 0xDE;

// GetKeyState: bit 15 (the result is negative) when the key is down. Knows the
// mouse buttons, Shift, Control and Menu (Alt); other keys read as up.
int16_t GetKeyState(uint32_t virtualKey);

// ---- Notifications carried by WmNotify ----
struct NotifyHeader {
  Hwnd hwndFrom = 0;
  uintptr_t idFrom = 0;
  int32_t code = 0;
};
inline constexpr int32_t NmClick = -2;
inline constexpr int32_t NmDblClk = -3;
inline constexpr int32_t NmReturn = -4;
inline constexpr int32_t NmRClick = -5;
inline constexpr int32_t NmRDblClk = -6;
inline constexpr int32_t NmSetFocus = -7;
inline constexpr int32_t NmKillFocus = -8;

}  // namespace platform
