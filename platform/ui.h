// The windowing layer: 32-bit window handles, replaceable window procedures, a
// thread message queue, the standard controls and owner drawing, with Windows'
// numbers for messages, styles, virtual keys and notifications. Built on Qt
// widgets; nothing here needs a Qt header.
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
#include <string>

#include "platform/bitmap.h"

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

// ---- Window styles ----
inline constexpr uint32_t WsOverlapped = 0x00000000;
inline constexpr uint32_t WsPopup = 0x80000000;
inline constexpr uint32_t WsChild = 0x40000000;
inline constexpr uint32_t WsMinimize = 0x20000000;
inline constexpr uint32_t WsVisible = 0x10000000;
inline constexpr uint32_t WsDisabled = 0x08000000;
inline constexpr uint32_t WsClipSiblings = 0x04000000;
inline constexpr uint32_t WsClipChildren = 0x02000000;
inline constexpr uint32_t WsMaximize = 0x01000000;
inline constexpr uint32_t WsCaption = 0x00C00000;  // WsBorder | WsDlgFrame
inline constexpr uint32_t WsBorder = 0x00800000;  // a child: a plain one-pixel line around the client area
inline constexpr uint32_t WsDlgFrame = 0x00400000;
inline constexpr uint32_t WsVScroll = 0x00200000;
inline constexpr uint32_t WsHScroll = 0x00100000;
inline constexpr uint32_t WsSysMenu = 0x00080000;
inline constexpr uint32_t WsThickFrame = 0x00040000;  // a top-level window the user can resize
inline constexpr uint32_t WsGroup = 0x00020000;
inline constexpr uint32_t WsTabStop = 0x00010000;  // kept for the caller; Tab order is the caller's business
inline constexpr uint32_t WsMinimizeBox = 0x00020000;
inline constexpr uint32_t WsMaximizeBox = 0x00010000;
inline constexpr uint32_t WsExDlgModalFrame = 0x00000001;  // a child: a raised frame
inline constexpr uint32_t WsExTopmost = 0x00000008;
inline constexpr uint32_t WsExTransparent = 0x00000020;  // mouse input passes through to what lies below
inline constexpr uint32_t WsExToolWindow = 0x00000080;
inline constexpr uint32_t WsExClientEdge = 0x00000200;  // a child: a sunken two-pixel frame
inline constexpr uint32_t WsExStaticEdge = 0x00020000;  // a child: a thin sunken frame
inline constexpr uint32_t WsExAppWindow = 0x00040000;

// Class styles.
inline constexpr uint32_t CsDblClks = 0x0008;

// ---- Window classes and windows ----
//
// Built-in classes, each with its own initial procedure: "EDIT", "BUTTON",
// "COMBOBOX", "SysListView32", "msctls_statusbar32" (and "SysHeader32", the
// header of a list view, made by the list view). Other classes are registered
// by the caller and are drawn by their procedure (WmEraseBkgnd, WmPaint).

// A class's background: a colour, or NoBackground (nothing is drawn before
// WmPaint, so what lies below shows through).
constexpr ColorRef NoBackground = 0xFFFFFFFF;

struct WindowClass {
  const char* name = nullptr;  // compared without regard to ASCII case
  WndProc procedure = nullptr;
  uint32_t style = 0;          // CsDblClks
  uint32_t cursor = 0;         // a cursor handle (LoadCursor), 0 for the arrow
  ColorRef background = NoBackground;
};
// Registers (or replaces) a class; false for a missing name or procedure.
bool RegisterClass(const WindowClass& windowClass);

// What WmCreate receives in lParam.
struct CreateParams {
  const char* className = nullptr;
  const char* text = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Hwnd parent = 0;
  uint32_t id = 0;
  void* createData = nullptr;
};

// Creates a window. A child (WsChild with a parent) sits in its parent's client
// area at (x, y) with the outer size w x h; anything else is a top-level window
// placed on the screen, owned by `parent` when it is not 0 (an owned window
// stays above its owner). For a top-level window (x, y, w, h) is the outer
// frame; the client area is that less a nominal frame (see GetClientRect).
// `id` is the control identifier of a child (its notifications carry it).
// Sends WmCreate (a result of -1 fails the creation) and, for WsVisible, shows
// the window without activating it. Returns 0 when the class is unknown, the
// parent does not exist or WmCreate refused.
Hwnd CreateWindow(uint32_t exStyle, const char* className, const char* text, uint32_t style, int32_t x,
                  int32_t y, int32_t width, int32_t height, Hwnd parent, uint32_t id,
                  void* createData = nullptr);
// Sends WmDestroy to the window and then to its children (depth first),
// stops their timers, releases focus and capture, and frees the handles; the
// widgets themselves are released later, when no toolkit call is running.
// Destroying a window from within its own procedure is allowed.
bool DestroyWindow(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);

