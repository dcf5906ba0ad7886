// Visibility, enabling, activation, focus and mouse capture of windows.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/qt_application.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Handle of the window that SetCapture last chose, or 0 for none. GetCapture reports it only while
// Find still resolves it, so a destroyed window reads as no capture even before ReleaseCapture
// runs.
Hwnd captureHwnd = 0;

// Activation goes through the desktop, which answers asynchronously: wait a
// little so that the caller sees the window active, as on Windows.
void ActivateAndWait(QWidget* top) {
  if (!top || !top->isVisible()) return;
  if (!HeadlessDisplay()) top->raise();  // the offscreen backend has no stacking to change
  top->activateWindow();
  QElapsedTimer clock;
  clock.start();
  // Polls for at most 300 ms, pumping toolkit events and sleeping 2 ms between checks. Activation
  // and focus are synced afterwards even when the window never became active in time.
  while (QApplication::activeWindow() != top && clock.elapsed() < 300) {
    ProcessToolkitEvents();
    if (QApplication::activeWindow() != top) QThread::msleep(2);
  }
  SyncActivation();
  SyncFocus();
}

// Climbs parent links while the window is marked as a child. It returns null if a link does not
// resolve. For example, an edit inside a child panel of a dialog yields the dialog.
Window* TopLevelOf(Window* window) {
  while (window && window->child) window = Find(window->parent);
  return window;
}

}  // namespace
}  // namespace ui

using namespace ui;

bool ShowWindow(Hwnd hwnd, int command) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return false;
  // The result is this previous WsVisible state, not success. So hiding a visible window returns
  // true, and showing an already visible one also returns true.
  bool was = (window->style & WsVisible) != 0;
  QWidget* widget = window->widget;
  if (command == SwHide) {
    if (!was) return false;
    window->style &= ~WsVisible;
    // WmShowWindow is sent before the widget is hidden, and its handler may destroy the window, so
    // the handle is looked up again before touching the widget.
    SendMessage(hwnd, WmShowWindow, 0, 0);
    if (Window* again = Find(hwnd); again && again->widget) again->widget->setVisible(false);
    return was;
  }
  window->style |= WsVisible;
  if (!was) SendMessage(hwnd, WmShowWindow, 1, 0);
  // The WmShowWindow handler may have destroyed the window, so it is found again by handle.
  window = Find(hwnd);
  if (!window || !window->widget) return was;
  // Child windows are only made visible: they take no minimize, maximize or activation handling.
  if (window->child) {
    widget->setVisible(true);
  } else {
    bool activate = command == SwShowNormal || command == SwShow || command == SwShowMaximized ||
                    command == SwRestore || command == SwShowMinimized;
    // Commands outside the activating set, such as SwShowMinNoActive, show the window without
    // taking activation.
    widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    switch (command) {
      case SwShowMinimized:
      case SwMinimize:
      case SwShowMinNoActive:
        widget->showMinimized();
        // WsMinimize and WsMaximize are kept mutually exclusive in the style. Restoring clears
        // both.
        window->style = (window->style | WsMinimize) & ~WsMaximize;
        break;
      case SwShowMaximized:
        widget->showMaximized();
        window->style = (window->style | WsMaximize) & ~WsMinimize;
        break;
      case SwShowNormal:
      case SwRestore:
        widget->showNormal();
        window->style &= ~(WsMinimize | WsMaximize);
        break;
      default:
        widget->show();
        break;
    }
    // SwShowMinimized counts as activating for the show attribute, but a minimized window is not
    // waited on to become active.
    if (activate && command != SwShowMinimized) ActivateAndWait(widget);
  }
  // Move is reported before size, and each is preceded by a fresh lookup because either handler
  // may destroy the window.
  if (Window* again = Find(hwnd)) {
    SendMoveMessage(*again);
    if (Window* still = Find(hwnd)) SendSizeMessage(*still);
  }
  return was;
}

bool IsWindowVisible(Hwnd hwnd) {
  // The window counts as visible only if it and every parent up to and including the first
  // top-level window carry WsVisible. A broken parent chain reads as hidden. Widget visibility is
  // not consulted.
  for (Window* w = Find(hwnd); w; w = w->child ? Find(w->parent) : nullptr) {
    if (!(w->style & WsVisible)) return false;
    if (!w->child) return true;
  }
  return false;
}

