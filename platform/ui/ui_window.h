// Windows: classes, creation and destruction, replaceable window procedures
// (subclassing), styles and texts, the window tree and geometry, visibility,
// activation, focus and mouse capture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/ui/ui_messages.h"

namespace platform {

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

}  // namespace platform
