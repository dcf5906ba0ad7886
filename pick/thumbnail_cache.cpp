// The shared thumbnail cache: reading, checking, making and writing thumbnails.
#include "pick/thumbnail_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

#include "pick/picture_image.h"

namespace pick {
namespace {

// PNG text keys the cache layout reads to tell which file, and which modification time, a
// thumbnail was made from.
constexpr const char* UriKey = "Thumb::URI";
constexpr const char* MTimeKey = "Thumb::MTime";

// The name is the 32 hex digits of the MD5 of the encoded URI, not of the path, plus ".png".
QString HashName(const QByteArray& uri) {
  return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
}

// Any size other than Large goes to "normal".
QString SizeFolder(ThumbnailSize size) { return size == ThumbnailSize::Large ? "large" : "normal"; }

// A cache file is fresh when it names this file and this modification time.
bool Fresh(const QImage& image, const QByteArray& uri, const QString& mtime) {
  // A null image, from a missing or unreadable cache file, is never fresh; both stamps must match
  // exactly.
  return !image.isNull() && image.text(UriKey).toUtf8() == uri && image.text(MTimeKey) == mtime;
}

QImage ReadCacheFile(const QString& path) {
  QImageReader reader(path, "png");
  QImage image;
  // A missing file or bytes that are not PNG give a null image, which Fresh rejects.
  if (!reader.read(&image)) return QImage();
  return image;
}

// Written beside its final name and renamed into place, so another program
// never reads half a thumbnail; only the user may read the cache.
bool WriteCacheFile(const QString& path, const QImage& image) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  // The folder is set to owner-only access on every write, even when it already existed.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    // Dropping the temporary file leaves any earlier cache file in place.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void Stamp(QImage* image, const QByteArray& uri, const QString& mtime) {
  image->setText(UriKey, QString::fromUtf8(uri));
  image->setText(MTimeKey, mtime);
  image->setText("Software", "Tavric");
}

}  // namespace

ThumbnailCache::ThumbnailCache(QString root) : root_(std::move(root)) {}

QString ThumbnailCache::DefaultRoot() {
  const QByteArray cache = qgetenv("XDG_CACHE_HOME");
  // Only an absolute XDG_CACHE_HOME is used.
  if (cache.startsWith('/')) return QString::fromLocal8Bit(cache) + "/thumbnails";
  return QDir::homePath() + "/.cache/thumbnails";
}

QByteArray ThumbnailCache::FileUri(const QString& path) { return QUrl::fromLocalFile(path).toEncoded(); }

QString ThumbnailCache::ThumbnailPath(const QString& path, ThumbnailSize size) const {
  return root_ + "/" + SizeFolder(size) + "/" + HashName(FileUri(path));
}

QString ThumbnailCache::FailurePath(const QString& path) const {
  return root_ + "/fail/tavric/" + HashName(FileUri(path));
}

Thumbnail ThumbnailCache::Get(const QString& path, ThumbnailSize size) const {
  const QFileInfo info(path);
  if (!info.isFile()) return {ThumbnailStatus::Missing, QImage()};
  const QByteArray uri = FileUri(path);
  // Whole seconds in decimal, e.g. "1700000000", the same text Stamp writes and Fresh compares.
  const QString mtime = QString::number(info.lastModified().toSecsSinceEpoch());

  const QString cachePath = ThumbnailPath(path, size);
  QImage cached = ReadCacheFile(cachePath);
  // The thumbnail is checked before the failure entry, so a fresh thumbnail wins even if an old
  // failure entry remains.
  if (Fresh(cached, uri, mtime)) return {ThumbnailStatus::Cached, cached};
  if (Fresh(ReadCacheFile(FailurePath(path)), uri, mtime)) return {ThumbnailStatus::Failed, QImage()};

  QFile file(path);
  QImage image;
  // A file that cannot be opened leaves the image null and is recorded as a failure like bytes
  // that do not decode.
  if (file.open(QIODevice::ReadOnly)) image = DecodeToImage(file.readAll());
  if (image.isNull()) {
    // A 1x1 transparent image whose only use is to carry the URI and modification time stamps.
    QImage failure(1, 1, QImage::Format_ARGB32);
    failure.fill(Qt::transparent);
    Stamp(&failure, uri, mtime);
    // The caller gets Failed whether or not the entry could be written.
    WriteCacheFile(FailurePath(path), failure);
    return {ThumbnailStatus::Failed, QImage()};
  }
  // The enum value is the side in pixels, 128 or 256; a 300x150 picture at Normal becomes 128x64,
  // while a 10x6 one is kept as it is.
  const int side = static_cast<int>(size);
  if (image.width() > side || image.height() > side) {
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  Stamp(&image, uri, mtime);
  // The file's size in bytes, beside the two stamps Fresh checks.
  image.setText("Thumb::Size", QString::number(info.size()));
  // Made is returned even when the cache file cannot be written.
  WriteCacheFile(cachePath, image);
  return {ThumbnailStatus::Made, image};
}

}  // namespace pick
