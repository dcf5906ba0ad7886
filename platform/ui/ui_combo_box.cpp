// The combo box ("COMBOBOX") on QComboBox: items with 32-bit data, a selection
// that only the user's choice reports, and the edit part of the editable kinds.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Item data lives under its own role rather than in Qt's display or user roles; Insert stores 0
// there for every new item, so CbGetItemData on an item never set returns 0.
constexpr int DataRole = Qt::UserRole + 1;

// Per-control state kept in Window::data; CreateComboBox installs it, and ComboWidget and
// ComboBoxProc static_cast window->data to it, so it must exist before either runs.
struct ComboData : ControlData {
  // Set when the list drops and cleared when it closes; CbGetDroppedState reads it, and hidePopup
  // reports CbnCloseUp only while it is set.
  bool dropped = false;
  // Maximum length of the edit text in GBK bytes, as measured by FromQ; 0 leaves typing unlimited.
  uint32_t limit = 0;
};

class ComboWidget : public QComboBox {
 public:
  ComboWidget(Hwnd hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd) {}

  // The window is looked up by handle on each call, so a destroyed window is skipped; the
  // notification goes out before Qt shows the list.
  void showPopup() override {
    if (Window* w = Find(hwnd_)) {
      ToolkitScope scope;
      static_cast<ComboData&>(*w->data).dropped = true;
      NotifyCommand(*w, CbnDropDown);
    }
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // The base class hides first; the dropped flag then turns a hide with no matching show
    // (CbShowDropDown 0 on a closed list) into no notification.
    QComboBox::hidePopup();
    if (Window* w = Find(hwnd_); w && static_cast<ComboData&>(*w->data).dropped) {
      ToolkitScope scope;
      static_cast<ComboData&>(*w->data).dropped = false;
      NotifyCommand(*w, CbnCloseUp);
    }
  }

 private:
  Hwnd hwnd_;
};

ComboWidget* ComboOf(Window* window) {
  // A widget of any other class yields null, so ComboBoxProc passes every message of such a window
  // to DefWindowProc.
  return window ? dynamic_cast<ComboWidget*>(window->widget.data()) : nullptr;
}

// Only the drop-down-list kind lacks the edit part; the simple and drop-down kinds get a
// QLineEdit.
bool Editable(const Window& window) { return (window.style & CbsKindMask) != CbsDropDownList; }

// Qt selects the first item added to an empty box and moves the selection on
// deletions; the box keeps the selection (and the edit text) it had.
class KeepSelection {
 public:
  // Members are built in declaration order, so the index and edit text are read before the
  // QSignalBlocker starts blocking.
  explicit KeepSelection(QComboBox* box)
      : box_(box), index_(box->currentIndex()), text_(box->lineEdit() ? box->lineEdit()->text() : QString()),
        block_(box) {}
  // The destructor body runs before block_ is destroyed, so restoring the index and text emits no
  // signals and reaches no notification handler.
  ~KeepSelection() {
    // A remembered index that is now past the end becomes no selection; e.g. index 3 with 3 items
    // left gives -1.
    box_->setCurrentIndex(index_ < box_->count() ? index_ : -1);
    if (box_->lineEdit()) box_->lineEdit()->setText(text_);
  }
  void Shift(int delta) { index_ += delta; }
  void Clear() { index_ = -1; }
  int Index() const { return index_; }

 private:
  QComboBox* box_;
  int index_;
  QString text_;
  QSignalBlocker block_;
};

int Insert(QComboBox* box, int index, const QString& text) {
  KeepSelection keep(box);
  // Inserting at or before the selected item moves it one down (selected 2, insert at 1: selection
  // 3); with nothing selected (-1) nothing shifts.
  if (index <= keep.Index() && keep.Index() >= 0) keep.Shift(1);
  box->insertItem(index, text);
  box->setItemData(index, QVariant(static_cast<qlonglong>(0)), DataRole);
  return index;
}

int SortedPosition(QComboBox* box, const QString& text) {
  int i = 0;
  while (i < box->count() && box->itemText(i).compare(text, Qt::CaseInsensitive) <= 0) ++i;
  return i;
}