bool IsIconic(Hwnd hwnd) {
  Window* window = Find(hwnd);
  // This reads the widget's state, not WsMinimize, and child windows are never iconic.
  return window && !window->child && window->widget && window->widget->isMinimized();
}

bool IsZoomed(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window && !window->child && window->widget && window->widget->isMaximized();
}

bool EnableWindow(Hwnd hwnd, bool enable) {
  Window* window = Find(hwnd);
  if (!window) return false;
  bool wasDisabled = (window->style & WsDisabled) != 0;
  // When nothing changes, no WmEnable is sent. For example, enabling an enabled window gives false
  // == false and returns false at once.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) window->style &= ~WsDisabled;
  else window->style |= WsDisabled;
  if (window->widget) window->widget->setEnabled(enable);
  SendMessage(hwnd, WmEnable, enable ? 1 : 0, 0);
  // Disabling can take focus away from the window, so the focus record is resynced.
  SyncFocus();
  return wasDisabled;
}

bool IsWindowEnabled(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window && !(window->style & WsDisabled);
}

Hwnd GetActiveWindow() {
  QWidget* active = QApplication::activeWindow();
  Window* window = active ? FromWidget(active) : nullptr;
  // This is 0 when the active widget is not one of these windows, or maps to a child.
  return window && !window->child ? window->handle : 0;
}

Hwnd SetActiveWindow(Hwnd hwnd) {
  Hwnd previous = GetActiveWindow();
  // Any handle, including a child's, activates the top-level window that contains it. The previous
  // active handle is returned even if the target is unknown.
  Window* top = TopLevelOf(Find(hwnd));
  if (top && top->widget) ActivateAndWait(top->widget);
  return previous;
}

Hwnd GetForegroundWindow() { return GetActiveWindow(); }

bool SetForegroundWindow(Hwnd hwnd) {
  Window* top = TopLevelOf(Find(hwnd));
  if (!top || !top->widget) return false;
  ActivateAndWait(top->widget);
  // Success means activation actually arrived within the wait, not merely that it was requested.
  return GetActiveWindow() == top->handle;
}

Hwnd GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  return FocusHwndOf(focus);
}

Hwnd SetFocus(Hwnd hwnd) {
  Hwnd previous = GetFocus();
  // A zero handle clears whatever widget has focus and returns the old focus.
  if (hwnd == 0) {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    SyncFocus();
    return previous;
  }
  Window* window = Find(hwnd);
  // An unknown or widgetless handle returns 0 rather than the previous focus.
  if (!window || !window->widget) return 0;
  Window* top = TopLevelOf(window);
  // The containing top-level window is activated first, so the focus is set inside the active
  // window.
  if (top && top->widget && QApplication::activeWindow() != top->widget) ActivateAndWait(top->widget);
  // Activation pumps events, which may destroy the target, so it is found again.
  window = Find(hwnd);
  if (!window || !window->widget) return previous;
  window->widget->setFocus(Qt::OtherFocusReason);
  SyncFocus();
  return previous;
}

Hwnd SetCapture(Hwnd hwnd) {
  Hwnd previous = GetCapture();
  Window* window = Find(hwnd);
  if (!window || !window->widget) return previous;
  // The old holder is released before the new one grabs. The handle is recorded even when the
  // widget is hidden, but only a visible widget grabs the mouse.
  if (Window* old = Find(captureHwnd); old && old->widget) old->widget->releaseMouse();
  captureHwnd = hwnd;
  if (window->widget->isVisible()) window->widget->grabMouse();
  return previous;
}

bool ReleaseCapture() {
  // This always reports true, even when nothing held the capture.
  if (Window* old = Find(captureHwnd); old && old->widget) old->widget->releaseMouse();
  captureHwnd = 0;
  return true;
}

Hwnd GetCapture() { return Find(captureHwnd) ? captureHwnd : 0; }

void BeginWindowDrag(Hwnd hwnd) {
  Window* top = TopLevelOf(Find(hwnd));
  // Without a native window handle there is nothing to hand the move to, so the call does nothing.
  if (!top || !top->widget || !top->widget->windowHandle()) return;
  top->widget->windowHandle()->startSystemMove();
}

}  // namespace platform
