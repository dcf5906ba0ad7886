// The grid's rows and what each tile shows.
#include "pick/pick_model.h"

#include <QMimeData>

#include "pick/picture_copy.h"
#include "platform/gbk.h"

namespace pick {

PickModel::PickModel(QString folder, ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), folder_(platform::Utf8ToGbk(folder.toStdString())), loader_(loader) {
  // Each thumbnail the loader finishes repaints every visible row that shows that file, through
  // TileLoaded.
  connect(loader_, &ThumbnailLoader::Loaded, this, &PickModel::TileLoaded);
}

// Replaces the whole catalogue; the grid stays empty until SetOrder is called, since the order is
// cleared here.
void PickModel::SetRecords(std::vector<PickRecord> records) {
  beginResetModel();
  records_ = std::move(records);
  paths_.clear();
  paths_.reserve(records_.size());
  recordsOfPath_.clear();
  for (const PickRecord& record : records_) {
    // paths_ is indexed by record number, so paths_[r] is always the file of records_[r].
    paths_.push_back(QString::fromStdString(PictureFilePath(folder_, record.fileName)));
    // A multi-hash because two records may name the same file: one loaded thumbnail must then
    // repaint both rows.
    recordsOfPath_.insert(paths_.back(), static_cast<int>(paths_.size() - 1));
  }
  order_.clear();
  // Every record starts with no row; SetOrder fills in the ones the search keeps.
  rowOfRecord_.assign(records_.size(), -1);
  // Row numbers lose their meaning on a reset, so a playing GIF frame is dropped with them.
  playingRow_ = -1;
  playingFrame_ = QImage();
  endResetModel();
}

void PickModel::SetOrder(std::vector<int> order) {
  beginResetModel();
  order_ = std::move(order);
  rowOfRecord_.assign(records_.size(), -1);
  // Each entry of order must be a record index below records_.size(). Example: with three records,
  // order {2, 0} makes rowOfRecord_ {1, -1, 0}.
  for (size_t row = 0; row < order_.size(); ++row) rowOfRecord_[static_cast<size_t>(order_[row])] = static_cast<int>(row);
  playingRow_ = -1;
  playingFrame_ = QImage();
  endResetModel();
}

QString PickModel::PathOf(int record) const {
  // Any index out of range, such as the -1 RecordAt gives for a missing row, yields an empty
  // string.
  return record >= 0 && record < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(record)] : QString();
}

void PickModel::SetPlayingFrame(int row, QImage frame) {
  const int previous = playingRow_;
  // A null frame stops playback whatever row is passed.
  playingRow_ = frame.isNull() ? -1 : row;
  playingFrame_ = std::move(frame);
  // The row that played before is repainted so it falls back to its thumbnail.
  if (previous >= 0 && previous != playingRow_) emit dataChanged(index(previous), index(previous), {Qt::DecorationRole});
  if (playingRow_ >= 0) emit dataChanged(index(playingRow_), index(playingRow_), {Qt::DecorationRole});
}

int PickModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant PickModel::data(const QModelIndex& index, int role) const {
  // Rows outside the current order give -1 here and so an empty QVariant for every role.
  const int record = RecordAt(index.row());
  if (record < 0) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return QString::fromStdString(platform::GbkToUtf8(records_[static_cast<size_t>(record)].description));
    case Qt::DecorationRole: {
      // The playing GIF frame takes the place of the still thumbnail for its row only.
      if (index.row() == playingRow_) return playingFrame_;
      const Tile tile = loader_->Get(paths_[static_cast<size_t>(record)]);
      // Until the tile is Ready no image is returned, and the delegate draws the placeholder from
      // TileStateRole instead.
      return tile.state == TileState::Ready ? QVariant(tile.image) : QVariant();
    }
    case TileStateRole: return static_cast<int>(loader_->Get(paths_[static_cast<size_t>(record)]).state);
    case PathRole: return paths_[static_cast<size_t>(record)];
    case RecordRole: return record;
    default: return QVariant();
  }
}

Qt::ItemFlags PickModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList PickModel::mimeTypes() const {
  return {"text/uri-list", "x-special/gnome-copied-files", "image/png"};
}

QMimeData* PickModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  // Only the first index is used, the view being single-selection; the QMimeData is released to
  // Qt's drag code, and an unreadable file gives null.
  return PictureMimeData(PathOf(RecordAt(indexes.first().row()))).release();
}

void PickModel::TileLoaded(const QString& path) {
  // QMultiHash keeps the values of one key together, so the walk stops at the first entry with
  // another key.
  for (auto it = recordsOfPath_.constFind(path); it != recordsOfPath_.cend() && it.key() == path; ++it) {
    const int row = rowOfRecord_[static_cast<size_t>(it.value())];
    // Records the current search leaves out have row -1 and are not repainted.
    if (row >= 0) emit dataChanged(index(row), index(row), {Qt::DecorationRole, TileStateRole});
  }
}

}  // namespace pick