intptr_t FindItem(QComboBox* box, intptr_t start, const char* text, bool exact) {
  int count = box->count();
  if (count == 0) return CbErr;
  QString wanted = ToQ(text);
  // The search begins one after start and wraps, so start itself is checked last; a negative or
  // out-of-range start begins at 0, e.g. 4 items, start 1: order 2,3,0,1.
  int first = (start < 0 || start >= count) ? 0 : static_cast<int>(start) + 1;
  for (int n = 0; n < count; ++n) {
    int i = (first + n) % count;
    QString item = box->itemText(i);
    // Both kinds ignore case; the prefix kind matches any item for an empty text.
    bool match = exact ? item.compare(wanted, Qt::CaseInsensitive) == 0 : item.startsWith(wanted, Qt::CaseInsensitive);
    if (match) return i;
  }
  return CbErr;
}

}  // namespace

QWidget* CreateComboBox(Window& window, QWidget* parent) {
  auto* box = new ComboWidget(window.handle, parent);
  window.data = std::make_unique<ComboData>();
  box->setMaxVisibleItems(20);
  box->setEditable(Editable(window));
  // NoInsert keeps Enter in the edit part from adding the typed text as a new item.
  box->setInsertPolicy(QComboBox::NoInsert);
  Hwnd hwnd = window.handle;
  if (QLineEdit* edit = box->lineEdit()) {
    box->setCompleter(nullptr);
    edit->setText(ToQ(window.text));
    // textEdited fires only for the user's typing, not setText, so WmSetText reports nothing; the
    // window is found again because the first notification's handler may destroy it.
    QObject::connect(edit, &QLineEdit::textEdited, box, [hwnd](const QString&) {
      if (Window* w = Find(hwnd)) {
        ToolkitScope scope;
        NotifyCommand(*w, CbnEditUpdate);
        if (Window* again = Find(hwnd)) NotifyCommand(*again, CbnEditChange);
      }
    });
  }
  // activated fires only for the user's choice, never for setCurrentIndex, so CbSetCurSel and
  // CbSelectString report no selection change.
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [hwnd](int) {
    if (Window* w = Find(hwnd)) {
      ToolkitScope scope;
      NotifyCommand(*w, CbnSelChange);
      if (Window* again = Find(hwnd)) NotifyCommand(*again, CbnSelEndOk);
    }
  });
  // Starts with no selection, whatever Qt chose for the new box.
  box->setCurrentIndex(-1);
  return box;
}

