// The edit control ("EDIT"), single line, on QLineEdit: texts and selections in
// GBK bytes, the typed-input limit, read-only, password character and case filters.
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/gbk.h"
#include "platform/ui/ui_edit.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Counted in GBK bytes of typed input, as the header documents.
constexpr uint32_t DefaultLimit = 30000;

struct EditData : ControlData {
  uint32_t limit = DefaultLimit;
  uintptr_t passwordChar = 0;
};

// Created on first use. Any data already attached to the window is taken to be EditData.
EditData& DataOf(Window& window) {
  if (!window.data) window.data = std::make_unique<EditData>();
  return static_cast<EditData&>(*window.data);
}

// Null for a null window or a widget that is not a QLineEdit, so EditProc hands such windows to
// DefWindowProc.
QLineEdit* EditOf(Window* window) { return window ? qobject_cast<QLineEdit*>(window->widget.data()) : nullptr; }

size_t GbkLength(const QString& text) { return FromQ(text).size(); }

// Byte offset in the GBK text -> character offset in the Qt text.
int CharsForBytes(const QString& text, intptr_t bytes) {
  if (bytes <= 0) return 0;
  size_t count = 0;
  // Each character is converted alone, and the loop stops before one that would cross the offset.
  // Example: "a中b" with 中 as two bytes, 2 bytes: at i=1, 1+2 > 2, so the result is 1. An offset
  // inside a character rounds down, and one past the end gives the whole length.
  for (int i = 0; i < text.size(); ++i) {
    size_t width = FromQ(QString(text.at(i))).size();
    if (count + width > static_cast<size_t>(bytes)) return i;
    count += width;
  }
  return static_cast<int>(text.size());
}

// Example: "a中b" with 2 characters gives 3 bytes.
int BytesForChars(const QString& text, int chars) { return static_cast<int>(GbkLength(text.left(chars))); }

// A typed character after the filters of the style; 0 when it is refused.
uintptr_t Filtered(const Window& window, uintptr_t character) {
  if (character < 0x80) {
    // When both case styles are set, a letter is first raised and then lowered, so it ends in
    // lower case.
    if ((window.style & EsNumber) && (character < '0' || character > '9')) return 0;
    if ((window.style & EsUpperCase) && character >= 'a' && character <= 'z') character -= 32;
    if ((window.style & EsLowerCase) && character >= 'A' && character <= 'Z') character += 32;
  } else if (window.style & EsNumber) {
    return 0;
  }
  return character;
}

void Type(Window& window, uintptr_t character) {
  QLineEdit* edit = EditOf(&window);
  // Characters below 0x20, such as backspace or return, are not inserted here.
  if (!edit || edit->isReadOnly() || character < 0x20) return;
  character = Filtered(window, character);
  if (character == 0) return;
  // Above 0xFF the character counts as two bytes, otherwise as one.
  size_t width = character > 0xFF ? 2 : 1;
  // Typing replaces the selection, so the selection's bytes do not count. Example: limit 5 and
  // "abcde" gives EnMaxText; with "c" selected, 4+1 = 5 is allowed.
  size_t kept = GbkLength(edit->text()) - GbkLength(edit->selectedText());
  if (kept + width > DataOf(window).limit) {
    NotifyCommand(window, EnMaxText);
    return;
  }
  TypeCharacter(window, character);
}

void SetText(Window& window, const char* text) {
  QLineEdit* edit = EditOf(&window);
  {
    // Signals are blocked while the text is set, so only the single EnChange below reaches the
    // parent.
    QSignalBlocker block(edit);
    edit->setText(ToQ(text));
  }
  NotifyCommand(window, EnChange);
}

}  // namespace

QWidget* CreateEdit(Window& window, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The data is made now, so the 30000 limit holds from the start.
  DataOf(window);
  edit->setText(ToQ(window.text));
  edit->setCursorPosition(0);
  // The handle is captured and looked up again, since the window may be gone. The second Find
  // covers a window destroyed while EnUpdate is handled.
  Hwnd hwnd = window.handle;
  QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd](const QString&) {
    if (Window* w = Find(hwnd)) {
      ToolkitScope scope;
      NotifyCommand(*w, EnUpdate);
      if (Window* again = Find(hwnd)) NotifyCommand(*again, EnChange);
    }
  });
  // Set before ApplyEditStyle, which finds the edit through this widget.
  window.widget = edit;
  ApplyEditStyle(window);
  return edit;
}