// Window procedures. SetWindowProc returns the previous one (subclassing);
// the new procedure passes what it does not handle on with CallWindowProc.
WndProc GetWindowProc(Hwnd hwnd);
WndProc SetWindowProc(Hwnd hwnd, WndProc procedure);
intptr_t CallWindowProc(WndProc procedure, Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The procedure that every built-in and registered procedure ends in: the
// toolkit's handling of input, WmSetText/WmGetText on the stored text,
// WmEraseBkgnd with the class background, WmSysCommand(ScClose) -> WmClose,
// WmClose -> DestroyWindow. A child passes WmCommand and WmNotify on to its
// parent, so that the notifications of controls inside a group box or a
// picture box reach the top-level window.
intptr_t DefWindowProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// One pointer-sized slot for the caller (GWLP_USERDATA).
uintptr_t GetWindowUserData(Hwnd hwnd);
void SetWindowUserData(Hwnd hwnd, uintptr_t data);

std::string GetClassName(Hwnd hwnd);
uint32_t GetWindowStyle(Hwnd hwnd);
uint32_t GetWindowExStyle(Hwnd hwnd);
// Changes the style words. Frames (WsBorder, WsExClientEdge, WsExStaticEdge,
// WsExDlgModalFrame) and the edit styles (alignment, EsPassword, EsReadOnly,
// case, EsNumber) take effect at once; WsVisible and WsDisabled are changed
// through ShowWindow and EnableWindow, not here.
void SetWindowStyle(Hwnd hwnd, uint32_t style);
void SetWindowExStyle(Hwnd hwnd, uint32_t exStyle);
uint32_t GetDlgCtrlID(Hwnd hwnd);
Hwnd GetDlgItem(Hwnd parent, uint32_t id);

// Window text through WmSetText / WmGetText (so a subclassed window answers).
bool SetWindowText(Hwnd hwnd, const char* text);
std::string GetWindowText(Hwnd hwnd);

// ---- Tree, stacking and geometry ----
Hwnd GetParent(Hwnd hwnd);  // the parent of a child, the owner of a top-level window
// Makes `newParent` the parent of the child (0: no change). The window keeps its
// position numbers, now in the new parent's client area, and its own visibility.
Hwnd SetParent(Hwnd hwnd, Hwnd newParent);
inline constexpr uint32_t GwHwndFirst = 0;
inline constexpr uint32_t GwHwndLast = 1;
inline constexpr uint32_t GwHwndNext = 2;
inline constexpr uint32_t GwHwndPrev = 3;
inline constexpr uint32_t GwOwner = 4;
inline constexpr uint32_t GwChild = 5;
// Siblings in stacking order, topmost first (GwChild gives the topmost child).
Hwnd GetWindow(Hwnd hwnd, uint32_t relation);

// SetWindowPos insert-after values, and flags.
constexpr Hwnd HwndTop = 0;
constexpr Hwnd HwndBottom = 1;
constexpr Hwnd HwndTopmost = 0xFFFFFFFF;
constexpr Hwnd HwndNoTopmost = 0xFFFFFFFE;
inline constexpr uint32_t SwpNoSize = 0x0001;
inline constexpr uint32_t SwpNoMove = 0x0002;
inline constexpr uint32_t SwpNoZOrder = 0x0004;
inline constexpr uint32_t SwpNoRedraw = 0x0008;
inline constexpr uint32_t SwpNoActivate = 0x0010;
inline constexpr uint32_t SwpFrameChanged = 0x0020;
inline constexpr uint32_t SwpShowWindow = 0x0040;
inline constexpr uint32_t SwpHideWindow = 0x0080;
// Moves, sizes and restacks: `insertAfter` is HwndTop, HwndBottom, HwndTopmost,
// HwndNoTopmost or a sibling, which the window is placed directly below.
bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
bool MoveWindow(Hwnd hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint = true);
// The outer rectangle on the screen (a top-level window includes its frame).
bool GetWindowRect(Hwnd hwnd, Rect* rect);
// The client rectangle: always (0, 0, width, height).
bool GetClientRect(Hwnd hwnd, Rect* rect);
// The outer rectangle in the client coordinates of the parent (screen
// coordinates for a top-level window).
bool GetWindowRectInParent(Hwnd hwnd, Rect* rect);
bool ClientToScreen(Hwnd hwnd, Point* point);
bool ScreenToClient(Hwnd hwnd, Point* point);
// The screen, and the work area of the monitor that shows the window (the
// primary monitor for 0).
Size GetScreenSize();
Rect GetWorkArea(Hwnd hwnd);

// ---- Visibility, state, activation, focus ----
inline constexpr int SwHide = 0;
inline constexpr int SwShowNormal = 1;
inline constexpr int SwShowMinimized = 2;
inline constexpr int SwShowMaximized = 3;
inline constexpr int SwShowNoActivate = 4;
inline constexpr int SwShow = 5;
inline constexpr int SwMinimize = 6;
inline constexpr int SwShowMinNoActive = 7;
inline constexpr int SwShowNa = 8;
inline constexpr int SwRestore = 9;
// Returns whether the window was visible before. Sends WmShowWindow, and WmMove
// and WmSize when the window's place is not yet reported. Showing a top-level
// window with activation waits briefly (at most 300 ms) for the desktop to activate it.
bool ShowWindow(Hwnd hwnd, int command);
// True when the window and all its parents have WsVisible.
bool IsWindowVisible(Hwnd hwnd);
bool IsIconic(Hwnd hwnd);
bool IsZoomed(Hwnd hwnd);
// Returns whether the window was disabled before; sends WmEnable on a change.
bool EnableWindow(Hwnd hwnd, bool enable);
bool IsWindowEnabled(Hwnd hwnd);  // the window's own WsDisabled bit

// The active top-level window of this program, or 0.
Hwnd GetActiveWindow();
Hwnd SetActiveWindow(Hwnd hwnd);
// As GetActiveWindow: other programs' windows are not known here.
Hwnd GetForegroundWindow();
bool SetForegroundWindow(Hwnd hwnd);
// The window that has the keyboard focus, or 0. SetFocus returns the previous
// one; it activates the window's top-level window first when needed.
Hwnd GetFocus();
Hwnd SetFocus(Hwnd hwnd);
// Mouse capture: all mouse input goes to the capturing window.
Hwnd SetCapture(Hwnd hwnd);
bool ReleaseCapture();
Hwnd GetCapture();
// Starts moving a top-level window with the mouse, as a press on its caption bar does.
void BeginWindowDrag(Hwnd hwnd);

// ---- Message queue ----
inline constexpr uint32_t PmNoRemove = 0x0000;
inline constexpr uint32_t PmRemove = 0x0001;
inline constexpr uint32_t PmNoYield = 0x0002;

// Called for each message that GetMessage or PeekMessage(PmRemove) takes out
// of the queue (not for WmQuit): returns true to consume (drop) it; may change
// message->wParam. The window runtime installs its message pre-translation here.
using PreTranslateHook = bool (*)(Message* message);
void SetPreTranslateHook(PreTranslateHook hook);

// Waits for a message (running the toolkit's event processing meanwhile) and
// takes it out. `hwnd` (0 = any) and [first, last] (0, 0 = all) filter.
// Returns false for WmQuit, true otherwise.
bool GetMessage(Message* message, Hwnd hwnd = 0, uint32_t first = 0, uint32_t last = 0);
// Runs the toolkit's waiting events once, then looks for a message without
// waiting. Returns false when there is none.
bool PeekMessage(Message* message, Hwnd hwnd, uint32_t first, uint32_t last, uint32_t flags);
// Waits until a message is waiting.
void WaitMessage();
// For a key press with a character: queues WmChar (WmSysChar with Alt) at the
// front of the queue, so that it is the next message taken. True when it did.
bool TranslateMessage(const Message* message);
// Calls the window procedure of message->hwnd; returns its result (0 when the window is gone).
intptr_t DispatchMessage(const Message* message);
// Calls the procedure now. Only on the user-interface thread (0 otherwise).
intptr_t SendMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues the message; safe from any thread. False when the window does not exist.
bool PostMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Makes GetMessage return false once the queue holds nothing before it.
void PostQuitMessage(int exitCode);

// ---- Timers ----
// Starts (or restarts) timer `id` of the window: WmTimer(id) is queued each
// period, at most one waiting at a time. Returns id, 0 on failure.
uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, uint32_t milliseconds);
bool KillTimer(Hwnd hwnd, uintptr_t id);

