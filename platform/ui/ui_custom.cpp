// Widgets of registered-class windows: top-level windows and owner-drawn children.
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

class CustomWidget : public QWidget {
 public:
  CustomWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    Window* window = FromWidget(this);
    if (!window || window->widget != this) return;
    ToolkitScope scope;
    QPainter painter(this);
    PaintRegistered(*window, painter, event->rect());
  }
};

Qt::WindowFlags TopLevelFlags(uint32_t style, uint32_t exStyle) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  bool caption = (style & WsCaption) == WsCaption;
  if (caption) flags |= Qt::WindowTitleHint;
  if (caption && (style & WsSysMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (caption && (style & WsMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  if (caption && (style & WsMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
  if (!caption && !(style & (WsBorder | WsDlgFrame | WsThickFrame))) flags |= Qt::FramelessWindowHint;
  if (exStyle & WsExToolWindow) flags |= Qt::Tool;
  if (exStyle & WsExTopmost) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

QWidget* CreateCustom(Window& window, QWidget* parent) {
  if (window.child) {
    auto* widget = new CustomWidget(parent, Qt::Widget);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, (window.exStyle & WsExTransparent) != 0);
    return widget;
  }
  // An owned window is a Qt child window of its owner, which keeps it above the owner.
  auto* widget = new CustomWidget(parent, TopLevelFlags(window.style, window.exStyle));
  widget->setWindowTitle(ToQ(window.text));
  // A window that becomes active without a focused child takes the focus itself.
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setFocus(Qt::OtherFocusReason);
  return widget;
}

}  // namespace ui
}  // namespace platform
