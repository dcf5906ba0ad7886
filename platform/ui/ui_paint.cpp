// Owner drawing: paint contexts, fonts, colours, text and bitmaps, and the
// painting of registered-class windows (frame, background, WmPaint).
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <vector>

#include "platform/bitmap_impl.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// PaintRegistered pushes a context before sending WmEraseBkgnd and WmPaint and pops it afterwards,
// so BeginPaint finds a context only while one of those messages is being handled.
std::vector<PaintContext*> painting;  // contexts of the windows being painted, innermost last
// Empty until CjkFamily first runs; afterwards it holds the chosen face for the rest of the run.
QString cjkFamily;

// The face of the CJK font that stands in for the Windows Chinese faces. The
// window layouts were made for a face whose Chinese characters are 12 pixels
// wide at 9 points and whose Latin letters, digits and spaces are half that, so
// the padded label texts ("共    页      张图") leave gaps exactly where the
// numbers go: WenQuanYi Zen Hei Mono measures so; the others are fallbacks.
QString CjkFamily() {
  // The font database is searched only once; later calls return the cached face.
  if (!cjkFamily.isEmpty()) return cjkFamily;
  const QStringList families = QFontDatabase::families();
  // The candidates are in order of preference, and the first one installed wins.
  for (const char* candidate : {"WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                                "Noto Sans Mono CJK SC", "Noto Sans CJK SC", "Droid Sans Fallback"}) {
    if (families.contains(QLatin1String(candidate))) {
      cjkFamily = QLatin1String(candidate);
      return cjkFamily;
    }
  }
  // When no candidate is installed, the application's current family is cached instead, so a face
  // installed later is never picked up.
  cjkFamily = QApplication::font().family();
  return cjkFamily;
}

// Decides whether ToQFont replaces a requested face with the CJK face.
bool IsStandInFace(const QString& face) {
  static const QStringList windowsFaces = {QString::fromUtf8(u8"宋体"), QString::fromUtf8(u8"新宋体"),
                                           QString::fromUtf8(u8"黑体"), QString::fromUtf8(u8"微软雅黑"),
                                           QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                           QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei"),
                                           QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2")};
  return face.isEmpty() || windowsFaces.contains(face, Qt::CaseInsensitive);
}

// Pixels for points at the 96 dots per inch that the window layouts assume.
int PixelsForPoints(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// Draws a one-pixel bevel on the rectangle's outermost pixels; the bottom and right lines are
// drawn last, so the bottom-left and top-right corners take the second colour.
void Edge(QPainter& p, QRect r, QColor topLeft, QColor bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Each ring shrinks the rectangle by one pixel on every side before the next is drawn, so the
// rings nest inward in the order border, modal frame, client edge, static edge; WsBorder with
// WsExClientEdge draws three rings.
void DrawFrame(const Window& window, QPainter& p) {
  QRect r = window.widget->rect();
  auto shrink = [&r]() { r.adjust(1, 1, -1, -1); };
  if (window.style & WsBorder) {
    Edge(p, r, Qt::black, Qt::black);
    shrink();
  }
  if (window.exStyle & WsExDlgModalFrame) {
    // Light over dark gives a raised ring here; the client edge below reverses the colours for a
    // sunken one.
    Edge(p, r, QColor(227, 227, 227), QColor(64, 64, 64));
    shrink();
    Edge(p, r, Qt::white, QColor(160, 160, 160));
    shrink();
  }
  if (window.exStyle & WsExClientEdge) {
    Edge(p, r, QColor(160, 160, 160), Qt::white);
    shrink();
    Edge(p, r, QColor(64, 64, 64), QColor(227, 227, 227));
    shrink();
  }
  if (window.exStyle & WsExStaticEdge) {
    Edge(p, r, QColor(160, 160, 160), Qt::white);
    shrink();
  }
}

// Searches from the innermost context outward and returns null when hwnd is not being painted.
PaintContext* Active(Hwnd hwnd) {
  for (auto it = painting.rbegin(); it != painting.rend(); ++it) {
    if ((*it)->hwnd == hwnd) return *it;
  }
  return nullptr;
}

// Horizontally, centre beats right and right beats left; vertical centre or bottom applies only
// with DtSingleLine, otherwise text sits at the top; "&" is shown as a mnemonic unless DtNoPrefix
// is set.
int QtAlignment(uint32_t format) {
  int flags = 0;
  if (format & DtCenter) flags |= Qt::AlignHCenter;
  else if (format & DtRight) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if ((format & DtSingleLine) && (format & DtVCenter)) flags |= Qt::AlignVCenter;
  else if ((format & DtSingleLine) && (format & DtBottom)) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (format & DtSingleLine) flags |= Qt::TextSingleLine;
  else if (format & DtWordBreak) flags |= Qt::TextWordWrap;
  if (format & DtExpandTabs) flags |= Qt::TextExpandTabs;
  if (format & DtNoClip) flags |= Qt::TextDontClip;
  if (!(format & DtNoPrefix)) flags |= Qt::TextShowMnemonic;
  return flags;
}

// Rect's right and bottom are exclusive, so {10, 20, 30, 50} becomes a QRect at (10, 20) of size
// 20 by 30.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// "&&" stands for "&"; any other "&" only marks the next character.
QString WithoutPrefixes(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&Save && Quit" becomes "Save & Quit"; a lone "&" at the very end is kept, because there is
    // no following character to skip to.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

// A word-broken text is laid out in lines one character cell apart (the pixel
// size: 12 pixels at 9 points), not at the face's own line spacing, because
// the window layouts stack lines in labels by the cell height. Returns the
// height of the lines and the width of the widest.
QSize LayOutLines(QTextLayout& layout, const QFont& font, int width, uint32_t format) {
  QTextOption option;
  // A word wider than the line is broken inside the word instead of running past the rectangle.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setAlignment(format & DtCenter ? Qt::AlignHCenter : format & DtRight ? Qt::AlignRight : Qt::AlignLeft);
  // Tab stops fall every eight space widths.
  if (format & DtExpandTabs) option.setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
  layout.setFont(font);
  layout.setTextOption(option);
  QFontMetricsF metrics(font);
  const int cell = CellHeight(font);
  // The baseline divides the cell as the face's ascent and descent divide its
  // height; a line whose glyphs rise higher than that is moved down rather
  // than drawn above the rectangle's top, so a caption taller than its label
  // loses its bottom, never its top.
  const double baseline = std::round(cell * metrics.ascent() / (metrics.ascent() + metrics.descent()));
  int top = 0;
  double widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width is held to at least 1, so a zero or negative rectangle width still gives
    // QTextLayout a positive line width.
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, top + std::max(0.0, baseline - line.ascent())));
    widest = std::max(widest, line.naturalTextWidth());
    // Lines advance by the cell height, not by the line's own height.
    top += cell;
  }
  layout.endLayout();
  // The height is the number of lines times the cell, e.g. 3 lines of 12 pixels give 36; the
  // widest line's width is rounded up.
  return QSize(static_cast<int>(std::ceil(widest)), top);
}

}  // namespace

// Every lookup of the listed Windows faces by name resolves to the CJK face, and the application
// default becomes that face at 12 pixels (9 * 96 / 72).
void SetUpFonts() {
  QString family = CjkFamily();
  const QStringList faces = {QString::fromUtf8(u8"宋体"), QString::fromUtf8(u8"新宋体"), QStringLiteral("SimSun"),
                             QStringLiteral("NSimSun"), QStringLiteral("MS Shell Dlg"),
                             QStringLiteral("MS Shell Dlg 2")};
  for (const QString& face : faces) QFont::insertSubstitution(face, family);
  QFont font(family);
  font.setPixelSize(PixelsForPoints(9));
  QApplication::setFont(font);
}

int CellHeight(const QFont& font) {
  // ToQFont and SetUpFonts set pixel sizes; a font sized in points reports a pixel size of -1, so
  // the face's metric height, rounded, is used instead.
  return font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(QFontMetricsF(font).height()));
}