// ---- Cursors ----
inline constexpr uint32_t IdcArrow = 32512;
inline constexpr uint32_t IdcIBeam = 32513;
inline constexpr uint32_t IdcWait = 32514;
inline constexpr uint32_t IdcCross = 32515;
inline constexpr uint32_t IdcUpArrow = 32516;
inline constexpr uint32_t IdcSizeNwse = 32642;
inline constexpr uint32_t IdcSizeNesw = 32643;
inline constexpr uint32_t IdcSizeWe = 32644;
inline constexpr uint32_t IdcSizeNs = 32645;
inline constexpr uint32_t IdcSizeAll = 32646;
inline constexpr uint32_t IdcNo = 32648;
inline constexpr uint32_t IdcHand = 32649;
inline constexpr uint32_t IdcAppStarting = 32650;
inline constexpr uint32_t IdcHelp = 32651;
// A cursor handle for a standard pointer (0 for an unknown id).
uint32_t LoadCursor(uint32_t standardId);
// A cursor made from a cursor (.cur) or icon (.ico) file image: its first
// image, with the hot spot the cursor file gives (the centre for an icon).
// 0 when the data is not such a file.
uint32_t CreateCursorFromFile(const uint8_t* data, size_t length);
void DestroyCursor(uint32_t cursor);  // standard cursors are kept
// The pointer shown over the window (0: the class's cursor).
void SetWindowCursor(Hwnd hwnd, uint32_t cursor);

