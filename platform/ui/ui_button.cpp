// The button control ("BUTTON"): push button, check box, radio button and group box.
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// A check box that only the program checks (BsCheckBox, Bs3State) keeps its
// state when clicked; it still reports the click.
class ManualCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
};

class ManualRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
};

// A group box drawn as the classic desktop draws it: the caption in one
// character cell at the top edge, an etched frame from the middle of that cell
// down, so that children placed for that look sit inside the frame and below
// the caption. The caption's letters stay inside the cell even where the face
// draws them taller than the cell: a child placed right under the cell does
// not cover their bottoms, and the box's top edge does not cut their tops.
class GroupWidget : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFontMetrics metrics(font());
    const int cell = CellHeight(font());
    QRect frame = rect().adjusted(0, cell / 2, -1, -1);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(frame.left() + 1, frame.top() + 1, frame.right() - 2, frame.top() + 1);
    p.drawLine(frame.left() + 1, frame.top() + 1, frame.left() + 1, frame.bottom() - 1);
    p.drawLine(frame.left(), frame.bottom(), frame.right(), frame.bottom());
    p.drawLine(frame.right(), frame.top(), frame.right(), frame.bottom());
    QString text = title();
    if (text.isEmpty()) return;
    const QString plain = QString(text).remove(QLatin1Char('&'));
    // The baseline divides the cell as the face's ascent and descent divide
    // its height, then moves so that the letters' ink fits the cell: up when
    // it would reach below, down (first) when it would rise above the top.
    int baseline = static_cast<int>(
        std::lround(double(cell) * metrics.ascent() / std::max(1, metrics.ascent() + metrics.descent())));
    const QRect ink = metrics.tightBoundingRect(plain);
    if (baseline + ink.bottom() > cell - 1) baseline = cell - 1 - ink.bottom();
    if (baseline + ink.top() < 0) baseline = -ink.top();
    const int width = metrics.horizontalAdvance(plain) + 4;
    p.fillRect(QRect(7, 0, width, cell), palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(7, baseline - metrics.ascent(), width, metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
  }
};

uint32_t TypeOf(const Window& window) { return window.style & BsTypeMask; }

bool IsCheckType(uint32_t type) {
  return type == BsCheckBox || type == BsAutoCheckBox || type == Bs3State || type == BsAuto3State;
}
bool IsRadioType(uint32_t type) { return type == BsRadioButton || type == BsAutoRadioButton; }

void ConnectClicks(QAbstractButton* button, Hwnd hwnd) {
  QObject::connect(button, &QAbstractButton::clicked, button, [hwnd](bool) {
    if (Window* w = Find(hwnd)) {
      ToolkitScope scope;
      NotifyCommand(*w, BnClicked);
    }
  });
}

}  // namespace

QWidget* CreateButton(Window& window, QWidget* parent) {
  uint32_t type = TypeOf(window);
  QString text = ToQ(window.text);
  if (type == BsGroupBox) {
    auto* group = new GroupWidget(text, parent);
    group->setFocusPolicy(Qt::NoFocus);
    return group;
  }
  QAbstractButton* button = nullptr;
  if (IsCheckType(type)) {
    QCheckBox* box = (type == BsCheckBox || type == Bs3State) ? new ManualCheckBox(text, parent)
                                                              : new QCheckBox(text, parent);
    box->setTristate(type == Bs3State || type == BsAuto3State);
    button = box;
  } else if (IsRadioType(type)) {
    QRadioButton* radio = type == BsRadioButton ? new ManualRadioButton(text, parent) : new QRadioButton(text, parent);
    radio->setAutoExclusive(type == BsAutoRadioButton);
    button = radio;
  } else {
    auto* push = new QPushButton(text, parent);
    push->setAutoDefault(false);
    push->setDefault(type == BsDefPushButton);
    button = push;
  }
  if (window.style & BsLeftText) button->setLayoutDirection(Qt::RightToLeft);
  ConnectClicks(button, window.handle);
  return button;
}

intptr_t ButtonProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* button = qobject_cast<QAbstractButton*>(window->widget.data());
  auto* group = qobject_cast<QGroupBox*>(window->widget.data());
  auto* check = qobject_cast<QCheckBox*>(window->widget.data());
  switch (message) {
    case WmSetText: {
      window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (button) button->setText(ToQ(window->text));
      if (group) group->setTitle(ToQ(window->text));
      return 1;
    }
    case BmGetCheck:
      if (check) {
        switch (check->checkState()) {
          case Qt::Checked: return BstChecked;
          case Qt::PartiallyChecked: return BstIndeterminate;
          default: return BstUnchecked;
        }
      }
      if (button && button->isCheckable()) return button->isChecked() ? BstChecked : BstUnchecked;
      return BstUnchecked;
    case BmSetCheck:
      if (check) {
        QSignalBlocker block(check);
        check->setCheckState(wParam == BstChecked         ? Qt::Checked
                             : wParam == BstIndeterminate ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
      } else if (button && button->isCheckable()) {
        QSignalBlocker block(button);
        button->setChecked(wParam == BstChecked);
      }
      return 0;
    case BmGetState: {
      intptr_t state = SendMessage(hwnd, BmGetCheck, 0, 0);
      if (button && button->isDown()) state |= BstPushed;
      if (window->widget->hasFocus()) state |= 0x8;
      return state;
    }
    case BmSetState:
      if (button) button->setDown(wParam != 0);
      return 0;
    case BmClick:
      if (button) {
        ToolkitScope scope;
        button->click();
      }
      return 0;
    case WmSetFocus:
      if (window->style & BsNotify) NotifyCommand(*window, BnSetFocus);
      return 0;
    case WmKillFocus:
      if (window->style & BsNotify) NotifyCommand(*window, BnKillFocus);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace ui
}  // namespace platform