QFont ToQFont(const Font& font) {
  QString face = ToQ(font.face);
  QFont q(IsStandInFace(face) ? CjkFamily() : face);
  // A point size of 0 or below means 9 points; 12 points become round(12 * 96 / 72) = 16 pixels.
  q.setPixelSize(PixelsForPoints(font.pointSize > 0 ? font.pointSize : 9));
  // Weight has only two steps: 600 and above is bold, so 400 is normal and 700 is bold.
  q.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strikeOut);
  return q;
}

QColor ToQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

// Paints one registered-class window: the frame is drawn in widget coordinates, then the painter
// is shifted by the frame width and clipped so that the client area starts at (0, 0).
void PaintRegistered(Window& window, QPainter& painter, const QRect& dirty) {
  Hwnd hwnd = window.handle;
  int frame = FrameWidth(window);
  if (frame > 0) DrawFrame(window, painter);
  Rect client;
  GetClientRect(hwnd, &client);
  painter.translate(frame, frame);
  painter.setClipRect(QRect(0, 0, client.Width(), client.Height()));
  // With a frame of 2, a dirty rectangle at (5, 5) of size 10 by 10 becomes the invalid rectangle
  // {3, 3, 13, 13}.
  QRect area = dirty.translated(-frame, -frame).intersected(QRect(0, 0, client.Width(), client.Height()));
  PaintContext context;
  context.painter = &painter;
  context.hwnd = hwnd;
  context.invalid = Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  // The context lives in this stack frame; it is pushed before either message is sent so that
  // BeginPaint in the handlers finds it, and popped before returning.
  painting.push_back(&context);
  SendMessage(hwnd, WmEraseBkgnd, reinterpret_cast<uintptr_t>(&context), 0);
  // The erase handler may destroy the window, so WmPaint is sent only while the handle still
  // resolves.
  if (Find(hwnd)) SendMessage(hwnd, WmPaint, 0, 0);
  painting.pop_back();
}

}  // namespace ui