// ---- Edit control ("EDIT") ----
inline constexpr uint32_t EsLeft = 0x0000;
inline constexpr uint32_t EsCenter = 0x0001;
inline constexpr uint32_t EsRight = 0x0002;
inline constexpr uint32_t EsMultiline = 0x0004;
inline constexpr uint32_t EsUpperCase = 0x0008;
inline constexpr uint32_t EsLowerCase = 0x0010;
inline constexpr uint32_t EsPassword = 0x0020;
inline constexpr uint32_t EsAutoVScroll = 0x0040;
inline constexpr uint32_t EsAutoHScroll = 0x0080;
inline constexpr uint32_t EsNoHideSel = 0x0100;
inline constexpr uint32_t EsReadOnly = 0x0800;
inline constexpr uint32_t EsWantReturn = 0x1000;
inline constexpr uint32_t EsNumber = 0x2000;
inline constexpr uint32_t EmGetSel = 0x00B0;  // wParam, lParam: uint32_t* start / end (or null); result MakeLParam(start, end); in bytes
inline constexpr uint32_t EmSetSel = 0x00B1;  // wParam start, lParam end, in bytes; start -1 removes the selection, end -1 is the end
inline constexpr uint32_t EmReplaceSel = 0x00C2;  // lParam: const char*
inline constexpr uint32_t EmSetLimitText = 0x00C5;  // wParam: limit in bytes of typed input (0: no limit; 30000 at creation)
inline constexpr uint32_t EmSetPasswordChar = 0x00CC;  // wParam: the character (0: show the text)
inline constexpr uint32_t EmSetReadOnly = 0x00CF;  // wParam: 1 or 0
inline constexpr uint32_t EmGetLimitText = 0x00D5;
inline constexpr uint16_t EnSetFocus = 0x0100;
inline constexpr uint16_t EnKillFocus = 0x0200;
inline constexpr uint16_t EnChange = 0x0300;
inline constexpr uint16_t EnUpdate = 0x0400;
inline constexpr uint16_t EnMaxText = 0x0501;

// ---- Buttons ("BUTTON": push button, check box, radio button, group box) ----
inline constexpr uint32_t BsPushButton = 0x0;
inline constexpr uint32_t BsDefPushButton = 0x1;
inline constexpr uint32_t BsCheckBox = 0x2;
inline constexpr uint32_t BsAutoCheckBox = 0x3;
inline constexpr uint32_t BsRadioButton = 0x4;
inline constexpr uint32_t Bs3State = 0x5;
inline constexpr uint32_t BsAuto3State = 0x6;
inline constexpr uint32_t BsGroupBox = 0x7;
inline constexpr uint32_t BsAutoRadioButton = 0x9;
inline constexpr uint32_t BsTypeMask = 0xF;
inline constexpr uint32_t BsLeftText = 0x20;
inline constexpr uint32_t BsNotify = 0x4000;
inline constexpr uint32_t BmGetCheck = 0x00F0;
inline constexpr uint32_t BmSetCheck = 0x00F1;
inline constexpr uint32_t BmGetState = 0x00F2;
inline constexpr uint32_t BmSetState = 0x00F3;
inline constexpr uint32_t BmClick = 0x00F5;
inline constexpr uintptr_t BstUnchecked = 0;
inline constexpr uintptr_t BstChecked = 1;
inline constexpr uintptr_t BstIndeterminate = 2;
inline constexpr uintptr_t BstPushed = 4;
// BnSetFocus / BnKillFocus are sent only by buttons with BsNotify.
inline constexpr uint16_t BnClicked = 0;
inline constexpr uint16_t BnDoubleClicked = 5;
inline constexpr uint16_t BnSetFocus = 6;
inline constexpr uint16_t BnKillFocus = 7;

