// The running picker: the catalogue it shows (loaded, searched and reloaded
// when it changes on disk), the popup, the copy to the clipboard, the recent
// copies, the global key, the local socket and the tray icon.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "catalogue/pinyin/pinyin_search.h"
#include "pick/pick_model.h"
#include "pick/pick_popup.h"
#include "pick/recent_copies.h"
#include "pick/thumbnail_loader.h"

class QSystemTrayIcon;

namespace pick {

struct PickOptions {
  QString folder;         // the catalogue folder, UTF-8
  std::string password;   // GBK
  QString thumbnailRoot;  // the thumbnail cache
  QString recentPath;     // the recent copies file
  int side = 96;          // a tile's picture area, in pixels
};

class PickApp : public QObject {
  Q_OBJECT

 public:
  explicit PickApp(PickOptions options, QObject* parent = nullptr);
  ~PickApp() override;

  // Reads the catalogue again and shows it under the current search. False
  // (and a message in the popup naming data.kdb) when it cannot be read.
  bool Reload();
  // Searches the catalogue (UTF-8 query) and shows the result.
  void Search(const QString& query);
  // Copies the record's picture to the clipboard, notes it as recently copied
  // and hides the popup. False when the picture file cannot be read.
  bool Copy(int record);
  // Answers a request of another start ("toggle", "show", "hide", "quit").
  void Request(const QByteArray& request);
  // Grabs the global key (X11); false, with the reason on stderr, when it cannot be.
  bool GrabKey(uint32_t modifiers, uint32_t virtualKey);
  // Adds the tray icon (show, quit) when the desktop has a tray.
  void AddTrayIcon();

  PickPopup& Popup() { return *popup_; }
  PickModel& Model() { return *model_; }
  ThumbnailLoader& Loader() { return *loader_; }

 private:
  void Watch();

  PickOptions options_;
  std::unique_ptr<ThumbnailLoader> loader_;
  std::unique_ptr<PickModel> model_;
  std::unique_ptr<PickPopup> popup_;
  tavric::pinyin::SearchIndex index_;
  RecentCopies recent_;
  QString query_;
  QFileSystemWatcher watcher_;
  QTimer reloadTimer_;
  QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace pick