using namespace ui;

PaintContext* BeginPaint(Hwnd hwnd, Rect* invalid) {
  // Does not start painting: it returns the context PaintRegistered put in place, or null outside
  // that; invalid is left untouched when there is none.
  PaintContext* context = Active(hwnd);
  if (context && invalid) *invalid = context->invalid;
  return context;
}

// There is nothing to release here, because PaintRegistered pops the context itself.
void EndPaint(Hwnd, PaintContext*) {}

void InvalidateRect(Hwnd hwnd, const Rect* rect) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return;
  // A null rect schedules the whole widget; otherwise the rectangle is moved from client to widget
  // coordinates. This only schedules a repaint and does not paint.
  if (!rect) {
    window->widget->update();
    return;
  }
  QPoint origin = ClientOrigin(*window);
  window->widget->update(ToQRect(*rect).translated(origin));
}

void UpdateWindow(Hwnd hwnd) {
  Window* window = Find(hwnd);
  // Repaints at once instead of scheduling; hidden windows and unknown handles are skipped.
  if (!window || !window->widget || !window->widget->isVisible()) return;
  window->widget->repaint();
}

void PostRepaint(Hwnd hwnd) {
  QCoreApplication* app = QCoreApplication::instance();
  // The handle is checked now and looked up again when the queued call runs, because the window
  // may be destroyed in between.
  if (!app || !Alive(hwnd)) return;
  // The call is queued to the application object, which lives on the
  // user-interface thread; the window is looked up again there.
  QMetaObject::invokeMethod(
      app,
      [hwnd]() {
        Window* window = Find(hwnd);
        if (window && window->widget) window->widget->update();
      },
      Qt::QueuedConnection);
}

