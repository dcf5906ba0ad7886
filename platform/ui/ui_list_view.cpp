// The list view ("SysListView32") in report mode on QTreeView: rows of GBK
// cells, selected and focused states reported as LvnItemChanged, and its header.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <cstring>

#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// One list item. texts[0] is the item text and later entries are subitems. texts can be shorter
// than the column count; missing cells read as empty through Cell.
struct Row {
  std::vector<std::string> texts;  // GBK, one per column
  intptr_t lParam = 0;
  int32_t image = -1;
  int32_t indent = 0;
  // Sync compares this with the selection model to find what changed. Selection and focus
  // themselves live only in the view's QItemSelectionModel.
  uint32_t reported = 0;      // LvisSelected | LvisFocused as last reported
  uint32_t stateImage = 0;    // LvisStateImageMask bits
};

struct Column {
  std::string text;
  int32_t format = LvcfmtLeft;
};

// Table model over the public rows and columns vectors. Changes that add or remove rows or columns
// go through the methods below, which wrap them in Qt's begin/end notifications so the view stays
// consistent.
class ListModel : public QAbstractTableModel {
 public:
  std::vector<Row> rows;
  std::vector<Column> columns;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    // At least one column is reported, so rows show before any LvmInsertColumn. headerData returns
    // nothing for that implicit column.
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return QVariant();
    const Row& row = rows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      auto column = static_cast<size_t>(index.column());
      return column < row.texts.size() ? QVariant(ToQ(row.texts[column])) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) return QVariant(static_cast<int>(Alignment(index.column())));
    return QVariant();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section >= static_cast<int>(columns.size())) return QVariant();
    if (role == Qt::DisplayRole) return ToQ(columns[static_cast<size_t>(section)].text);
    if (role == Qt::TextAlignmentRole) return QVariant(static_cast<int>(Alignment(section)));
    return QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // `at` must lie in [0, rows.size()]; LvmInsertItem clamps it.
  void InsertRow(int at, Row row) {
    beginInsertRows(QModelIndex(), at, at);
    rows.insert(rows.begin() + at, std::move(row));
    endInsertRows();
  }
  void RemoveRow(int at) {
    beginRemoveRows(QModelIndex(), at, at);
    rows.erase(rows.begin() + at);
    endRemoveRows();
  }
  void RemoveAll() {
    beginResetModel();
    rows.clear();
    endResetModel();
  }
  void CellChanged(int row, int column) {
    QModelIndex i = index(row, column);
    emit dataChanged(i, i);
  }
  // The first real column uses a reset because columnCount already reported 1 for an empty vector,
  // and an insert notice would imply 2. Rows only shift if they have a cell at `at`: {"a","b"}
  // with at=1 becomes {"a","","b"}, while {"a"} with at=2 is unchanged.
  void InsertColumn(int at, Column column) {
    bool grows = !columns.empty();
    if (grows) beginInsertColumns(QModelIndex(), at, at);
    else beginResetModel();
    columns.insert(columns.begin() + at, std::move(column));
    for (Row& row : rows) {
      if (static_cast<size_t>(at) < row.texts.size()) row.texts.insert(row.texts.begin() + at, std::string());
    }
    if (grows) endInsertColumns();
    else endResetModel();
  }
  void ColumnChanged(int at) { emit headerDataChanged(Qt::Horizontal, at, at); }
  // A model reset clears the view's selection, so LvmDeleteColumn follows it with a silent Sync.
  void DeleteColumn(int at) {
    beginResetModel();
    columns.erase(columns.begin() + at);
    for (Row& row : rows) {
      if (static_cast<size_t>(at) < row.texts.size()) row.texts.erase(row.texts.begin() + at);
    }
    endResetModel();
  }

 private:
  // The low two format bits choose horizontal alignment; LvcfmtRight gives AlignRight |
  // AlignVCenter. Columns out of range, including the implicit one, align left.
  Qt::Alignment Alignment(int column) const {
    if (column < 0 || column >= static_cast<int>(columns.size())) return Qt::AlignLeft | Qt::AlignVCenter;
    int32_t f = columns[static_cast<size_t>(column)].format & 3;
    Qt::Alignment h = f == LvcfmtRight ? Qt::AlignRight : f == LvcfmtCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
  }
};

struct ListData : ControlData {
  ListModel* model = nullptr;
  Hwnd header = 0;
  int batch = 0;       // list messages being handled; state changes are reported when it falls to 0
  // Set when selection or focus changes while batch > 0; cleared by Sync.
  bool dirty = false;
  // Only stored and returned by LvmSet/GetExtendedStyle.
  uint32_t extendedStyle = 0;
};

