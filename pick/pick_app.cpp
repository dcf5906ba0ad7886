// The running picker: loading, searching, copying and the ways to summon it.
#include "pick/pick_app.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <cstdio>

#include "pick/picture_copy.h"
#include "platform/gbk.h"
#include "platform/global_key.h"

namespace pick {
namespace {

// Changes come in bursts (a record appended, then its fields written; a
// picture copied in); the catalogue is read once the burst is over.
constexpr int ReloadDelayMilliseconds = 250;

// Uses the themed "tavric" icon when the theme has one; otherwise draws a 32 by 32 rounded blue
// square with a bold white T.
QIcon TrayIcon() {
  QIcon icon = QIcon::fromTheme("tavric");
  if (!icon.isNull()) return icon;
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2E, 0x7D, 0xD2));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(2, 2, 28, 28, 6, 6);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(20);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "T");
  return QIcon(pixmap);
}

}  // namespace

// Members are built in declaration order: options_ before loader_, which needs the side scaled to
// device pixels (96 at ratio 2 gives 192); loader_ before model_ and model_ before popup_, which
// take raw pointers to them. Nothing is loaded yet: the caller must call Reload.
PickApp::PickApp(PickOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      loader_(std::make_unique<ThumbnailLoader>(ThumbnailCache(options_.thumbnailRoot),
                                                qRound(options_.side * qApp->devicePixelRatio()))),
      model_(std::make_unique<PickModel>(options_.folder, loader_.get())),
      popup_(std::make_unique<PickPopup>(model_.get(), options_.side)),
      recent_(options_.recentPath) {
  // The recent copies are read before any Reload, which looks up each record's last copy time in
  // them.
  recent_.Load();
  connect(popup_.get(), &PickPopup::QueryChanged, this, &PickApp::Search);
  connect(popup_.get(), &PickPopup::CopyRequested, this, [this](int record) { Copy(record); });
  // Single-shot and restarted by every watcher signal, so a burst of changes less than 250 ms
  // apart brings one Reload, after the last of them.
  reloadTimer_.setSingleShot(true);
  reloadTimer_.setInterval(ReloadDelayMilliseconds);
  connect(&reloadTimer_, &QTimer::timeout, this, [this] { Reload(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { reloadTimer_.start(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { reloadTimer_.start(); });
}

// The grab's callback captures this, so the key is released before the popup it toggles goes away.
PickApp::~PickApp() { platform::ReleaseGlobalKey(); }

bool PickApp::Reload() {
  // The folder option is UTF-8 but LoadCatalogue takes GBK. Watch runs before the result is
  // checked, so an existing folder is watched even when data.kdb is not there yet, and its
  // creation brings a reload.
  const CatalogueLoad load = LoadCatalogue(platform::Utf8ToGbk(options_.folder.toStdString()), options_.password);
  Watch();
  // On failure the records and the index are emptied, so nothing from an earlier load stays on
  // show beside the message.
  if (load.code != 0) {
    const QString message = QString::fromStdString(load.error);
    std::fprintf(stderr, "tavric-pick: %s\n", load.error.c_str());
    model_->SetRecords({});
    index_.Clear();
    popup_->ShowMessage(QString::fromUtf8(u8"图片目录无法打开：\n") + message);
    return false;
  }
  popup_->ShowMessage(QString());
  index_.Clear();
  index_.Reserve(load.records.size());
  // An index number is the record's place in load.records, the same number the model, Copy and the
  // popup use; a stamp of 0 or less means the file was never copied and leaves the record unranked
  // by recency.
  for (size_t i = 0; i < load.records.size(); ++i) {
    const PickRecord& record = load.records[i];
    const int number = static_cast<int>(i);
    index_.Add(number, record.description, record.common);
    const int64_t stamp = recent_.StampOf(QString::fromStdString(platform::GbkToUtf8(record.fileName)));
    if (stamp > 0) index_.SetLastCopied(number, stamp);
  }
  loader_->RetryProblems();
  model_->SetRecords(load.records);
  // Reapplies the last query, so the grid keeps the user's search across a reload.
  Search(query_);
  return true;
}

void PickApp::Search(const QString& query) {
  query_ = query;
  // The index holds GBK descriptions, so the query is converted before searching.
  const std::string gbk = platform::Utf8ToGbk(query.toStdString());
  model_->SetOrder(index_.Search(gbk));
}

bool PickApp::Copy(int record) {
  // `record` is an index into the model's records, not a grid row.
  if (record < 0 || record >= static_cast<int>(model_->Records().size())) return false;
  std::unique_ptr<QMimeData> data = PictureMimeData(model_->PathOf(record));
  if (!data) {
    std::fprintf(stderr, "tavric-pick: cannot read %s\n", model_->PathOf(record).toLocal8Bit().constData());
    return false;
  }
  // The clipboard takes ownership of the released data.
  QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
  const int64_t stamp = QDateTime::currentMSecsSinceEpoch();
  const std::string& fileName = model_->Records()[static_cast<size_t>(record)].fileName;
  // A failed write of the recent file is only reported: the copy itself has succeeded.
  if (!recent_.Add(QString::fromStdString(platform::GbkToUtf8(fileName)), stamp)) {
    std::fprintf(stderr, "tavric-pick: cannot write %s\n", options_.recentPath.toLocal8Bit().constData());
  }
  // The new stamp, then the search again, moves the copied record up among the recent ones before
  // the popup is next shown.
  index_.SetLastCopied(record, stamp);
  popup_->Dismiss();
  Search(query_);
  return true;
}

// Any other request is ignored.
void PickApp::Request(const QByteArray& request) {
  if (request == "toggle") {
    popup_->Toggle(0);
  } else if (request == "show") {
    popup_->Summon(0);
  } else if (request == "hide") {
    popup_->Dismiss();
  } else if (request == "quit") {
    QApplication::quit();
  }
}

// The key event's timestamp is passed to Toggle; the other callers pass 0.
bool PickApp::GrabKey(uint32_t modifiers, uint32_t virtualKey) {
  return platform::GrabGlobalKey(modifiers, virtualKey, [this](uint32_t timestamp) { popup_->Toggle(timestamp); });
}

void PickApp::AddTrayIcon() {
  // A second call, or a desktop without a tray, does nothing.
  if (tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = new QSystemTrayIcon(TrayIcon(), this);
  tray_->setToolTip("Tavric Pick");
  // Parented to the popup, so the menu is deleted with it.
  auto* menu = new QMenu(popup_.get());
  menu->addAction(QString::fromUtf8(u8"显示"), this, [this] { popup_->Summon(0); });
  menu->addAction(QString::fromUtf8(u8"退出"), this, [] { QApplication::quit(); });
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click toggles; the context menu is opened by the tray itself.
    if (reason == QSystemTrayIcon::Trigger) popup_->Toggle(0);
  });
  tray_->show();
}

void PickApp::Watch() {
  // A file replaced by another (written aside and renamed) leaves the watch
  // list, and a missing one cannot be watched yet: both are added again.
  const QStringList wanted = {options_.folder, options_.folder + "/data.kdb", options_.folder + "/data"};
  // Paths still in either list are skipped, so a path is never added twice.
  const QStringList watched = watcher_.files() + watcher_.directories();
  for (const QString& path : wanted) {
    if (!watched.contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
  }
}

}  // namespace pick
