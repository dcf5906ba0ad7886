// The desktop's shared thumbnail cache (the freedesktop.org layout): PNG files
// named by the MD5 of the picture's file URI under normal/ (128 pixels) and
// large/ (256 pixels), each carrying the URI and the file's modification time,
// and the pictures that failed under fail/tavric/. File managers and the
// picker share them. Safe to use from several threads at once.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pick {

enum class ThumbnailSize { Normal = 128, Large = 256 };

enum class ThumbnailStatus {
  Made,     // decoded now and written to the cache
  Cached,   // read from the cache, still fresh
  Failed,   // the picture does not decode (a fail/ entry records it)
  Missing,  // no such file
};

struct Thumbnail {
  ThumbnailStatus status = ThumbnailStatus::Missing;
  QImage image;  // null unless Made or Cached
};

class ThumbnailCache {
 public:
  // `root` holds normal/, large/ and fail/: $XDG_CACHE_HOME/thumbnails, else
  // ~/.cache/thumbnails (DefaultRoot).
  explicit ThumbnailCache(QString root);
  static QString DefaultRoot();

  // The thumbnail of the picture file at the absolute `path`: the cached one
  // when its URI and modification time match the file, else made with the
  // project's decoders (never larger than the picture) and written to the cache.
  // A picture that failed before and has not changed since is not decoded again.
  Thumbnail Get(const QString& path, ThumbnailSize size) const;

  // Where the thumbnail or the failure entry of `path` is kept.
  QString ThumbnailPath(const QString& path, ThumbnailSize size) const;
  QString FailurePath(const QString& path) const;

  // The file URI the cache names a picture by (percent-encoded, "file://").
  static QByteArray FileUri(const QString& path);

 private:
  QString root_;
};

}  // namespace pick
