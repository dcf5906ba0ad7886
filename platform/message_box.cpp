// Message boxes on QMessageBox, answerable by tests.
#include "platform/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/qt_application.h"

namespace platform {
namespace {

// When set, ShowMessageBox returns the hook's answer and nothing else happens: there is no report,
// no environment answer and no dialog.
MessageBoxHook hook = nullptr;
// Maps a request's nonzero owner value to the QWidget that the box is parented to; a null result
// means the box has no owner.
OwnerResolver ownerResolver = nullptr;

// The low nibble of the flags chooses the button set, in display order. Any value not listed gives
// OK alone.
std::vector<int> Buttons(uint32_t flags) {
  switch (flags & 0xF) {
    case MbOkCancel: return {IdOk, IdCancel};
    case MbAbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case MbYesNoCancel: return {IdYes, IdNo, IdCancel};
    case MbYesNo: return {IdYes, IdNo};
    case MbRetryCancel: return {IdRetry, IdCancel};
    default: return {IdOk};
  }
}

// IdOk and any id not listed map to Ok.
QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IdCancel: return QMessageBox::Cancel;
    case IdAbort: return QMessageBox::Abort;
    case IdRetry: return QMessageBox::Retry;
    case IdIgnore: return QMessageBox::Ignore;
    case IdYes: return QMessageBox::Yes;
    case IdNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

// Going through UTF-16 means broken GBK bytes appear as U+FFFD rather than failing.
QString ToQString(const std::string& gbk) {
  std::u16string text = GbkToUtf16(gbk);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Prints the box and its answer on stderr as UTF-8 and flushes at once, so a reader of the stream
// sees each box as it happens.
void Report(const MessageBoxRequest& request, int answer) {
  std::fprintf(stderr, "[message box] caption: %s\n[message box] flags: 0x%X\n[message box] text: %s\n"
               "[message box] answer: %d\n",
               GbkToUtf8(request.caption).c_str(), static_cast<unsigned>(request.flags),
               GbkToUtf8(request.text).c_str(), answer);
  std::fflush(stderr);
}

int ShowWithQt(const MessageBoxRequest& request) {
  QMessageBox box;
  QString text = ToQString(request.text);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  box.setText(text);
  box.setWindowTitle(ToQString(request.caption));
  switch (request.flags & 0xF0) {
    case MbIconStop: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  std::vector<int> ids = Buttons(request.flags);
  std::vector<QAbstractButton*> buttons;
  for (int id : ids) buttons.push_back(box.addButton(QtButton(id)));
  int defaultId = DefaultButton(request.flags);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == defaultId) box.setDefaultButton(static_cast<QPushButton*>(buttons[i]));
    // Escape answers Cancel when there is one, and OK on a box with OK alone.
    if (ids[i] == IdCancel || (ids.size() == 1 && ids[i] == IdOk)) box.setEscapeButton(buttons[i]);
  }
  QWidget* owner = nullptr;
  if (request.owner != 0 && ownerResolver) owner = static_cast<QWidget*>(ownerResolver(request.owner));
  if (owner) {
    // Adding Qt::Dialog keeps the box a separate window rather than a child widget. WindowModal
    // blocks only the owner's window; a box without an owner blocks the whole application.
    box.setParent(owner, box.windowFlags() | Qt::Dialog);
    box.setWindowModality(Qt::WindowModal);
  } else {
    box.setWindowModality(Qt::ApplicationModal);
  }
  if (request.flags & MbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (buttons[i] == clicked) return ids[i];
  }
  // Reached only when no button is recorded as clicked.
  return defaultId;
}

}  // namespace

int DefaultButton(uint32_t flags) {
  std::vector<int> ids = Buttons(flags);
  // Bits 8 to 11 give the default's position among the buttons. Flags 0x200 with Yes/No/Cancel
  // give IdCancel; an index past the end, such as 5 on Yes/No, falls back to the first button.
  size_t index = (flags >> 8) & 0xF;
  return index < ids.size() ? ids[index] : ids[0];
}

void SetMessageBoxHook(MessageBoxHook newHook) { hook = newHook; }

void SetMessageBoxOwnerResolver(OwnerResolver resolver) { ownerResolver = resolver; }

int ShowMessageBox(const MessageBoxRequest& request) {
  if (hook) return hook(request);
  if (const char* answer = std::getenv("TAVRIC_MESSAGE_BOX_ANSWER"); answer && *answer) {
    char* end = nullptr;
    long id = std::strtol(answer, &end, 10);
    // The whole variable must be a decimal number in the IdOk to IdNo range; anything else, such
    // as "3x", gives the box's default answer.
    int result = (end && *end == '\0' && id >= IdOk && id <= IdNo) ? static_cast<int>(id) : DefaultButton(request.flags);
    Report(request, result);
    return result;
  }
  // With no display to show a dialog on, the default answer is returned and reported.
  if (HeadlessDisplay()) {
    int result = DefaultButton(request.flags);
    Report(request, result);
    return result;
  }
  return ShowWithQt(request);
}

}  // namespace platform