void ApplyEditStyle(Window& window) {
  QLineEdit* edit = EditOf(&window);
  if (!edit) return;
  edit->setFrame((window.style & WsBorder) || (window.exStyle & (WsExClientEdge | WsExStaticEdge)));
  Qt::Alignment align = Qt::AlignLeft;
  // EsCenter wins when EsRight is also set.
  if (window.style & EsCenter) align = Qt::AlignHCenter;
  else if (window.style & EsRight) align = Qt::AlignRight;
  edit->setAlignment(align | Qt::AlignVCenter);
  edit->setReadOnly((window.style & EsReadOnly) != 0);
  uintptr_t pw = DataOf(window).passwordChar;
  if (pw == 0 && (window.style & EsPassword)) pw = '*';
  if (pw != 0) {
    edit->setEchoMode(QLineEdit::Password);
    // Only the low byte is converted. An empty result falls back to 42, the code of '*'.
    QString shown = ToQ(std::string(1, static_cast<char>(pw & 0xFF)));
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                            .arg(shown.isEmpty() ? 42 : shown.at(0).unicode()));
  } else if (edit->echoMode() != QLineEdit::Normal) {
    edit->setEchoMode(QLineEdit::Normal);
    edit->setStyleSheet(QString());
  }
}

intptr_t EditProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  QLineEdit* edit = EditOf(window);
  if (!edit) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WmSetText:
      SetText(*window, reinterpret_cast<const char*>(lParam));
      return 1;
    // Length in GBK bytes, not in characters.
    case WmGetTextLength: return static_cast<intptr_t>(GbkLength(edit->text()));
    case WmGetText: return static_cast<intptr_t>(CopyOut(FromQ(edit->text()), reinterpret_cast<char*>(lParam), wParam));
    case WmChar: Type(*window, wParam); return 0;
    case EmGetSel: {
      QString text = edit->text();
      // Without a selection, start and end are both the cursor position.
      int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
      uint32_t s = static_cast<uint32_t>(BytesForChars(text, start));
      uint32_t e = static_cast<uint32_t>(BytesForChars(text, end));
      if (wParam) *reinterpret_cast<uint32_t*>(wParam) = s;
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = e;
      // The pointers receive full byte offsets, while the packed result clamps each to 0xFFFF.
      // Example: start 70000 gives 0xFFFF here but 70000 through wParam.
      return MakeLParam(static_cast<int32_t>(std::min<uint32_t>(s, 0xFFFF)),
                        static_cast<int32_t>(std::min<uint32_t>(e, 0xFFFF)));
    }
    case EmSetSel: {
      QString text = edit->text();
      // Both are read as signed 32-bit values, so -1 is recognised.
      auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
      auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
      if (start == -1) {
        edit->deselect();
        return 0;
      }
      int s = CharsForBytes(text, start);
      // Any negative end selects to the end of the text.
      int e = end < 0 ? static_cast<int>(text.size()) : CharsForBytes(text, end);
      edit->setSelection(s, e - s);
      return 0;
    }
    case EmReplaceSel: {
      {
        // The text bypasses Type, so neither the limit nor the filters apply to it.
        QSignalBlocker block(edit);
        edit->insert(ToQ(reinterpret_cast<const char*>(lParam)));
      }
      NotifyCommand(*window, EnChange);
      return 0;
    }
    case EmSetLimitText:
      // 0 means no limit, stored as 0x7FFFFFFE and returned as such by EmGetLimitText.
      DataOf(*window).limit = wParam == 0 ? 0x7FFFFFFE : static_cast<uint32_t>(wParam);
      return 0;
    case EmGetLimitText: return static_cast<intptr_t>(DataOf(*window).limit);
    case EmSetPasswordChar:
      // The EsPassword bit follows the character, so ApplyEditStyle switches the echo mode on or
      // off.
      DataOf(*window).passwordChar = wParam & 0xFF;
      if (wParam == 0) window->style &= ~EsPassword;
      else window->style |= EsPassword;
      ApplyEditStyle(*window);
      return 0;
    case EmSetReadOnly:
      if (wParam) window->style |= EsReadOnly;
      else window->style &= ~EsReadOnly;
      // The style bit and the widget are kept in step.
      edit->setReadOnly(wParam != 0);
      return 1;
    case WmSetFocus:
      NotifyCommand(*window, EnSetFocus);
      return 0;
    case WmKillFocus:
      NotifyCommand(*window, EnKillFocus);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace ui
}  // namespace platform
