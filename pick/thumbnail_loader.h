// Thumbnails for the grid, made on worker threads: the grid asks for a tile's
// thumbnail when it paints the tile and never waits; the newest request runs
// first, so the tiles on screen come before those scrolled past.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "pick/thumbnail_cache.h"

namespace pick {

enum class TileState { Pending, Ready, Failed, Missing };

struct Tile {
  TileState state = TileState::Pending;
  QImage image;  // Ready: the thumbnail shrunk to the tile's picture size
};

class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  // Thumbnails are kept at most `side` x `side` device pixels (the tile's
  // picture area times the screen's pixels per point).
  ThumbnailLoader(ThumbnailCache cache, int side, QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  // The tile of the picture file at `path`; a Pending tile starts its thumbnail
  // on a worker (once) and Loaded(path) follows when it is there.
  Tile Get(const QString& path);
  // Forgets the tiles that failed or whose file was missing, so they are tried
  // again (the catalogue changed).
  void RetryProblems();
  // Waits until every started thumbnail is done (for tests and benchmarks).
  void WaitForDone();
  int Side() const { return side_; }

 signals:
  void Loaded(const QString& path);

 private:
  void Finish(const QString& path, Tile tile);

  ThumbnailCache cache_;
  int side_;
  qreal ratio_;  // the screen's device pixels per point, which the tiles carry
  QThreadPool pool_;
  QHash<QString, Tile> tiles_;
  int priority_ = 0;
};

}  // namespace pick
