// Window geometry: frames, client areas, placement, stacking and the size and move reports.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {

// Only custom child windows draw their own frame, so every other window has a client area that
// starts at the widget's corner. The frame widths add up: for example, WsBorder with
// WsExClientEdge gives 1 + 2 = 3 pixels on each side.
int FrameWidth(const Window& window) {
  if (!window.child || window.windowClass.kind != Kind::Custom) return 0;
  int width = 0;
  if (window.style & WsBorder) width += 1;
  if (window.exStyle & WsExClientEdge) width += 2;
  if (window.exStyle & WsExStaticEdge) width += 1;
  if (window.exStyle & WsExDlgModalFrame) width += 2;
  return width;
}

// A caption bar and frame as the classic desktop draws them, so that a window
// designed for an outer size keeps the client area it was designed with.
Margins TopLevelFrame(uint32_t style, uint32_t exStyle) {
  Margins m;
  int border = 0;
  // The first match wins: a thick frame is 4, a full caption or any dialog frame is 3, and a plain
  // border is 1. The caption test needs every bit of WsCaption, not just one of them.
  if (style & WsThickFrame) border = 4;
  else if ((style & WsCaption) == WsCaption || (style & WsDlgFrame) || (exStyle & WsExDlgModalFrame)) border = 3;
  else if (style & WsBorder) border = 1;
  m.left = m.right = m.bottom = m.top = border;
  // The caption adds to the top only. For example, WsCaption with WsThickFrame gives left, right
  // and bottom of 4 and a top of 26; a tool window gives 20.
  if ((style & WsCaption) == WsCaption) m.top += (exStyle & WsExToolWindow) ? 16 : 22;
  return m;
}

// The frame is equally wide on every side, so the client origin is the frame width on both axes.
QPoint ClientOrigin(const Window& window) {
  int f = FrameWidth(window);
  return QPoint(f, f);
}

QPoint ClientOrigin(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? ClientOrigin(*window) : QPoint();
}

namespace {

// A drop-down combo's widget is only as tall as its field: at least 20 pixels, or the font height
// plus 8. The height asked for is kept in requestedHeight by PlaceWidget, because it includes the
// list.
int ComboFieldHeight(const Window& window, int32_t height) {
  if ((window.style & CbsKindMask) == CbsSimple) return height;
  int field = std::max(20, window.widget->fontMetrics().height() + 8);
  return std::min(height, field);
}

QSize ClientSize(const Window& window) {
  if (!window.widget) return QSize();
  int f = FrameWidth(window);
  return QSize(std::max(0, window.widget->width() - 2 * f), std::max(0, window.widget->height() - 2 * f));
}

// A child widget's pos is measured from its parent widget's corner. Adding its own frame and
// removing the parent's frame gives client-to-client coordinates. A top-level widget's geometry
// already is its client area on the screen.
QPoint ClientPositionInParent(const Window& window) {
  if (!window.widget) return QPoint();
  if (!window.child) return window.widget->geometry().topLeft();
  QPoint p = window.widget->pos() + ClientOrigin(window);
  if (Window* parent = Find(window.parent)) p -= ClientOrigin(*parent);
  return p;
}

}  // namespace

// x, y, width and height describe the outer rectangle, in the parent's client coordinates for a
// child and in screen coordinates for a top-level window. Negative sizes become 0.
void PlaceWidget(Window& window, int32_t x, int32_t y, int32_t width, int32_t height) {
  QWidget* widget = window.widget;
  if (!widget) return;
  width = std::max(0, width);
  height = std::max(0, height);
  if (window.child) {
    if (window.windowClass.kind == Kind::ComboBox) {
      window.requestedHeight = height;
      height = ComboFieldHeight(window, height);
    }
    QPoint origin;
    if (Window* parent = Find(window.parent)) origin = ClientOrigin(*parent);
    widget->setGeometry(origin.x() + x, origin.y() + y, width, height);
    return;
  }
  // For a top-level window the widget is only the client area, so the frame is taken off the outer
  // size. For example, 300x200 with WsCaption|WsThickFrame gives a 292x170 widget at (x+4, y+26).
  // Each side is at least 1.
  Margins m = TopLevelFrame(window.style, window.exStyle);
  int cw = std::max(1, width - m.left - m.right);
  int ch = std::max(1, height - m.top - m.bottom);
  // Windows without a thick frame are pinned to their size. Resizable ones only have their minimum
  // set back to zero.
  if (!(window.style & WsThickFrame)) widget->setFixedSize(cw, ch);
  else widget->setMinimumSize(0, 0);
  widget->setGeometry(x + m.left, y + m.top, cw, ch);
}

