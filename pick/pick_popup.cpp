// The popup window, its keys and its tiles.
#include "pick/pick_popup.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/global_key.h"

namespace pick {
namespace {

// Pixels between the cell edge, the picture and the text.
constexpr int Padding = 6;
constexpr int TextLines = 2;
// Columns and Rows only set the first size of the window, in tiles.
constexpr int Columns = 6;
constexpr int Rows = 3;

}  // namespace

TileDelegate::TileDelegate(int side, QObject* parent) : QStyledItemDelegate(parent), side_(side) {}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Example: side 96 and a font 17 pixels high give 96 + 12 = 108 wide and 96 + 18 + 34 = 148
  // high.
  return QSize(side_ + 2 * Padding, side_ + 3 * Padding + TextLines * option.fontMetrics.height());
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  // Inset by one pixel so the two-pixel selection pen stays inside the cell.
  const QRect cell = option.rect.adjusted(1, 1, -1, -1);
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) {
    painter->setPen(QPen(option.palette.highlight().color(), 2));
    painter->setBrush(option.palette.highlight().color().lighter(170));
    painter->drawRoundedRect(cell, 6, 6);
  }
  // A side_ by side_ square, centred across the cell and Padding below its top.
  const QRect picture(cell.left() + (cell.width() - side_) / 2, cell.top() + Padding, side_, side_);
  const auto state = static_cast<TileState>(index.data(PickModel::TileStateRole).toInt());
  const QImage image = index.data(Qt::DecorationRole).value<QImage>();
  if (!image.isNull()) {
    // Sizes are taken in device-independent pixels, and only larger pictures are scaled down.
    // Example: 200×100 with side 96 becomes 96×48, drawn 24 pixels below the square's top.
    QSize size = image.deviceIndependentSize().toSize();
    if (size.width() > side_ || size.height() > side_) size.scale(side_, side_, Qt::KeepAspectRatio);
    const QRect target(picture.left() + (side_ - size.width()) / 2, picture.top() + (side_ - size.height()) / 2,
                       size.width(), size.height());
    painter->drawImage(target, image);
  } else {
    // With no image a grey square is drawn; a tile still loading gets no mark.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xE8, 0xE8, 0xE8));
    painter->drawRect(picture);
    if (state == TileState::Failed || state == TileState::Missing) {
      // A picture that does not decode gets a question mark, a missing file a red cross.
      const bool missing = state == TileState::Missing;
      painter->setPen(QPen(missing ? QColor(0xC0, 0x30, 0x30) : QColor(0x80, 0x80, 0x80), 3));
      if (missing) {
        const QRect cross = picture.adjusted(side_ / 4, side_ / 4, -side_ / 4, -side_ / 4);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.topRight(), cross.bottomLeft());
      } else {
        QFont font = painter->font();
        font.setPixelSize(side_ / 2);
        painter->setFont(font);
        painter->drawText(picture, Qt::AlignCenter, "?");
      }
    }
  }
  // The text box starts Padding below the picture, with two pixels kept free on each side.
  const QRect text(cell.left() + 2, picture.bottom() + Padding, cell.width() - 4,
                   TextLines * option.fontMetrics.height());
  painter->setFont(option.font);
  painter->setPen(option.palette.text().color());
  const QString description = index.data(Qt::DisplayRole).toString();
  painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                    option.fontMetrics.elidedText(description, Qt::ElideRight, text.width() * TextLines));
  painter->restore();
}

PickPopup::PickPopup(PickModel* model, int side, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      model_(model),
      search_(new QLineEdit(this)),
      grid_(new QListView(this)),
      message_(new QLabel(this)) {
  setWindowTitle("Tavric Pick");
  // The object name is what the style sheet's border rule below selects on.
  setObjectName("TavricPick");
  search_->setPlaceholderText(QString::fromUtf8(u8"输入描述或拼音（kx = 开心）"));
  search_->setClearButtonEnabled(true);
  // The search box's key presses pass through eventFilter, which sends the navigation keys on to
  // the grid.
  search_->installEventFilter(this);

  grid_->setModel(model_);
  grid_->setItemDelegate(new TileDelegate(side, grid_));
  grid_->setViewMode(QListView::IconMode);
  grid_->setMovement(QListView::Static);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setUniformItemSizes(true);
  grid_->setWrapping(true);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setDragEnabled(true);
  grid_->setDragDropMode(QAbstractItemView::DragOnly);
  grid_->setDefaultDropAction(Qt::CopyAction);
  // The grid never takes the focus, so typed text always reaches the search box.
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(search_);
  layout->addWidget(grid_, 1);
  layout->addWidget(message_, 1);

  QStyleOptionViewItem option;
  option.initFrom(grid_);
  // A separate delegate measures one tile, so the window can be sized before any row exists.
  const QSize tile = TileDelegate(side).sizeHint(option, QModelIndex());
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room for Columns × Rows tiles plus the scroll bar; the extra 24 and 32 pixels cover the
  // layout's 8-pixel margins and the spacing.
  resize(Columns * tile.width() + scrollBar + 24, Rows * tile.height() + search_->sizeHint().height() + 32);
  setStyleSheet("#TavricPick { border: 1px solid palette(mid); }");

  connect(search_, &QLineEdit::textChanged, this, &PickPopup::QueryChanged);
  connect(grid_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    emit CopyRequested(model_->RecordAt(index.row()));
  });
  // Each reset, whether from new records or a new order, puts the current row on the first tile.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { SelectFirst(); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &PickPopup::CurrentChanged);
  // Single-shot because NextFrame starts it again with each frame's own delay.
  gifTimer_.setSingleShot(true);
  connect(&gifTimer_, &QTimer::timeout, this, &PickPopup::NextFrame);
}