std::unique_ptr<Bitmap> GrabClientArea(Hwnd hwnd) {
  Window* window = Find(hwnd);
  // Returns null for unknown or hidden windows and for an empty client area; only the client part,
  // without the frame, is rendered into the image.
  if (!window || !window->widget || !window->widget->isVisible()) return nullptr;
  Rect client;
  GetClientRect(hwnd, &client);
  if (client.Width() <= 0 || client.Height() <= 0) return nullptr;
  QPoint origin = ClientOrigin(*window);
  QImage image = window->widget->grab(QRect(origin, QSize(client.Width(), client.Height()))).toImage();
  return BitmapAccess::Wrap(std::move(image));
}

// 宋体 at 9 points, which ToQFont turns into the CJK face at 12 pixels.
Font DefaultFont() {
  Font font;
  font.face = "宋体";
  font.pointSize = 9;
  return font;
}

void SetWindowFont(Hwnd hwnd, const Font& font) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return;
  window->widget->setFont(ToQFont(font));
}

void SetWindowColors(Hwnd hwnd, ColorRef text, ColorRef background) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return;
  QPalette palette = window->widget->palette();
  // NoBackground as either argument leaves that part of the palette unchanged; the text colour is
  // set only for the active and inactive groups, so disabled text keeps its own colour.
  if (text != NoBackground) {
    QColor c = ToQColor(text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(QPalette::Active, role, c);
      palette.setColor(QPalette::Inactive, role, c);
    }
  }
  if (background != NoBackground) {
    QColor c = ToQColor(background);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, c);
    // For buttons and status bars, the background colour is only painted once autoFillBackground
    // is turned on.
    if (window->windowClass.kind == Kind::Button || window->windowClass.kind == Kind::StatusBar) {
      window->widget->setAutoFillBackground(true);
    }
  }
  window->widget->setPalette(palette);
}

ColorRef GetSysColor(int index) {
  switch (index) {
    case ColorWindow: return MakeColorRef(255, 255, 255);
    case ColorWindowText: return MakeColorRef(0, 0, 0);
    case ColorBtnFace: return MakeColorRef(240, 240, 240);
    case ColorGrayText: return MakeColorRef(109, 109, 109);
    case ColorBtnText: return MakeColorRef(0, 0, 0);
    // Any index not listed reads as black.
    default: return MakeColorRef(0, 0, 0);
  }
}

void FillRect(PaintContext* context, const Rect& rect, ColorRef color) {
  // Each drawing call does nothing when given a null context or one without a painter, as when
  // called outside a paint.
  if (!context || !context->painter) return;
  context->painter->fillRect(ToQRect(rect), ToQColor(color));
}

void FrameRect(PaintContext* context, const Rect& rect, ColorRef color) {
  if (!context || !context->painter || rect.Width() <= 0 || rect.Height() <= 0) return;
  QPainter& p = *context->painter;
  p.save();
  p.setPen(ToQColor(color));
  p.setBrush(Qt::NoBrush);
  // Empty or inverted rectangles are skipped; Qt's one-pixel outline covers one pixel more than
  // the size it is given, so {0, 0, 10, 10} outlines pixels 0 to 9.
  p.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
  p.restore();
}

void DrawLine(PaintContext* context, Point from, Point to, ColorRef color) {
  if (!context || !context->painter) return;
  // Saving and restoring keeps the pen from carrying over into the next drawing call.
  context->painter->save();
  context->painter->setPen(ToQColor(color));
  context->painter->drawLine(from.x, from.y, to.x, to.y);
  context->painter->restore();
}