void SendSizeMessage(Window& window) {
  Hwnd hwnd = window.handle;
  QSize size = ClientSize(window);
  // The report is sent only once per distinct size, so repeated placement at the same size stays
  // silent.
  if (window.sizeSent && size == window.sentSize) return;
  window.sizeSent = true;
  window.sentSize = size;
  uintptr_t kind = SizeRestored;
  if (!window.child && window.widget) {
    if (window.widget->isMinimized()) kind = SizeMinimized;
    else if (window.widget->isMaximized()) kind = SizeMaximized;
  }
  SendMessage(hwnd, WmSize, kind, MakeLParam(size.width(), size.height()));
  // The window is looked up again because the WmSize handler may have destroyed it. Status bars
  // are then docked to the new client size.
  if (Window* again = Find(hwnd)) DockStatusBars(*again);
}

void SendMoveMessage(Window& window) {
  QPoint p = ClientPositionInParent(window);
  // As for the size, the report is sent only when the client position changes.
  if (window.positionSent && p == window.sentPosition) return;
  window.positionSent = true;
  window.sentPosition = p;
  SendMessage(window.handle, WmMove, 0, MakeLParam(p.x(), p.y()));
}

// The status bar spans the full width of the bottom of its parent's client area. Its height is the
// requested height, or 20 when none was given.
void DockStatusBar(Window& statusBar) {
  Window* parent = Find(statusBar.parent);
  if (!parent || !statusBar.widget) return;
  QSize client = ClientSize(*parent);
  int height = statusBar.requestedHeight > 0 ? statusBar.requestedHeight : 20;
  QPoint origin = ClientOrigin(*parent);
  QRect target(origin.x(), origin.y() + client.height() - height, client.width(), height);
  // Skipping an unchanged placement avoids sending a repeated WmSize for every size report of the
  // parent.
  if (statusBar.widget->geometry() == target) return;
  statusBar.widget->setGeometry(target);
  SendSizeMessage(statusBar);
}

void DockStatusBars(Window& parent) {
  for (Window* child : Children(&parent)) {
    if (child->windowClass.kind == Kind::StatusBar) DockStatusBar(*child);
  }
}

}  // namespace ui

using namespace ui;

// Flags as for the desktop's own call. Omitted position or size parts come from the current
// rectangle in parent coordinates.
bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return false;
  Rect current;
  GetWindowRectInParent(hwnd, &current);
  if (flags & SwpNoMove) {
    x = current.left;
    y = current.top;
  }
  if (flags & SwpNoSize) {
    width = current.Width();
    // A combo box's stored widget height is only its field, so the requested height is reused to
    // keep the list height.
    height = window->windowClass.kind == Kind::ComboBox ? window->requestedHeight : current.Height();
  }
  // The widget is placed unless both NoMove and NoSize are set. A frame change places it even
  // then, so the frame is measured anew from the style.
  if ((flags & (SwpNoMove | SwpNoSize)) != (SwpNoMove | SwpNoSize) || (flags & SwpFrameChanged)) {
    PlaceWidget(*window, x, y, width, height);
  }
  QWidget* widget = window->widget;
  if (!(flags & SwpNoZOrder)) {
    // HwndTopmost and HwndNoTopmost change the stay-on-top state of top-level windows only; for
    // child windows they just raise, like HwndTop.
    if (insertAfter == HwndTop || insertAfter == HwndTopmost || insertAfter == HwndNoTopmost) {
      if (!window->child && insertAfter != HwndTop) {
        bool top = insertAfter == HwndTopmost;
        if (top) window->exStyle |= WsExTopmost;
        else window->exStyle &= ~WsExTopmost;
        bool visible = widget->isVisible();
        // Changing a window flag hides a visible widget in Qt, so it is shown again when it was
        // visible before.
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, top);
        if (visible) widget->show();
      } else {
        widget->raise();
      }
    } else if (insertAfter == HwndBottom) {
      widget->lower();
    } else if (Window* sibling = Find(insertAfter)) {
      // Stacking is only done under a different child of the same parent; other targets leave the
      // order unchanged.
      if (sibling->child && window->child && sibling->parent == window->parent && sibling != window) {
        widget->stackUnder(sibling->widget);
      }
    }
  }
  if (flags & SwpFrameChanged) widget->update();
  if (flags & SwpShowWindow) {
    // Child windows are always shown without activation.
    ShowWindow(hwnd, (flags & SwpNoActivate) || window->child ? static_cast<int>(SwShowNa) : static_cast<int>(SwShow));
  }
  if (flags & SwpHideWindow) ShowWindow(hwnd, SwHide);
  // Each report looks the window up afresh, since the previous step's handler may have destroyed
  // it.
  if (Window* again = Find(hwnd)) SendMoveMessage(*again);
  if (Window* again = Find(hwnd)) SendSizeMessage(*again);
  return true;
}

