// Running thumbnail work on the thread pool and taking the results back on
// the user-interface thread.
#include "pick/thumbnail_loader.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <algorithm>

namespace pick {

ThumbnailLoader::ThumbnailLoader(ThumbnailCache cache, int side, QObject* parent)
    : QObject(parent),
      cache_(std::move(cache)),
      side_(side),
      ratio_(qApp ? qApp->devicePixelRatio() : 1.0) {
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader() {
  pool_.clear();
  pool_.waitForDone();
}

Tile ThumbnailLoader::Get(const QString& path) {
  auto it = tiles_.find(path);
  if (it != tiles_.end()) return it.value();
  tiles_.insert(path, Tile{});
  const ThumbnailCache cache = cache_;
  const int side = side_;
  const qreal ratio = ratio_;
  // A priority that grows with every request puts the latest first.
  pool_.start(
      [this, cache, side, ratio, path] {
        // A screen of more than one pixel per point shows tiles from the large thumbnails.
        const Thumbnail thumbnail =
            cache.Get(path, side > static_cast<int>(ThumbnailSize::Normal) ? ThumbnailSize::Large : ThumbnailSize::Normal);
        Tile tile;
        switch (thumbnail.status) {
          case ThumbnailStatus::Made:
          case ThumbnailStatus::Cached:
            tile.state = TileState::Ready;
            tile.image = thumbnail.image.width() > side || thumbnail.image.height() > side
                             ? thumbnail.image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : thumbnail.image;
            tile.image = tile.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            tile.image.setDevicePixelRatio(ratio);
            break;
          case ThumbnailStatus::Failed: tile.state = TileState::Failed; break;
          case ThumbnailStatus::Missing: tile.state = TileState::Missing; break;
        }
        // The destructor waits for the workers, and a posted call dies with its receiver.
        QMetaObject::invokeMethod(this, [this, path, tile] { Finish(path, tile); }, Qt::QueuedConnection);
      },
      ++priority_);
  return Tile{};
}

void ThumbnailLoader::Finish(const QString& path, Tile tile) {
  auto it = tiles_.find(path);
  if (it == tiles_.end()) return;
  it.value() = std::move(tile);
  emit Loaded(path);
}

void ThumbnailLoader::RetryProblems() {
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (it.value().state == TileState::Failed || it.value().state == TileState::Missing) {
      it = tiles_.erase(it);
    } else {
      ++it;
    }
  }
}

void ThumbnailLoader::WaitForDone() { pool_.waitForDone(); }

}  // namespace pick