int32_t DrawText(PaintContext* context, const char* text, Rect* rect, uint32_t format, const Font& font,
                 ColorRef color) {
  // The result is a height in pixels; it is 0 for a null rect, or when drawing with no context.
  if (!rect) return 0;
  QString s = ToQ(text);
  // Tabs are already replaced by eight spaces before any of the three paths below runs.
  if (format & DtExpandTabs) s.replace(QLatin1Char('\t'), QLatin1String("        "));
  QFont qfont = ToQFont(font);
  QFontMetrics metrics(qfont);
  int flags = QtAlignment(format);
  QRect area = ToQRect(*rect);
  // The angle is in tenths of a degree, and any multiple of 3600 counts as upright, so 3600 takes
  // this path and 900 does not.
  if ((format & DtWordBreak) && !(format & DtSingleLine) && font.angle % 3600 == 0) {
    // Prefixes are stripped by hand because QTextLayout does not interpret "&".
    QTextLayout layout(format & DtNoPrefix ? s : WithoutPrefixes(s));
    QSize size = LayOutLines(layout, qfont, area.width(), format);
    if (format & DtCalcRect) {
      // Only right and bottom change: two lines whose widest is 50 pixels, starting at {10, 10},
      // give right 60 and bottom 34.
      rect->right = rect->left + size.width();
      rect->bottom = rect->top + size.height();
      return size.height();
    }
    if (!context || !context->painter) return 0;
    QPainter& p = *context->painter;
    p.save();
    // Clips to the rectangle unless DtNoClip is set; this clip adds to the client clip that
    // PaintRegistered set.
    if (!(format & DtNoClip)) p.setClipRect(area, Qt::IntersectClip);
    p.setPen(ToQColor(color));
    layout.draw(&p, area.topLeft());
    p.restore();
    return size.height();
  }
  if (format & DtCalcRect) {
    // A very tall area lets wrapping depend only on the width, and dropping vertical alignment
    // keeps the measured bounds starting at the top.
    QRect bounds = (format & DtWordBreak) && !(format & DtSingleLine)
                       ? metrics.boundingRect(QRect(area.left(), area.top(), std::max(1, area.width()), 100000),
                                              flags & ~(Qt::AlignVCenter | Qt::AlignBottom), s)
                       : QRect(area.topLeft(), metrics.size(flags, s));
    rect->right = rect->left + bounds.width();
    rect->bottom = rect->top + bounds.height();
    return bounds.height();
  }
  if (!context || !context->painter) return 0;
  // An end ellipsis is applied only to single-line text.
  if ((format & DtEndEllipsis) && (format & DtSingleLine)) s = metrics.elidedText(s, Qt::ElideRight, area.width());
  QPainter& p = *context->painter;
  p.save();
  p.setFont(qfont);
  p.setPen(ToQColor(color));
  QRect drawn;
  // The text turns about the rectangle's top-left corner and is never clipped; an angle of 900
  // rotates the painter by -90 degrees.
  if (font.angle % 3600 != 0) {
    p.translate(area.topLeft());
    p.rotate(-font.angle / 10.0);
    p.drawText(QRect(QPoint(0, 0), area.size()), flags | Qt::TextDontClip, s, &drawn);
  } else {
    p.drawText(area, flags, s, &drawn);
  }
  p.restore();
  return drawn.height();
}

Size MeasureText(const char* text, const Font& font) {
  EnsureRuntime();
  QFontMetrics metrics(ToQFont(font));
  // Measures a single line only, so any newlines in the text do not add lines.
  QSize size = metrics.size(Qt::TextSingleLine, ToQ(text));
  return Size{size.width(), size.height()};
}

void DrawBitmap(PaintContext* context, const Bitmap& bitmap, const Rect& destination, const Rect& source,
                StretchMode mode) {
  if (!context || !context->painter) return;
  QPainter& p = *context->painter;
  p.save();
  // Halftone turns on smooth scaling; every other mode scales by nearest pixel. The source part of
  // the bitmap is stretched to fill the destination.
  p.setRenderHint(QPainter::SmoothPixmapTransform, mode == StretchMode::Halftone);
  p.drawImage(ToQRect(destination), BitmapAccess::Image(bitmap), ToQRect(source));
  p.restore();
}

}  // namespace platform