intptr_t ComboBoxProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  ComboWidget* box = ComboOf(window);
  if (!box) return DefWindowProc(hwnd, message, wParam, lParam);
  auto& data = static_cast<ComboData&>(*window->data);
  int count = box->count();
  // The low 32 bits are sign-extended, so a wParam of (uintptr_t)-1 reads as -1 on 64-bit builds.
  auto index = static_cast<intptr_t>(static_cast<int32_t>(wParam));
  switch (message) {
    case WmSetText:
      if (!box->lineEdit()) return CbErr;
      box->lineEdit()->setText(ToQ(reinterpret_cast<const char*>(lParam)));
      return 1;
    case WmGetTextLength:
    case WmGetText: {
      // Lengths and copies are in GBK bytes; the drop-down-list kind answers with its current
      // item's text.
      std::string text = FromQ(box->lineEdit() ? box->lineEdit()->text() : box->currentText());
      if (message == WmGetTextLength) return static_cast<intptr_t>(text.size());
      return static_cast<intptr_t>(CopyOut(text, reinterpret_cast<char*>(lParam), wParam));
    }
    case WmChar:
      // The new length is current bytes minus the selected bytes it would replace plus 1, or 2 for
      // a code above 0xFF; e.g. limit 3, text "ab", no selection, a two-byte character: 2+2 > 3,
      // dropped. Codes below 0x20 are never checked.
      if (box->lineEdit() && data.limit > 0 && wParam >= 0x20 &&
          FromQ(box->lineEdit()->text()).size() - FromQ(box->lineEdit()->selectedText()).size() + (wParam > 0xFF ? 2 : 1) >
              data.limit) {
        return 0;
      }
      TypeCharacter(*window, wParam);
      return 0;
    case CbAddString: {
      QString text = ToQ(reinterpret_cast<const char*>(lParam));
      int at = (window->style & CbsSort) ? SortedPosition(box, text) : count;
      return Insert(box, at, text);
    }
    case CbInsertString: {
      // Index equal to count is allowed and appends; a negative index also appends.
      if (index > count) return CbErr;
      return Insert(box, index < 0 ? count : static_cast<int>(index), ToQ(reinterpret_cast<const char*>(lParam)));
    }
    case CbDeleteString: {
      if (index < 0 || index >= count) return CbErr;
      {
        KeepSelection keep(box);
        if (keep.Index() == index) keep.Clear();
        else if (keep.Index() > index) keep.Shift(-1);
        box->removeItem(static_cast<int>(index));
      }
      return box->count();
    }
    case CbResetContent: {
      // No KeepSelection here: everything goes, and the blocker keeps clear() from reporting.
      QSignalBlocker block(box);
      box->clear();
      box->setCurrentIndex(-1);
      return 0;
    }
    case CbGetCount: return count;
    case CbGetCurSel: return box->currentIndex() < 0 ? CbErr : box->currentIndex();
    case CbSetCurSel: {
      QSignalBlocker block(box);
      // Any out-of-range index, -1 included, clears the selection and returns CbErr.
      if (index < 0 || index >= count) {
        box->setCurrentIndex(-1);
        return CbErr;
      }
      box->setCurrentIndex(static_cast<int>(index));
      return index;
    }
    case CbGetLbTextLen:
      if (index < 0 || index >= count) return CbErr;
      return static_cast<intptr_t>(FromQ(box->itemText(static_cast<int>(index))).size());
    case CbGetLbText: {
      if (index < 0 || index >= count) return CbErr;
      std::string text = FromQ(box->itemText(static_cast<int>(index)));
      // The size passed is derived from the text, not the buffer, so the caller's buffer must hold
      // the text plus its terminator.
      return static_cast<intptr_t>(CopyOut(text, reinterpret_cast<char*>(lParam), text.size() + 1));
    }
    case CbGetItemData:
      if (index < 0 || index >= count) return CbErr;
      return static_cast<intptr_t>(box->itemData(static_cast<int>(index), DataRole).toLongLong());
    case CbSetItemData:
      if (index < 0 || index >= count) return CbErr;
      box->setItemData(static_cast<int>(index), QVariant(static_cast<qlonglong>(lParam)), DataRole);
      return 1;
    case CbFindString: return FindItem(box, index, reinterpret_cast<const char*>(lParam), false);
    case CbFindStringExact: return FindItem(box, index, reinterpret_cast<const char*>(lParam), true);
    case CbSelectString: {
      // Prefix search as CbFindString; a miss leaves the selection as it was.
      intptr_t found = FindItem(box, index, reinterpret_cast<const char*>(lParam), false);
      if (found != CbErr) {
        QSignalBlocker block(box);
        box->setCurrentIndex(static_cast<int>(found));
      }
      return found;
    }
    case CbShowDropDown:
      if (wParam) box->showPopup();
      else box->hidePopup();
      return 1;
    case CbGetDroppedState: return data.dropped ? 1 : 0;
    case CbLimitText: data.limit = static_cast<uint32_t>(wParam); return 1;
    case CbGetEditSel: {
      QLineEdit* edit = box->lineEdit();
      if (!edit) return CbErr;
      // With no selection both ends sit at the cursor; character positions become GBK byte
      // offsets, e.g. cursor after "中a" gives 3.
      int s = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      int e = edit->hasSelectedText() ? edit->selectionEnd() : s;
      auto sb = static_cast<uint32_t>(FromQ(edit->text().left(s)).size());
      auto eb = static_cast<uint32_t>(FromQ(edit->text().left(e)).size());
      if (wParam) *reinterpret_cast<uint32_t*>(wParam) = sb;
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = eb;
      return MakeLParam(static_cast<int32_t>(sb), static_cast<int32_t>(eb));
    }
    case CbSetEditSel: {
      QLineEdit* edit = box->lineEdit();
      if (!edit) return CbErr;
      // These positions go to QLineEdit as character positions without byte conversion; a negative
      // start removes the selection, a negative end runs to the text's end.
      int s = XFromLParam(lParam);
      int e = YFromLParam(lParam);
      if (s < 0) edit->deselect();
      else edit->setSelection(s, (e < 0 ? static_cast<int>(edit->text().size()) : e) - s);
      return 1;
    }
    // Focus notifications go out for every combo box, with no style bit needed.
    case WmSetFocus: NotifyCommand(*window, CbnSetFocus); return 0;
    case WmKillFocus: NotifyCommand(*window, CbnKillFocus); return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace ui
}  // namespace platform