// ---- Combo box ("COMBOBOX") ----
// For the drop-down kinds the height given at creation is the height with the
// list dropped; the control itself is as high as its selection field.
inline constexpr uint32_t CbsSimple = 0x1;
inline constexpr uint32_t CbsDropDown = 0x2;
inline constexpr uint32_t CbsDropDownList = 0x3;
inline constexpr uint32_t CbsKindMask = 0x3;
inline constexpr uint32_t CbsAutoHScroll = 0x40;
inline constexpr uint32_t CbsSort = 0x100;
inline constexpr uint32_t CbGetEditSel = 0x0140;
inline constexpr uint32_t CbLimitText = 0x0141;
inline constexpr uint32_t CbSetEditSel = 0x0142;
inline constexpr uint32_t CbAddString = 0x0143;  // lParam text; result: index, CbErr on failure
inline constexpr uint32_t CbDeleteString = 0x0144;  // wParam index; result: items left, CbErr
inline constexpr uint32_t CbGetCount = 0x0146;
inline constexpr uint32_t CbGetCurSel = 0x0147;  // CbErr (-1) when nothing is selected
inline constexpr uint32_t CbGetLbText = 0x0148;  // wParam index, lParam char* buffer (large enough); result length, CbErr
inline constexpr uint32_t CbGetLbTextLen = 0x0149;
inline constexpr uint32_t CbInsertString = 0x014A;  // wParam index (-1: the end), lParam text; result index, CbErr past the end
inline constexpr uint32_t CbResetContent = 0x014B;
inline constexpr uint32_t CbFindString = 0x014C;  // wParam: search after this index (-1: from the start, wrapping); lParam: prefix; no case
inline constexpr uint32_t CbSelectString = 0x014D;
inline constexpr uint32_t CbSetCurSel = 0x014E;  // wParam index (-1 clears); no notification; result index, CbErr
inline constexpr uint32_t CbShowDropDown = 0x014F;
inline constexpr uint32_t CbGetItemData = 0x0150;
inline constexpr uint32_t CbSetItemData = 0x0151;
inline constexpr uint32_t CbGetDroppedState = 0x0157;
inline constexpr uint32_t CbFindStringExact = 0x0158;
constexpr intptr_t CbErr = -1;
inline constexpr uint16_t CbnSelChange = 1;
inline constexpr uint16_t CbnDblClk = 2;
inline constexpr uint16_t CbnSetFocus = 3;
inline constexpr uint16_t CbnKillFocus = 4;
inline constexpr uint16_t CbnEditChange = 5;
inline constexpr uint16_t CbnEditUpdate = 6;
inline constexpr uint16_t CbnDropDown = 7;
inline constexpr uint16_t CbnCloseUp = 8;
inline constexpr uint16_t CbnSelEndOk = 9;
inline constexpr uint16_t CbnSelEndCancel = 10;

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
inline constexpr int32_t LvnItemChanging = -100;
inline constexpr int32_t LvnItemChanged = -101;
inline constexpr int32_t LvnInsertItem = -102;
inline constexpr int32_t LvnDeleteItem = -103;
inline constexpr int32_t LvnDeleteAllItems = -104;
inline constexpr int32_t LvnColumnClick = -108;
inline constexpr int32_t LvnItemActivate = -114;
inline constexpr int32_t LvnHotTrack = -121;

// ---- List view ("SysListView32"), report mode ----
inline constexpr uint32_t LvsIcon = 0x0000;
inline constexpr uint32_t LvsReport = 0x0001;
inline constexpr uint32_t LvsSmallIcon = 0x0002;
inline constexpr uint32_t LvsList = 0x0003;
inline constexpr uint32_t LvsTypeMask = 0x0003;
inline constexpr uint32_t LvsSingleSel = 0x0004;
inline constexpr uint32_t LvsShowSelAlways = 0x0008;
inline constexpr uint32_t LvsNoColumnHeader = 0x4000;
inline constexpr uint32_t LvsNoSortHeader = 0x8000;
inline constexpr uint32_t LvsExGridLines = 0x01;
inline constexpr uint32_t LvsExFullRowSelect = 0x20;
inline constexpr uint32_t LvifText = 0x0001;
inline constexpr uint32_t LvifImage = 0x0002;
inline constexpr uint32_t LvifParam = 0x0004;
inline constexpr uint32_t LvifState = 0x0008;
inline constexpr uint32_t LvifIndent = 0x0010;
inline constexpr uint32_t LvisFocused = 0x0001;
inline constexpr uint32_t LvisSelected = 0x0002;
inline constexpr uint32_t LvisStateImageMask = 0xF000;
inline constexpr uint32_t LvniAll = 0x0000;
inline constexpr uint32_t LvniFocused = 0x0001;
inline constexpr uint32_t LvniSelected = 0x0002;
inline constexpr uint32_t LvfiParam = 0x0001;
inline constexpr uint32_t LvfiString = 0x0002;
inline constexpr uint32_t LvfiPartial = 0x0008;
inline constexpr uint32_t LvfiWrap = 0x0020;
inline constexpr uint32_t LvcfFmt = 0x1;
inline constexpr uint32_t LvcfWidth = 0x2;
inline constexpr uint32_t LvcfText = 0x4;
inline constexpr uint32_t LvcfSubItem = 0x8;
inline constexpr int32_t LvcfmtLeft = 0;
inline constexpr int32_t LvcfmtRight = 1;
inline constexpr int32_t LvcfmtCenter = 2;

