// Mouse pointers: the standard ones and those made from cursor files.
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/icon.h"
#include "platform/little_endian.h"
#include "platform/ui/ui_cursor.h"
#include "platform/ui/ui_internal.h"

namespace platform {
namespace ui {
namespace {

// Custom handles count up from here, above every standard id (32512 to 32651). A handle can
// therefore be looked up in the custom map first and in the standard shapes after, and the two
// sets never collide.
constexpr uint32_t FirstCustomCursor = 0x00020000;

// custom maps each live handle to its QCursor. next is the handle the next file cursor gets; it
// only grows, so a destroyed handle is never given out again.
struct Cursors {
  std::map<uint32_t, QCursor> custom;
  uint32_t next = FirstCustomCursor;
};

Cursors& TheCursors() {
  // The registry is made on first use and never deleted, so it is never destroyed while code may
  // still call in.
  static Cursors* cursors = new Cursors;
  return *cursors;
}

// Standard ids only. Custom handles, 0 and unknown ids give false and leave shape untouched.
bool StandardShape(uint32_t id, Qt::CursorShape* shape) {
  switch (id) {
    case IdcArrow: *shape = Qt::ArrowCursor; return true;
    case IdcIBeam: *shape = Qt::IBeamCursor; return true;
    case IdcWait: *shape = Qt::WaitCursor; return true;
    case IdcCross: *shape = Qt::CrossCursor; return true;
    case IdcUpArrow: *shape = Qt::UpArrowCursor; return true;
    case IdcSizeNwse: *shape = Qt::SizeFDiagCursor; return true;
    case IdcSizeNesw: *shape = Qt::SizeBDiagCursor; return true;
    case IdcSizeWe: *shape = Qt::SizeHorCursor; return true;
    case IdcSizeNs: *shape = Qt::SizeVerCursor; return true;
    case IdcSizeAll: *shape = Qt::SizeAllCursor; return true;
    case IdcNo: *shape = Qt::ForbiddenCursor; return true;
    case IdcHand: *shape = Qt::PointingHandCursor; return true;
    case IdcAppStarting: *shape = Qt::BusyCursor; return true;
    case IdcHelp: *shape = Qt::WhatsThisCursor; return true;
    default: return false;
  }
}

// The icon drawn over black and over white gives back its colours and its
// transparency: where the two differ, the background shows through.
QImage ImageOf(const Icon& icon) {
  int w = icon.Width();
  int h = icon.Height();
  std::unique_ptr<Bitmap> black = Bitmap::Create(w, h, MakeColorRef(0, 0, 0));
  std::unique_ptr<Bitmap> white = Bitmap::Create(w, h, MakeColorRef(255, 255, 255));
  if (!black || !white) return QImage();
  DrawIcon(*black, icon, 0, 0, w, h);
  DrawIcon(*white, icon, 0, 0, w, h);
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    const Pixel* b = black->Row(y);
    const Pixel* wh = white->Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int channels[3];
      int difference = 0;
      for (int c = 0; c < 3; ++c) {
        // Channel c is byte c of the pixel counting from the low end. Below, channels[2] becomes
        // Qt's red and channels[0] its blue.
        int vb = static_cast<int>((b[x] >> (8 * c)) & 0xFF);
        int vw = static_cast<int>((wh[x] >> (8 * c)) & 0xFF);
        // Blended pixels differ equally in every channel; a masked pixel that
        // inverts the screen differs fully in some channel and is left out.
        difference = std::max(difference, std::abs(vw - vb));
        channels[c] = vb;
      }
      // Example: a pixel half blended shows a gap of 127 between white and black in every channel,
      // giving alpha 128.
      int alpha = 255 - difference;
      // The colour is recovered from the black drawing, which shows colour*alpha/255. Example: vb
      // 64, alpha 128 gives 64*255/128 = 127. Alpha 0 gives 0, which avoids dividing by zero, and
      // min clamps to 255.
      auto un = [&](int v) { return alpha == 0 ? 0 : std::min(255, v * 255 / alpha); };
      out[x] = qRgba(un(channels[2]), un(channels[1]), un(channels[0]), alpha);
    }
  }
  return image;
}

}  // namespace
}  // namespace ui

using namespace ui;

uint32_t LoadCursor(uint32_t standardId) {
  Qt::CursorShape shape;
  // Standard ids serve as their own handles. shape is only used for the test.
  return StandardShape(standardId, &shape) ? standardId : 0;
}

uint32_t CreateCursorFromFile(const uint8_t* data, size_t length) {
  // Icon directory: reserved (2), type (2: 1 icon, 2 cursor), count (2), then
  // 16-byte entries: width, height, colours, reserved, hot x / planes (2),
  // hot y / bit count (2), size (4), offset (4).
  if (!data || length < 22 || ReadU16(data) != 0) return 0;
  uint16_t type = ReadU16(data + 2);
  if ((type != 1 && type != 2) || ReadU16(data + 4) == 0) return 0;
  // Only the first directory entry is read, however many the count gives.
  const uint8_t* entry = data + 6;
  uint32_t size = ReadU32(entry + 8);
  uint32_t offset = ReadU32(entry + 12);
  // Written as a subtraction so offset + size cannot wrap. offset <= length is checked first so
  // that length - offset stays non-negative.
  if (offset > length || size > length - offset) return 0;
  std::unique_ptr<Icon> icon = Icon::FromResource(data + offset, size, 0, 0);
  if (!icon) return 0;
  EnsureRuntime();
  QImage image = ImageOf(*icon);
  if (image.isNull()) return 0;
  // In an icon file these fields hold planes and bit count, so the centre is used instead: a 32x32
  // icon gets (16, 16).
  int hotX = type == 2 ? ReadU16(entry + 4) : icon->Width() / 2;
  int hotY = type == 2 ? ReadU16(entry + 6) : icon->Height() / 2;
  Cursors& cursors = TheCursors();
  uint32_t handle = cursors.next++;
  cursors.custom[handle] = QCursor(QPixmap::fromImage(image), hotX, hotY);
  return handle;
}

// Erasing a standard id or an unknown handle does nothing.
void DestroyCursor(uint32_t cursor) { TheCursors().custom.erase(cursor); }

void SetWindowCursor(Hwnd hwnd, uint32_t cursor) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return;
  // The window's own value is recorded even when it names no cursor.
  window->cursor = cursor;
  // Lookup order: window cursor, or the class cursor when it is 0; a custom handle; then a
  // standard shape. A destroyed handle falls through. Registered-class windows then get the arrow,
  // and other widgets return to Qt's default.
  uint32_t effective = cursor ? cursor : window->windowClass.cursor;
  Qt::CursorShape shape;
  auto custom = TheCursors().custom.find(effective);
  if (custom != TheCursors().custom.end()) {
    window->widget->setCursor(custom->second);
  } else if (StandardShape(effective, &shape)) {
    window->widget->setCursor(QCursor(shape));
  } else if (window->windowClass.kind == Kind::Custom) {
    window->widget->setCursor(QCursor(Qt::ArrowCursor));
  } else {
    window->widget->unsetCursor();
  }
}

}  // namespace platform
