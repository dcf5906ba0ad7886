// The grid's rows: the catalogue's records in the order of the current search,
// each with its description and its thumbnail tile.
#pragma once

#include <QAbstractListModel>
#include <QMultiHash>
#include <QImage>
#include <QString>

#include <vector>

#include "pick/pick_catalogue.h"
#include "pick/thumbnail_loader.h"

namespace pick {

class PickModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { TileStateRole = Qt::UserRole + 1, PathRole, RecordRole };

  PickModel(QString folder, ThumbnailLoader* loader, QObject* parent = nullptr);

  // The catalogue folder (GBK) whose data/ holds the pictures.
  void SetRecords(std::vector<PickRecord> records);
  const std::vector<PickRecord>& Records() const { return records_; }
  // Shows these records (indexes into Records()) in this order.
  void SetOrder(std::vector<int> order);
  int RecordAt(int row) const { return row >= 0 && row < static_cast<int>(order_.size()) ? order_[row] : -1; }
  // The absolute path of a record's picture file.
  QString PathOf(int record) const;

  // The playing frame of the animated GIF in `row` (a null image stops it).
  void SetPlayingFrame(int row, QImage frame);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 private:
  void TileLoaded(const QString& path);

  std::string folder_;
  ThumbnailLoader* loader_;
  std::vector<PickRecord> records_;
  std::vector<QString> paths_;  // by record, made once per load
  QMultiHash<QString, int> recordsOfPath_;
  std::vector<int> order_;
  std::vector<int> rowOfRecord_;  // -1 for records the search leaves out
  int playingRow_ = -1;
  QImage playingFrame_;
};

}  // namespace pick