struct ListViewItem {
  uint32_t mask = 0;        // Lvif*
  int32_t item = 0;
  int32_t subItem = 0;      // the column
  uint32_t state = 0;
  uint32_t stateMask = 0;
  char* text = nullptr;     // GBK; for reading a buffer of textMax bytes
  int32_t textMax = 0;
  int32_t image = -1;
  intptr_t lParam = 0;
  int32_t indent = 0;
};
struct ListViewColumn {
  uint32_t mask = 0;        // Lvcf*
  int32_t format = LvcfmtLeft;
  int32_t width = 0;
  char* text = nullptr;
  int32_t textMax = 0;
  int32_t subItem = 0;
};
struct ListViewFindInfo {
  uint32_t flags = LvfiString;  // LvfiString (whole text), LvfiPartial (prefix), LvfiParam; no case
  const char* text = nullptr;
  intptr_t lParam = 0;
};
// LvnItemChanged and the other item notifications (NMLISTVIEW).
struct ListViewNotify {
  NotifyHeader header;
  int32_t item = -1;
  int32_t subItem = 0;
  uint32_t newState = 0;
  uint32_t oldState = 0;
  uint32_t changed = 0;   // LvifState for state changes
  Point action;
  intptr_t lParam = 0;
};

inline constexpr uint32_t LvmGetItemCount = 0x1004;
inline constexpr uint32_t LvmGetItem = 0x1005;  // lParam ListViewItem* (item, subItem, mask); true on success
inline constexpr uint32_t LvmSetItem = 0x1006;
inline constexpr uint32_t LvmInsertItem = 0x1007;  // lParam ListViewItem*; item beyond the count appends; result index or -1
inline constexpr uint32_t LvmDeleteItem = 0x1008;  // wParam index
inline constexpr uint32_t LvmDeleteAllItems = 0x1009;
inline constexpr uint32_t LvmGetNextItem = 0x100C;  // wParam: start (-1: from the first), lParam: Lvni*; result index or -1
inline constexpr uint32_t LvmFindItem = 0x100D;  // wParam: start (-1: from the first; the search begins after start); lParam ListViewFindInfo*
inline constexpr uint32_t LvmEnsureVisible = 0x1013;
inline constexpr uint32_t LvmGetColumn = 0x1019;  // wParam column, lParam ListViewColumn*; false past the last column
inline constexpr uint32_t LvmSetColumn = 0x101A;
inline constexpr uint32_t LvmInsertColumn = 0x101B;  // wParam index, lParam ListViewColumn*; result index or -1
inline constexpr uint32_t LvmDeleteColumn = 0x101C;
inline constexpr uint32_t LvmGetColumnWidth = 0x101D;
inline constexpr uint32_t LvmSetColumnWidth = 0x101E;
inline constexpr uint32_t LvmGetHeader = 0x101F;  // the header control's handle ("SysHeader32")
inline constexpr uint32_t LvmGetTopIndex = 0x1027;
inline constexpr uint32_t LvmGetCountPerPage = 0x1028;
inline constexpr uint32_t LvmSetItemState = 0x102B;  // wParam index (-1: every item), lParam ListViewItem* (state, stateMask)
inline constexpr uint32_t LvmGetItemState = 0x102C;  // wParam index, lParam mask; result the state bits
inline constexpr uint32_t LvmGetItemText = 0x102D;  // wParam index, lParam ListViewItem* (subItem, text, textMax); result bytes copied
inline constexpr uint32_t LvmSetItemText = 0x102E;  // wParam index, lParam ListViewItem* (subItem, text)
inline constexpr uint32_t LvmGetSelectedCount = 0x1032;
inline constexpr uint32_t LvmSetExtendedStyle = 0x1036;  // wParam mask (0: all), lParam LvsEx*
inline constexpr uint32_t LvmGetExtendedStyle = 0x1037;
inline constexpr uint32_t HdmGetItemCount = 0x1200;  // to the header: the number of columns