void PickPopup::Summon(uint32_t timestamp) {
  const QPoint pointer = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    // The pointer ends up centred across the popup, 24 pixels below its top edge.
    QRect frame(pointer - QPoint(width() / 2, 24), size());
    // The max keeps the upper bound of std::clamp from falling below the lower one when the popup
    // is wider than the screen area, and such a popup is pinned to the left edge. Example: area
    // 0..1919 and width 700 give left positions 0..1219.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    move(frame.topLeft());
  }
  // The old query is selected so that the first key typed replaces it.
  search_->selectAll();
  show();
  raise();
  activateWindow();
  search_->setFocus(Qt::ActiveWindowFocusReason);
  // Dismiss stopped the GIF timer, so the current tile's animation is started again here.
  CurrentChanged();
  // Up to 100 tries, 10 ms apart: about one second.
  TryActivate(timestamp, 100);
}

void PickPopup::TryActivate(uint32_t timestamp, int attemptsLeft) {
  // The window is mapped once Qt has sent its requests, and a popup hidden
  // and shown again at once may lose the focus to the unmapping that follows:
  // the activation is tried until the X focus is on the popup and Qt knows it.
  // (Qt's own activation carries the time of the last event it saw, which the
  // X server ignores when the focus changed since.)
  if (!isVisible() || attemptsLeft <= 0) return;
  // Its result is taken as whether the X focus is now on the popup.
  const bool focused = platform::ActivateWindowAt(winId(), timestamp);
  if (focused && !isActiveWindow() && QGuiApplication::focusWindow() == windowHandle()) {
    // The X focus came back while the popup was still being hidden: Qt gave
    // its native window the focus but no widget, and tells no one again.
    QApplication::setActiveWindow(this);
  }
  // Done only when both X and Qt agree; otherwise it tries again with one try fewer, and stops if
  // the popup has been hidden.
  if (focused && isActiveWindow()) return;
  QTimer::singleShot(10, this, [this, timestamp, attemptsLeft] { TryActivate(timestamp, attemptsLeft - 1); });
}

void PickPopup::Dismiss() {
  gifTimer_.stop();
  // Cleared so that the loss of activation the hide causes, or one before the next summon is
  // active, does not dismiss the popup again.
  wasActive_ = false;
  hide();
}

void PickPopup::ShowMessage(const QString& text) {
  message_->setText(text);
  // The message and the grid share the space below the search box: exactly one of them is shown.
  message_->setVisible(!text.isEmpty());
  grid_->setVisible(text.isEmpty());
}

void PickPopup::SelectFirst() {
  // On an empty model the current index is left as it is.
  if (model_->rowCount() > 0) {
    grid_->setCurrentIndex(model_->index(0));
    grid_->scrollToTop();
  }
}

int PickPopup::CurrentRecord() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? model_->RecordAt(current.row()) : -1;
}

bool PickPopup::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the search box are handled; everything else goes on as usual.
  if (watched != search_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Escape:
      Dismiss();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is swallowed even when no tile is current, so the search box never sees it.
      if (CurrentRecord() >= 0) emit CopyRequested(CurrentRecord());
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // A query is two or three letters: every arrow moves in the grid.
      QApplication::sendEvent(grid_, event);
      return true;
    // Other keys, typed text among them, are left to the search box.
    default: return false;
  }
}

void PickPopup::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // A click elsewhere hides the popup, as a menu goes away.
  if (isActiveWindow()) {
    wasActive_ = true;
  } else if (wasActive_ && isVisible()) {
    Dismiss();
  }
}

void PickPopup::CurrentChanged() {
  gifTimer_.stop();
  // Stops the old animation and gives its tile back its thumbnail.
  model_->SetPlayingFrame(-1, QImage());
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  QFile file(model_->PathOf(model_->RecordAt(current.row())));
  // An unreadable file, a picture that is not a GIF, or a still GIF leaves the thumbnail in place.
  if (!file.open(QIODevice::ReadOnly) || !gif_.Load(file.readAll())) return;
  // The row is kept so that every later frame goes to the tile where playback began.
  playingRow_ = current.row();
  NextFrame();
}

void PickPopup::NextFrame() {
  // Kept if Next gives no frame; Next only writes it when there is one.
  int delay = 100;
  const QImage frame = gif_.Next(&delay);
  // A null frame ends playback: the timer is not started again.
  if (frame.isNull()) return;
  model_->SetPlayingFrame(playingRow_, frame);
  // At least 20 ms, so a GIF with a zero delay does not make the timer spin.
  gifTimer_.start(std::max(delay, 20));
}

}  // namespace pick
