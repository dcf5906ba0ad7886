// Owner drawing: paint contexts, fonts, colours, text and bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/ui/ui_messages.h"

namespace platform {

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
// Asks the user-interface thread to repaint the whole window when its events
// next run; safe from any thread. This is how a worker thread shows what it
// drew into its own bitmap: it never paints a window itself. Nothing happens
// when the window is gone by then.
void PostRepaint(Hwnd hwnd);
// The client area as the window paints it now (its procedure's WmEraseBkgnd and
// WmPaint run), at the client size; null for a window that is gone, hidden or
// has no client area. User-interface thread only.
std::unique_ptr<Bitmap> GrabClientArea(Hwnd hwnd);

// A font as the windows describe it. An empty face or "宋体" (in GBK) maps to
// the CJK face of the desktop: WenQuanYi Zen Hei Mono when it is installed,
// whose Chinese characters are twice as wide as its Latin ones (12 and 6
// pixels at 9 points), as the window layouts expect.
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

}  // namespace platform