// ---- Status bar ("msctls_statusbar32") ----
// Docks itself at the bottom of its parent's client area, across its whole
// width, and follows the parent's size; its height is the one given at creation.
inline constexpr uint32_t SbSetText = 0x0401;  // wParam: part index (low byte) | drawing flags, lParam: text
inline constexpr uint32_t SbGetText = 0x0402;  // wParam: part, lParam: char* buffer; result MakeLParam(length, flags)
inline constexpr uint32_t SbGetTextLength = 0x0403;
inline constexpr uint32_t SbSetParts = 0x0404;  // wParam: count (at most 256), lParam: const int32_t* right edges (-1: to the end)
inline constexpr uint32_t SbGetParts = 0x0406;  // wParam: array size, lParam: int32_t* (or null); result the part count
inline constexpr uint32_t SbSetMinHeight = 0x0408;
inline constexpr uint32_t SbarsSizeGrip = 0x0100;

// ---- Painting ----
// A paint context exists while the window is being painted: BeginPaint inside
// WmPaint returns it, and WmEraseBkgnd carries it in wParam. Outside painting
// BeginPaint returns null, and every drawing routine ignores a null context.
// Coordinates are client coordinates; drawing is clipped to the client area.
struct PaintContext;
PaintContext* BeginPaint(Hwnd hwnd, Rect* invalid = nullptr);
void EndPaint(Hwnd hwnd, PaintContext* context);
// Marks the window (or a part) for painting; it is painted when the toolkit's
// events next run. UpdateWindow paints what is marked now.
void InvalidateRect(Hwnd hwnd, const Rect* rect = nullptr);
void UpdateWindow(Hwnd hwnd);

// A font as the windows describe it. An empty face or "宋体" (in GBK) maps to
// the CJK face of the desktop (WenQuanYi Zen Hei when it is installed).
struct Font {
  std::string face;        // GBK
  int32_t pointSize = 9;   // a size in points; 0 takes the default
  int32_t weight = 400;    // 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int32_t angle = 0;       // tenths of a degree, counter-clockwise
};
Font DefaultFont();
void SetWindowFont(Hwnd hwnd, const Font& font);  // the font a control shows its texts in
// Colours of a control's text and background (NoBackground: the control's own).
void SetWindowColors(Hwnd hwnd, ColorRef text, ColorRef background);

// System colours (GetSysColor indexes).
inline constexpr int ColorWindow = 5;
inline constexpr int ColorWindowText = 8;
inline constexpr int ColorBtnFace = 15;
inline constexpr int ColorGrayText = 17;
inline constexpr int ColorBtnText = 18;
ColorRef GetSysColor(int index);

inline constexpr uint32_t DtLeft = 0x0000;
inline constexpr uint32_t DtCenter = 0x0001;
inline constexpr uint32_t DtRight = 0x0002;
inline constexpr uint32_t DtVCenter = 0x0004;
inline constexpr uint32_t DtBottom = 0x0008;
inline constexpr uint32_t DtWordBreak = 0x0010;
inline constexpr uint32_t DtSingleLine = 0x0020;
inline constexpr uint32_t DtExpandTabs = 0x0040;
inline constexpr uint32_t DtNoClip = 0x0100;
inline constexpr uint32_t DtCalcRect = 0x0400;
inline constexpr uint32_t DtNoPrefix = 0x0800;
inline constexpr uint32_t DtEndEllipsis = 0x8000;
void FillRect(PaintContext* context, const Rect& rect, ColorRef color);
// A one-pixel outline just inside the rectangle.
void FrameRect(PaintContext* context, const Rect& rect, ColorRef color);
void DrawLine(PaintContext* context, Point from, Point to, ColorRef color);
// Draws GBK text in the rectangle; "&x" underlines x unless DtNoPrefix. With
// DtCalcRect nothing is drawn and *rect receives the bounds the text needs.
// Returns the height of the text drawn.
int32_t DrawText(PaintContext* context, const char* text, Rect* rect, uint32_t format, const Font& font,
                 ColorRef color);
// Size of GBK text on one line in the font; needs no paint context.
Size MeasureText(const char* text, const Font& font);
// Copies the bitmap's source rectangle to the destination rectangle,
// stretching with the given filtering.
void DrawBitmap(PaintContext* context, const Bitmap& bitmap, const Rect& destination, const Rect& source,
                StretchMode mode);

