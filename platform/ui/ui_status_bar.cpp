// The status bar ("msctls_statusbar32"): parts with right edges and texts, docked
// at the bottom of its parent.
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_status_bar.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Upper bound on the part count that SbSetParts accepts.
constexpr int MaxParts = 256;

struct Part {
  // x of the part's right edge in client pixels. Painting clamps it to the widget's width.
  int32_t right = -1;  // -1: to the right end
  std::string text;    // GBK
  // Bits 8 to 15 of the SbSetText wParam, handed back by SbGetText.
  uint32_t flags = 0;
};

struct StatusData : ControlData {
  // Starts with one part, and SbSetParts never accepts a count of 0, so parts[0] always exists for
  // WmSetText.
  std::vector<Part> parts = std::vector<Part>(1);
};

// Unchecked cast: only valid for windows whose data CreateStatusBar made.
StatusData& DataOf(Window& window) { return static_cast<StatusData&>(*window.data); }

class StatusWidget : public QWidget {
 public:
  StatusWidget(Hwnd hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // The handle is resolved on each paint, so a destroyed window paints only nothing.
    Window* window = Find(hwnd_);
    if (!window || !window->data) return;
    ToolkitScope scope;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    int left = 0;
    const std::vector<Part>& parts = DataOf(*window).parts;
    for (size_t i = 0; i < parts.size(); ++i) {
      // Each cell runs from the previous drawn edge to its own. For example, width 300 and edges
      // {100, -1} give cells spanning x 0 to 98 and 100 to 298, leaving a 2-pixel gap.
      int right = parts[i].right < 0 ? width() : std::min(width(), static_cast<int>(parts[i].right));
      // Empty or out-of-order parts are skipped without moving left, so the next part starts where
      // the last drawn one ended.
      if (right <= left) continue;
      QRect cell(left, 2, right - left - 2, height() - 2);
      // Grey top and left lines with white bottom and right lines draw a sunken cell.
      p.setPen(QColor(160, 160, 160));
      p.drawLine(cell.topLeft(), cell.topRight());
      p.drawLine(cell.topLeft(), cell.bottomLeft());
      p.setPen(Qt::white);
      p.drawLine(cell.bottomLeft(), cell.bottomRight());
      p.drawLine(cell.topRight(), cell.bottomRight());
      p.setPen(palette().color(QPalette::WindowText));
      // The text is inset 3 pixels left and 2 right, on one vertically centred line.
      p.drawText(cell.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 ToQ(parts[i].text));
      left = right;
    }
  }

 private:
  Hwnd hwnd_;
};

}  // namespace

QWidget* CreateStatusBar(Window& window, QWidget* parent) {
  auto* widget = new StatusWidget(window.handle, parent);
  auto data = std::make_unique<StatusData>();
  // The window's creation text becomes the first part's text.
  data->parts[0].text = window.text;
  window.data = std::move(data);
  widget->setFocusPolicy(Qt::NoFocus);
  return widget;
}

intptr_t StatusBarProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  if (!window || !window->data || !window->widget) return DefWindowProc(hwnd, message, wParam, lParam);
  StatusData& data = DataOf(*window);
  // Only the low byte names a part, so indexes run 0 to 255.
  size_t part = wParam & 0xFF;
  switch (message) {
    case SbSetParts: {
      auto* edges = reinterpret_cast<const int32_t*>(lParam);
      // A null array or a count of 0 or above 256 returns 0 and leaves the parts unchanged. On
      // resize, surviving parts keep their texts and new parts start empty.
      if (!edges || wParam == 0 || wParam > static_cast<uintptr_t>(MaxParts)) return 0;
      data.parts.resize(wParam);
      for (size_t i = 0; i < wParam; ++i) data.parts[i].right = edges[i];
      window->widget->update();
      return 1;
    }
    case SbGetParts: {
      auto* edges = reinterpret_cast<int32_t*>(lParam);
      // At most min(wParam, part count) edges are copied. The count is returned even when the
      // array is null.
      for (size_t i = 0; edges && i < std::min<size_t>(wParam, data.parts.size()); ++i) edges[i] = data.parts[i].right;
      return static_cast<intptr_t>(data.parts.size());
    }
    case SbSetText:
      if (part >= data.parts.size()) return 0;
      data.parts[part].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // For example, wParam 0x0102 sets part 2 with flags 0x0100.
      data.parts[part].flags = static_cast<uint32_t>(wParam & 0xFF00);
      window->widget->update();
      return 1;
    case SbGetText:
    case SbGetTextLength: {
      if (part >= data.parts.size()) return 0;
      const Part& p = data.parts[part];
      size_t length = p.text.size();
      if (message == SbGetText && lParam) {
        // The caller's buffer is expected to hold length + 1 bytes, as sized from SbGetTextLength.
        CopyOut(p.text, reinterpret_cast<char*>(lParam), length + 1);
      }
      return MakeLParam(static_cast<int32_t>(length), static_cast<int32_t>(p.flags));
    }
    case SbSetMinHeight:
      // The requested height only grows, and the bar is then re-docked to apply it.
      window->requestedHeight = std::max<int32_t>(window->requestedHeight, static_cast<int32_t>(wParam));
      DockStatusBar(*window);
      return 0;
    case WmSetText:
      // Setting the window text also replaces part 0. DefWindowProc then keeps the window's own
      // text.
      data.parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      window->widget->update();
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WmSize:
      // The bar is re-docked at the bottom of its parent whenever it receives WmSize.
      DockStatusBar(*window);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace ui
}  // namespace platform