QTreeView* ViewOf(Window* window) { return window ? qobject_cast<QTreeView*>(window->widget.data()) : nullptr; }
ListData& DataOf(Window& window) { return static_cast<ListData&>(*window.data); }

// Builds LvisSelected and LvisFocused from the selection model. State image bits are not included;
// callers OR in Row::stateImage.
uint32_t ActualState(QTreeView* view, const ListModel& model, int row) {
  uint32_t state = 0;
  QItemSelectionModel* selection = view->selectionModel();
  if (selection->isRowSelected(row, QModelIndex())) state |= LvisSelected;
  QModelIndex current = selection->currentIndex();
  if (current.isValid() && current.row() == row) state |= LvisFocused;
  (void)model;
  return state;
}

// Brings the reported states in line with the view; `notify` sends
// LvnItemChanged for each change, items losing states first.
void Sync(Hwnd hwnd, bool notify) {
  Window* window = Find(hwnd);
  QTreeView* view = ViewOf(window);
  if (!view) return;
  ListData& data = DataOf(*window);
  // Cleared before sending notices, so changes made by the parent's handlers mark it again.
  data.dirty = false;
  ListModel& model = *data.model;
  struct Change {
    int row;
    uint32_t before;
    uint32_t after;
  };
  std::vector<Change> changes;
  // All changes are recorded and `reported` updated before any notice is sent, because the parent
  // may alter or destroy the list while handling one.
  for (int r = 0; r < static_cast<int>(model.rows.size()); ++r) {
    uint32_t now = ActualState(view, model, r);
    Row& row = model.rows[static_cast<size_t>(r)];
    if (now != row.reported) {
      changes.push_back(Change{r, row.reported, now});
      row.reported = now;
    }
  }
  if (!notify) return;
  // Items losing bits go first, otherwise row order is kept. Moving selection from row 5 to row 2
  // reports row 5 losing it before row 2 gaining it.
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    bool aLoses = (a.before & ~a.after) != 0;
    bool bLoses = (b.before & ~b.after) != 0;
    return aLoses && !bLoses;
  });
  for (const Change& c : changes) {
    // Looked up again for each notice because a handler may have destroyed the window.
    Window* w = Find(hwnd);
    if (!w) return;
    ListViewNotify notice;
    notice.item = c.row;
    notice.newState = c.after;
    notice.oldState = c.before;
    notice.changed = LvifState;
    // A handler may have removed rows; in that case lParam keeps its default.
    if (c.row < static_cast<int>(DataOf(*w).model->rows.size())) {
      notice.lParam = DataOf(*w).model->rows[static_cast<size_t>(c.row)].lParam;
    }
    NotifyParent(*w, &notice.header, LvnItemChanged);
  }
}