// ---- File dialogs ----
inline constexpr uint32_t OfnReadOnly = 0x00000001;
inline constexpr uint32_t OfnOverwritePrompt = 0x00000002;
inline constexpr uint32_t OfnHideReadOnly = 0x00000004;
inline constexpr uint32_t OfnNoChangeDir = 0x00000008;
inline constexpr uint32_t OfnPathMustExist = 0x00000800;
inline constexpr uint32_t OfnFileMustExist = 0x00001000;
inline constexpr uint32_t OfnCreatePrompt = 0x00002000;
struct FileDialogRequest {
  Hwnd owner = 0;
  std::string title;              // GBK; empty: "Open" / "Save As"
  // "description|pattern|description|pattern..." (GBK); a pattern lists
  // several with ";" ("*.jpg;*.png"); an empty pattern lists everything.
  std::string filter;
  int32_t filterIndex = 1;        // 1-based entry to start with; 0 for the first
  std::string initialDirectory;   // GBK; empty: the current directory
  std::string defaultExtension;   // without the dot; added to a typed name that has none
  std::string fileName;           // in: the initial name; out: the full path chosen (GBK)
  uint32_t flags = 0;             // Ofn*
};
// Shows the modal dialog; true when the user confirmed, with request->fileName
// and request->filterIndex set. Who answers, in this order:
//  1. the in-process hook (SetFileDialogHook);
//  2. the environment variable TAVRIC_FILE_DIALOG_ANSWER, for child processes:
//     empty means cancel, anything else is the chosen path (UTF-8); several
//     answers separated by line breaks are used one per dialog, the last one
//     repeating. The request is written to stderr as "[file dialog] ..." lines;
//  3. a person, through the toolkit's own dialog. When nobody can see it (the
//     offscreen backend) the request is written to stderr and cancelled.
bool GetOpenFileName(FileDialogRequest* request);
bool GetSaveFileName(FileDialogRequest* request);
using FileDialogHook = bool (*)(bool save, FileDialogRequest* request);
void SetFileDialogHook(FileDialogHook hook);

// ---- Global hotkeys (X11: a grab of the key on the root window) ----
inline constexpr uint32_t ModAlt = 0x0001;
inline constexpr uint32_t ModControl = 0x0002;
inline constexpr uint32_t ModShift = 0x0004;
inline constexpr uint32_t ModWin = 0x0008;
// Registers the key with the modifiers (Mod*) for the whole desktop, whatever
// lock keys are on; each press queues WmHotKey(id, MakeLParam(modifiers, key))
// for the window. False when there is no X display, the key cannot be
// grabbed (another program holds it) or the id is already registered.
bool RegisterHotKey(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(Hwnd hwnd, int32_t id);

// ---- Clipboard (CF_TEXT in GBK <-> the desktop's text in UTF-8) ----
inline constexpr uint32_t CfText = 1;
inline constexpr uint32_t CfUnicodeText = 13;
// Global memory handles come from GlobalAlloc (see modules.h).
bool OpenClipboard(Hwnd owner);  // false while this program already has it open
bool EmptyClipboard();
// Takes ownership of the global memory block for CfText (its text up to the
// first zero byte) and puts the text on the desktop's clipboard. Returns the
// handle, 0 on failure (clipboard not open, other format, bad handle).
uint32_t SetClipboardData(uint32_t format, uint32_t memory);
// A new global memory block with the clipboard's text in GBK, 0 when there is none.
uint32_t GetClipboardData(uint32_t format);
bool IsClipboardFormatAvailable(uint32_t format);
bool CloseClipboard();

// ---- Built-in module routines ----
// Adds PeekMessageA, TranslateMessage, DispatchMessageA, OpenClipboard,
// EmptyClipboard, SetClipboardData, GetClipboardData, IsClipboardFormatAvailable,
// CloseClipboard and GetForegroundWindow to the built-in "user32" module (see
// modules.h). PeekMessageA fills a Message record. Call once at start-up, before
// the first external routine is looked up; creating the first window does it too.
void RegisterWindowRoutines();

// ---- Test input ----
// Feeds input to the program as the desktop would, so that it takes the same
// path (queue, pre-translation, procedure, toolkit). Used by in-process tests
// under the offscreen backend; each call returns once the toolkit has queued
// the input (the caller then pumps messages).
// A mouse message (WmLButtonDown, WmLButtonUp, WmLButtonDblClk, WmRButtonDown,
// WmRButtonUp, WmMouseMove, WmMouseWheel) at client point (x, y) of the window;
// keyState as MkShift | MkControl (and WmMouseWheel's notches in `wheelDelta`).
void SimulateMouse(Hwnd hwnd, uint32_t message, int32_t x, int32_t y, uint32_t keyState = 0,
                   int32_t wheelDelta = 0);
// A key pressed (down) or released on the window that has the focus; the
// character it types (letters, digits, space, punctuation of a US keyboard)
// comes with the press. Modifiers: MkShift, MkControl, and 0x20 for Alt.
void SimulateKey(uint32_t virtualKey, bool down, uint32_t keyState = 0);
// Types the GBK text into the focused window, one character at a time, as an
// input method commits it.
void SimulateText(const char* text);
// Runs the toolkit's waiting events (moving input into the queue) without taking messages.
void ProcessToolkitEvents();

}  // namespace platform