bool MoveWindow(Hwnd hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  // insertAfter is unused because of SwpNoZOrder.
  return SetWindowPos(hwnd, 0, x, y, width, height, SwpNoZOrder | SwpNoActivate | (repaint ? 0u : static_cast<uint32_t>(SwpNoRedraw)));
}

bool GetWindowRect(Hwnd hwnd, Rect* rect) {
  Window* window = Find(hwnd);
  if (!window || !window->widget || !rect) return false;
  QWidget* widget = window->widget;
  // The outer rectangle of a top-level window is its widget grown by the frame margins. Right and
  // bottom are exclusive: left plus width.
  if (!window->child) {
    Margins m = TopLevelFrame(window->style, window->exStyle);
    QRect g = widget->geometry();
    *rect = Rect{g.left() - m.left, g.top() - m.top, g.left() + g.width() + m.right,
                 g.top() + g.height() + m.bottom};
    return true;
  }
  // A child's rectangle is its whole widget, its own frame included, in screen coordinates.
  QPoint p = widget->mapToGlobal(QPoint(0, 0));
  *rect = Rect{p.x(), p.y(), p.x() + widget->width(), p.y() + widget->height()};
  return true;
}

bool GetWindowRectInParent(Hwnd hwnd, Rect* rect) {
  Window* window = Find(hwnd);
  if (!window || !window->widget || !rect) return false;
  if (!window->child) return GetWindowRect(hwnd, rect);
  QPoint p = window->widget->pos();
  if (Window* parent = Find(window->parent)) p -= ClientOrigin(*parent);
  *rect = Rect{p.x(), p.y(), p.x() + window->widget->width(), p.y() + window->widget->height()};
  return true;
}

bool GetClientRect(Hwnd hwnd, Rect* rect) {
  Window* window = Find(hwnd);
  if (!window || !window->widget || !rect) return false;
  // The same as ClientSize, placed at (0, 0); a widget smaller than its frame gives an empty
  // rectangle.
  int f = FrameWidth(*window);
  *rect = Rect{0, 0, std::max(0, window->widget->width() - 2 * f), std::max(0, window->widget->height() - 2 * f)};
  return true;
}

bool ClientToScreen(Hwnd hwnd, Point* point) {
  Window* window = Find(hwnd);
  if (!window || !window->widget || !point) return false;
  QPoint p = window->widget->mapToGlobal(ClientOrigin(*window) + QPoint(point->x, point->y));
  *point = Point{p.x(), p.y()};
  return true;
}

bool ScreenToClient(Hwnd hwnd, Point* point) {
  Window* window = Find(hwnd);
  if (!window || !window->widget || !point) return false;
  QPoint p = window->widget->mapFromGlobal(QPoint(point->x, point->y)) - ClientOrigin(*window);
  *point = Point{p.x(), p.y()};
  return true;
}

Size GetScreenSize() {
  EnsureRuntime();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, a fixed 1024x768 is assumed.
  if (!screen) return Size{1024, 768};
  QRect g = screen->geometry();
  return Size{g.width(), g.height()};
}

Rect GetWorkArea(Hwnd hwnd) {
  EnsureRuntime();
  QScreen* screen = nullptr;
  // The work area is the one of the screen holding the window, falling back to the primary screen.
  if (Window* window = Find(hwnd); window && window->widget) screen = window->widget->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return Rect{0, 0, 1024, 768};
  QRect g = screen->availableGeometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

}  // namespace platform
