// Offering a picture file on the clipboard and by a drag: the messages of the
// offering windows are watched as they are dispatched.
#include "platform/ui/ui_file_offer.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QUrl>

#include <map>

#include "platform/file.h"
#include "platform/ui/ui_internal.h"

namespace platform {
namespace {

// Per-window state: the callback that fills the offer, plus whether the left button is down and
// where it went down. That point is kept so a drag starts only after the pointer has moved far
// enough from it.
struct Source {
  FileOfferSource offer;
  bool pressed = false;
  QPoint pressedAt;
};

// A function-local static, so the map exists before the first use. It is keyed by window handle;
// SetFileOfferSource adds or replaces an entry and removes it for a null source.
std::map<Hwnd, Source>& Sources() {
  static std::map<Hwnd, Source> sources;
  return sources;
}
FileDragHook dragHook = nullptr;

// Returns a new QMimeData for the clipboard or the drag to take over. The path goes through
// ExistingNativePath and then becomes a file URL, used both as the URL list and in the
// "copy\n<url>" form. The file's own bytes are stored under its type, and the PNG under image/png.
QMimeData* MimeDataOf(const FileOffer& offer) {
  auto* data = new QMimeData;
  const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(ExistingNativePath(offer.path).c_str()));
  data->setUrls({url});
  data->setData("x-special/gnome-copied-files", "copy\n" + url.toEncoded());
  auto bytes = [](const std::vector<uint8_t>& block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
  };
  if (!offer.type.empty()) data->setData(QString::fromStdString(offer.type), bytes(offer.bytes));
  // When the type already is image/png, a second setData would replace the file's own bytes with
  // the frame's PNG, so it is skipped.
  if (!offer.png.empty() && offer.type != "image/png") data->setData("image/png", bytes(offer.png));
  return data;
}

// The low word is x and the high word is y, each read as signed 16 bits so points left of or above
// the client come out negative. For example, 0xFFFF0005 gives (5, -1).
QPoint PointOf(intptr_t lParam) {
  return QPoint(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
}

void StartDrag(Hwnd hwnd, Source& source) {
  // Cleared first, so one press starts at most one drag, even when the offer turns out empty.
  source.pressed = false;
  FileOffer offer;
  if (!source.offer || !source.offer(&offer) || offer.path.empty()) return;
  if (dragHook) {
    dragHook(hwnd, offer);
    return;
  }
  ui::Window* window = ui::Find(hwnd);
  if (!window || !window->widget) return;
  auto* drag = new QDrag(window->widget);
  drag->setMimeData(MimeDataOf(offer));
  // exec runs its own loop until the drop or cancel, and copying is the only action offered.
  drag->exec(Qt::CopyAction);
}

}  // namespace

bool CopyFileOffer(const FileOffer& offer) {
  if (offer.path.empty()) return false;
  ui::EnsureRuntime();
  if (!QGuiApplication::instance()) return false;
  QGuiApplication::clipboard()->setMimeData(MimeDataOf(offer), QClipboard::Clipboard);
  return true;
}

void SetFileOfferSource(Hwnd hwnd, FileOfferSource source) {
  if (!source) {
    Sources().erase(hwnd);
    return;
  }
  // Replacing a source also forgets any press in progress on that window.
  Sources()[hwnd] = Source{std::move(source), false, QPoint()};
}

void SetFileDragHook(FileDragHook hook) { dragHook = hook; }

namespace ui {

// Returns true only for a Ctrl+C it has taken; every other message is left for the window. Windows
// without a source are not touched.
bool ObserveForFileOffer(const Message& message) {
  auto it = Sources().find(message.hwnd);
  if (it == Sources().end()) return false;
  Source& source = it->second;
  switch (message.message) {
    case WmLButtonDown:
      source.pressed = true;
      source.pressedAt = PointOf(message.lParam);
      break;
    case WmLButtonUp:
      source.pressed = false;
      break;
    case WmMouseMove:
      // A move without the button held means the release was missed (for example, outside the
      // window), so the press is dropped. A press at (10,10) followed by a move to (14,13) counts
      // as a distance of 7.
      if (!(message.wParam & MkLButton)) {
        source.pressed = false;
      } else if (source.pressed &&
                 (PointOf(message.lParam) - source.pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        StartDrag(message.hwnd, source);
      }
      break;
    case WmKeyDown:
      // A negative GetKeyState means Ctrl is down at the time of this key.
      if (message.wParam == 'C' && GetKeyState(VkControl) < 0) {
        // The key is the offer's: a control's own copy (a list's row text)
        // would replace it on the clipboard.
        FileOffer offer;
        if (source.offer && source.offer(&offer)) CopyFileOffer(offer);
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace ui
}  // namespace platform