// Scoped counter around each ListViewProc call. Selection signals raised while any call is active
// only set dirty; when the outermost call ends, the pending notices are sent once. Calls nested by
// the parent from a notice raise the count again.
class Batch {
 public:
  explicit Batch(Hwnd hwnd) : hwnd_(hwnd) {
    if (Window* w = Find(hwnd)) ++DataOf(*w).batch;
  }
  ~Batch() {
    Window* w = Find(hwnd_);
    if (!w) return;
    ListData& data = DataOf(*w);
    if (--data.batch == 0 && data.dirty) Sync(hwnd_, true);
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  Hwnd hwnd_;
};

// Slot for the selection model's signals. Outside any message, for example after a user click, the
// notices are sent at once inside a ToolkitScope.
void StateChanged(Hwnd hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  ListData& data = DataOf(*w);
  data.dirty = true;
  if (data.batch == 0) {
    ToolkitScope scope;
    Sync(hwnd, true);
  }
}

// Fills only item and subItem; the other notice fields keep their defaults.
void SendItemNotice(Hwnd hwnd, int32_t code, int row, int column = 0) {
  Window* w = Find(hwnd);
  if (!w) return;
  ToolkitScope scope;
  ListViewNotify notice;
  notice.item = row;
  notice.subItem = column;
  NotifyParent(*w, &notice.header, code);
}

// Applies the bits of `state` chosen by `mask`. With `single`, selecting a row uses
// ClearAndSelect, so other rows lose selection. Focus is removed only if this row is current.
// State image bits outside the mask are kept.
void SetState(QTreeView* view, ListModel& model, int row, uint32_t state, uint32_t mask, bool single) {
  QModelIndex index = model.index(row, 0);
  QItemSelectionModel* selection = view->selectionModel();
  if (mask & LvisSelected) {
    if (state & LvisSelected) {
      selection->select(index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                   QItemSelectionModel::Rows);
    } else {
      selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
  }
  if (mask & LvisFocused) {
    if (state & LvisFocused) {
      selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else if (selection->currentIndex().row() == row) {
      selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
  }
  if (mask & LvisStateImageMask) {
    Row& r = model.rows[static_cast<size_t>(row)];
    r.stateImage = (r.stateImage & ~(mask & LvisStateImageMask)) | (state & mask & LvisStateImageMask);
  }
}

// Selected and focused rows; deleting a row must not move either state to
// another row (the view would select the row that takes the deleted one's place).
struct Selection {
  std::vector<int> selected;
  int focused = -1;
};

// Saves the selection before a row removal, because Qt would move it onto the row that takes the
// removed one's place.
Selection TakeSelection(QTreeView* view, const ListModel& model) {
  Selection s;
  for (int r = 0; r < static_cast<int>(model.rows.size()); ++r) {
    if (view->selectionModel()->isRowSelected(r, QModelIndex())) s.selected.push_back(r);
  }
  QModelIndex current = view->selectionModel()->currentIndex();
  s.focused = current.isValid() ? current.row() : -1;
  return s;
}

void RestoreSelection(QTreeView* view, ListModel& model, const Selection& s, int removed) {
  // Maps an old row to its row after removal. With removed=2: 1 stays 1, 2 becomes -1 (dropped), 5
  // becomes 4. A negative `removed` drops every row, as after delete-all.
  auto shifted = [removed](int row) { return removed < 0 ? -1 : row < removed ? row : row == removed ? -1 : row - 1; };
  QItemSelectionModel* selection = view->selectionModel();
  QItemSelection rows;
  for (int row : s.selected) {
    int r = shifted(row);
    // Spans column 0 to the last column, so the whole row is selected.
    if (r >= 0) rows.select(model.index(r, 0), model.index(r, std::max(0, model.columnCount(QModelIndex()) - 1)));
  }
  // ClearAndSelect replaces whatever Qt moved during the removal.
  selection->select(rows, QItemSelectionModel::ClearAndSelect);
  int focused = shifted(s.focused);
  selection->setCurrentIndex(focused >= 0 ? model.index(focused, 0) : QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Only ASCII letters are folded; other bytes, such as GBK, must match exactly. With prefix, `a`
// must start with `b`, so an empty `b` matches any text.
bool AsciiEqualNoCase(const std::string& a, const char* b, bool prefix) {
  size_t n = std::strlen(b);
  if (prefix ? a.size() < n : a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

const std::string& Cell(const Row& row, int column) {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  return column >= 0 && static_cast<size_t>(column) < row.texts.size() ? row.texts[static_cast<size_t>(column)] : empty;
}

// Grows texts to reach `column`. A negative column is ignored and a null text stores an empty
// string.
void SetCell(ListModel& model, int row, int column, const char* text) {
  if (column < 0) return;
  Row& r = model.rows[static_cast<size_t>(row)];
  if (r.texts.size() <= static_cast<size_t>(column)) r.texts.resize(static_cast<size_t>(column) + 1);
  r.texts[static_cast<size_t>(column)] = text ? text : "";
  model.CellChanged(row, column);
}

}  // namespace

// The model is parented to the view, so it is deleted with it. The lambdas capture the handle and
// look the window up again on each signal, so a destroyed window is skipped.
QWidget* CreateListView(Window& window, QWidget* parent) {
  auto* view = new QTreeView(parent);
  auto data = std::make_unique<ListData>();
  data->model = new ListModel;
  data->model->setParent(view);
  view->setModel(data->model);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time for LvsSingleSel, otherwise extended selection.
  view->setSelectionMode((window.style & LvsSingleSel) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setTextElideMode(Qt::ElideRight);
  // No stretching, so widths set by LvmSetColumnWidth or LvmInsertColumn stay as given.
  view->header()->setStretchLastSection(false);
  view->header()->setSectionsMovable(false);
  view->header()->setHighlightSections(false);
  view->header()->setVisible(!(window.style & LvsNoColumnHeader));
  view->setFrameShape((window.style & WsBorder) || (window.exStyle & (WsExClientEdge | WsExStaticEdge))
                          ? QFrame::StyledPanel
                          : QFrame::NoFrame);
  window.data = std::move(data);
  window.widget = view;
  Hwnd hwnd = window.handle;
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [hwnd](const QItemSelection&, const QItemSelection&) { StateChanged(hwnd); });
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                   [hwnd](const QModelIndex&, const QModelIndex&) { StateChanged(hwnd); });
  QObject::connect(view, &QAbstractItemView::clicked, view,
                   [hwnd](const QModelIndex& i) { SendItemNotice(hwnd, NmClick, i.row(), i.column()); });
  QObject::connect(view, &QAbstractItemView::doubleClicked, view, [hwnd](const QModelIndex& i) {
    SendItemNotice(hwnd, NmDblClk, i.row(), i.column());
    SendItemNotice(hwnd, LvnItemActivate, i.row(), i.column());
  });
  QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [hwnd](int section) {
    Window* w = Find(hwnd);
    // LvsNoSortHeader suppresses LvnColumnClick.
    if (w && !(w->style & LvsNoSortHeader)) SendItemNotice(hwnd, LvnColumnClick, -1, section);
  });
  DataOf(window).header = AdoptHeader(window, view->header());
  return view;
}

// `batch` is created before any handler runs, so state changes the handlers cause are reported
// once, as it is destroyed when the call returns.
intptr_t ListViewProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  QTreeView* view = ViewOf(window);
  if (!view) return DefWindowProc(hwnd, message, wParam, lParam);
  Batch batch(hwnd);
  ListData& data = DataOf(*window);
  ListModel& model = *data.model;
  // Taken once; handlers that notify the parent check Find before touching the model again.
  int count = static_cast<int>(model.rows.size());
  auto index = static_cast<int32_t>(wParam);
  auto* item = reinterpret_cast<ListViewItem*>(lParam);
  bool single = (window->style & LvsSingleSel) != 0;
  switch (message) {
    case LvmGetItemCount: return count;
    case LvmInsertItem: {
      if (!item) return -1;
      Row row;
      if (item->mask & LvifText) row.texts.push_back(item->text ? item->text : "");
      if (item->mask & LvifParam) row.lParam = item->lParam;
      if (item->mask & LvifImage) row.image = item->image;
      if (item->mask & LvifIndent) row.indent = item->indent;
      // Indexes past the end append and negative ones insert at 0; for example, item 9 with count
      // 3 inserts at 3.
      int at = std::clamp(item->item, 0, count);
      model.InsertRow(at, std::move(row));
      if ((item->mask & LvifState) && (item->stateMask & item->state)) {
        SetState(view, model, at, item->state, item->stateMask, single);
      }
      SendItemNotice(hwnd, LvnInsertItem, at);
      return at;
    }
    case LvmDeleteItem: {
      if (index < 0 || index >= count) return 0;
      // Sent before removal so the parent can still read the item. If its handler destroyed the
      // window, 1 is returned at once.
      SendItemNotice(hwnd, LvnDeleteItem, index);
      if (!Find(hwnd)) return 1;
      // The other rows keep their states; deleting the focused row leaves no
      // row focused; deletions report no state changes.
      Selection before = TakeSelection(view, model);
      model.RemoveRow(index);
      RestoreSelection(view, model, before, index);
      // Syncs without notifying, so the deletion reports no state changes.
      Sync(hwnd, false);
      return 1;
    }
    case LvmDeleteAllItems: {
      // One notice for the whole list, with item -1, and only if it has rows.
      if (count > 0) SendItemNotice(hwnd, LvnDeleteAllItems, -1);
      if (!Find(hwnd)) return 1;
      model.RemoveAll();
      RestoreSelection(view, model, Selection{}, -1);
      Sync(hwnd, false);
      return 1;
    }
    case LvmSetItemText: {
      if (!item || index < 0 || index >= count) return 0;
      SetCell(model, index, item->subItem, item->text);
      return 1;
    }
    case LvmGetItemText: {
      // An out-of-range index copies an empty string. The result is what CopyOut returns.
      if (!item || !item->text || item->textMax <= 0) return 0;
      std::string text = index >= 0 && index < count ? Cell(model.rows[static_cast<size_t>(index)], item->subItem)
                                                     : std::string();
      return static_cast<intptr_t>(CopyOut(text, item->text, static_cast<size_t>(item->textMax)));
    }
    case LvmGetItem: {
      if (!item || item->item < 0 || item->item >= count) return 0;
      const Row& row = model.rows[static_cast<size_t>(item->item)];
      if ((item->mask & LvifText) && item->text && item->textMax > 0) {
        CopyOut(Cell(row, item->subItem), item->text, static_cast<size_t>(item->textMax));
      }
      if (item->mask & LvifParam) item->lParam = row.lParam;
      if (item->mask & LvifImage) item->image = row.image;
      if (item->mask & LvifIndent) item->indent = row.indent;
      if (item->mask & LvifState) {
        // Only bits in stateMask are returned.
        item->state = (ActualState(view, model, item->item) | row.stateImage) & item->stateMask;
      }
      return 1;
    }
    case LvmSetItem: {
      if (!item || item->item < 0 || item->item >= count) return 0;
      Row& row = model.rows[static_cast<size_t>(item->item)];
      if (item->mask & LvifText) SetCell(model, item->item, item->subItem, item->text);
      if (item->mask & LvifParam) row.lParam = item->lParam;
      if (item->mask & LvifImage) row.image = item->image;
      if (item->mask & LvifIndent) row.indent = item->indent;
      if (item->mask & LvifState) SetState(view, model, item->item, item->state, item->stateMask, single);
      return 1;
    }
    case LvmSetItemState: {
      if (!item) return 0;
      // Index -1 applies the state to every row with single false, so each selection adds to the
      // rest.
      if (index == -1) {
        for (int r = 0; r < count; ++r) SetState(view, model, r, item->state, item->stateMask, false);
        return 1;
      }
      if (index < 0 || index >= count) return 0;
      SetState(view, model, index, item->state, item->stateMask, single);
      return 1;
    }
    case LvmGetItemState: {
      if (index < 0 || index >= count) return 0;
      uint32_t state = ActualState(view, model, index) | model.rows[static_cast<size_t>(index)].stateImage;
      // lParam is the mask of state bits wanted.
      return static_cast<intptr_t>(state & static_cast<uint32_t>(lParam));
    }
    case LvmGetNextItem: {
      auto flags = static_cast<uint32_t>(lParam);
      // The search starts after `index`, or at row 0 when index is negative. With no flags, the
      // first row searched matches.
      for (int r = index < 0 ? 0 : index + 1; r < count; ++r) {
        uint32_t state = ActualState(view, model, r);
        if ((state & flags & (LvisSelected | LvisFocused)) == (flags & (LvniSelected | LvniFocused))) return r;
      }
      return -1;
    }
    case LvmGetSelectedCount: {
      int n = 0;
      for (int r = 0; r < count; ++r) n += view->selectionModel()->isRowSelected(r, QModelIndex()) ? 1 : 0;
      return n;
    }
    case LvmFindItem: {
      auto* info = reinterpret_cast<const ListViewFindInfo*>(lParam);
      if (!info || count == 0) return -1;
      int first = index < 0 ? 0 : index + 1;
      // With count 5, index 3 and LvfiWrap, rows 4, 0, 1, 2 and 3 are searched; without it, only
      // row 4.
      int span = (info->flags & LvfiWrap) ? count : count - first;
      for (int n = 0; n < span; ++n) {
        int r = (first + n) % count;
        const Row& row = model.rows[static_cast<size_t>(r)];
        // A parameter search ignores text, even if string flags are set too.
        if (info->flags & LvfiParam) {
          if (row.lParam == info->lParam) return r;
          continue;
        }
        // Only the item text (column 0) is compared: whole text for LvfiString, prefix for
        // LvfiPartial.
        if ((info->flags & (LvfiString | LvfiPartial)) &&
            AsciiEqualNoCase(Cell(row, 0), info->text ? info->text : "", (info->flags & LvfiPartial) != 0)) {
          return r;
        }
      }
      return -1;
    }
    case LvmEnsureVisible:
      if (index < 0 || index >= count) return 0;
      view->scrollTo(model.index(index, 0));
      return 1;
    case LvmGetTopIndex: {
      // indexAt takes viewport coordinates, so (1,1) is the first visible row. The result is 0
      // when the list is empty.
      QModelIndex top = view->indexAt(QPoint(1, 1));
      return top.isValid() ? top.row() : 0;
    }
    case LvmGetCountPerPage: {
      // The first row's height is used, or the font height plus 4 with no rows. A 200-pixel
      // viewport with 20-pixel rows gives 10.
      int rowHeight = count > 0 ? view->visualRect(model.index(0, 0)).height() : view->fontMetrics().height() + 4;
      return rowHeight > 0 ? view->viewport()->height() / rowHeight : 0;
    }
    case LvmInsertColumn: {
      auto* column = reinterpret_cast<const ListViewColumn*>(lParam);
      if (!column) return -1;
      int at = std::clamp(index, 0, static_cast<int>(model.columns.size()));
      Column c;
      if (column->mask & LvcfText) c.text = column->text ? column->text : "";
      if (column->mask & LvcfFmt) c.format = column->format;
      model.InsertColumn(at, c);
      // The width is applied after the column exists in the header.
      if (column->mask & LvcfWidth) view->header()->resizeSection(at, std::max(0, column->width));
      return at;
    }
    case LvmGetColumn: {
      auto* column = reinterpret_cast<ListViewColumn*>(lParam);
      if (!column || index < 0 || index >= static_cast<int>(model.columns.size())) return 0;
      if (column->mask & LvcfWidth) column->width = view->header()->sectionSize(index);
      if (column->mask & LvcfFmt) column->format = model.columns[static_cast<size_t>(index)].format;
      if ((column->mask & LvcfText) && column->text && column->textMax > 0) {
        CopyOut(model.columns[static_cast<size_t>(index)].text, column->text, static_cast<size_t>(column->textMax));
      }
      // A column's subitem is always its own index.
      if (column->mask & LvcfSubItem) column->subItem = index;
      return 1;
    }
    case LvmSetColumn: {
      auto* column = reinterpret_cast<const ListViewColumn*>(lParam);
      if (!column || index < 0 || index >= static_cast<int>(model.columns.size())) return 0;
      if (column->mask & LvcfText) model.columns[static_cast<size_t>(index)].text = column->text ? column->text : "";
      if (column->mask & LvcfFmt) model.columns[static_cast<size_t>(index)].format = column->format;
      if (column->mask & LvcfWidth) view->header()->resizeSection(index, std::max(0, column->width));
      // The header repaints for text or format changes.
      model.ColumnChanged(index);
      return 1;
    }
    case LvmDeleteColumn: {
      if (index < 0 || index >= static_cast<int>(model.columns.size())) return 0;
      model.DeleteColumn(index);
      // The reset inside DeleteColumn cleared the selection, and this Sync records that without
      // notifying.
      Sync(hwnd, false);
      return 1;
    }
    case LvmGetColumnWidth:
      if (index < 0 || index >= static_cast<int>(model.columns.size())) return 0;
      return view->header()->sectionSize(index);
    case LvmSetColumnWidth:
      if (index < 0 || index >= static_cast<int>(model.columns.size())) return 0;
      // A negative width sizes the column to its contents.
      if (lParam < 0) view->resizeColumnToContents(index);
      else view->header()->resizeSection(index, static_cast<int>(lParam));
      return 1;
    case LvmGetHeader: return data.header;
    case LvmSetExtendedStyle: {
      uint32_t previous = data.extendedStyle;
      // wParam 0 means all bits. With previous 0x5, mask 0x4 and lParam 0, the new style is 0x1.
      uint32_t mask = wParam ? static_cast<uint32_t>(wParam) : 0xFFFFFFFFu;
      data.extendedStyle = (previous & ~mask) | (static_cast<uint32_t>(lParam) & mask);
      return previous;
    }
    case LvmGetExtendedStyle: return data.extendedStyle;
    case WmSetFocus: {
      NotifyHeader header;
      NotifyParent(*window, &header, NmSetFocus);
      return 0;
    }
    case WmKillFocus: {
      NotifyHeader header;
      NotifyParent(*window, &header, NmKillFocus);
      return 0;
    }
    case WmRButtonUp: {
      // Default handling runs first. NmRClick is sent only if the window survives it. The point is
      // in widget coordinates and is shifted by the viewport's offset for indexAt.
      DefWindowProc(hwnd, message, wParam, lParam);
      if (Find(hwnd)) {
        QModelIndex at = view->indexAt(QPoint(XFromLParam(lParam), YFromLParam(lParam)) -
                                       view->viewport()->mapTo(view, QPoint(0, 0)));
        SendItemNotice(hwnd, NmRClick, at.isValid() ? at.row() : -1, at.isValid() ? at.column() : 0);
      }
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// For a list's header, the count comes from the model's real columns, because the header always
// shows at least one section.
intptr_t HeaderProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  if (message == HdmGetItemCount && window) {
    auto* header = qobject_cast<QHeaderView*>(window->widget.data());
    Window* list = Find(window->parent);
    if (header && list && list->windowClass.kind == Kind::ListView) {
      return static_cast<intptr_t>(DataOf(*list).model->columns.size());
    }
    return header ? header->count() : 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace ui
}  // namespace platform
