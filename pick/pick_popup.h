// The picker's popup: a frameless window near the pointer with a search box
// over a grid of the catalogue's pictures. Typing always goes to the search
// box; the arrows, Page Up/Down, Home and End move in the grid; Enter or a
// double click copies; Escape hides.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "pick/picture_image.h"
#include "pick/pick_model.h"

namespace pick {

// Draws a tile: the thumbnail over its description, a plain square while the
// thumbnail is made, a marked square for a picture that does not decode or
// whose file is missing.
class TileDelegate : public QStyledItemDelegate {
 public:
  explicit TileDelegate(int side, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int side_;
};

class PickPopup : public QWidget {
  Q_OBJECT

 public:
  PickPopup(PickModel* model, int side, QWidget* parent = nullptr);

  // Shows the popup on the screen of the pointer, near it, with the focus in
  // the search box (the search text selected, so typing replaces it);
  // `timestamp` is the X server time of the key that summoned it (0: none).
  void Summon(uint32_t timestamp);
  void Dismiss();
  void Toggle(uint32_t timestamp) { isVisible() ? Dismiss() : Summon(timestamp); }

  // A message in place of the grid (the catalogue cannot be read); empty shows the grid.
  void ShowMessage(const QString& text);
  QString Message() const { return message_->text(); }
  // Puts the current row back on the first one (after a new search).
  void SelectFirst();
  int CurrentRecord() const;

  QLineEdit* SearchBox() const { return search_; }
  QListView* Grid() const { return grid_; }

 signals:
  void QueryChanged(const QString& text);
  void CopyRequested(int record);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CurrentChanged();
  void NextFrame();
  void TryActivate(uint32_t timestamp, int attemptsLeft);

  PickModel* model_;
  QLineEdit* search_;
  QListView* grid_;
  QLabel* message_;
  GifFrames gif_;
  QTimer gifTimer_;
  int playingRow_ = -1;
  bool wasActive_ = false;
};

}  // namespace pick
