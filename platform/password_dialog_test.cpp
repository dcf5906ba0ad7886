// The password dialog driven through its widgets, and the scripted answers
// for child processes.
#include "platform/password_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/gbk.h"
#include "platform/qt_application.h"

namespace platform {
namespace {

QString Utf8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// The first visible top-level QDialog, which is the dialog that exec has put up.
QDialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// What the answering callback saw, checked after RunPasswordDialog returns.
struct Seen {
  QString caption;
  QString message;
  bool masked = false;
  QString textAfterClosing;
};

// Types `text` into the dialog once it is up and presses the button.
void AnswerSoon(const QString& text, const char* button, Seen* seen) {
  // A zero-delay timer fires only once an event loop runs, that is, inside the dialog's exec, so
  // the dialog is already open; a failed ASSERT here returns from the lambda alone.
  QTimer::singleShot(0, [=] {
    QDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>("passwordEdit");
    ASSERT_NE(edit, nullptr);
    seen->caption = dialog->windowTitle();
    seen->message = dialog->findChild<QLabel*>("messageLine")->text();
    seen->masked = edit->echoMode() == QLineEdit::Password;
    edit->setText(text);
    // finished is emitted after the dialog's done override has run, so this reads the edit box
    // after it has been filled with blanks.
    QObject::connect(dialog, &QDialog::finished, [=] { seen->textAfterClosing = edit->text(); });
    dialog->findChild<QPushButton*>(button)->click();
  });
}

TEST(PasswordDialogTest, TakesTheMaskedEntryAndLeavesBlanks) {
  ASSERT_TRUE(EnsureApplication());
  Seen seen;
  AnswerSoon(Utf8(u8"密码1"), "acceptButton", &seen);
  PasswordDialogRequest request;
  request.messageLine = Utf8ToGbk(reinterpret_cast<const char*>(u8"密码错误，您还有 2 次重新输入的机会。"));
  request.attempt = 1;
  std::string password;
  ASSERT_TRUE(RunPasswordDialog(request, &password));
  EXPECT_EQ(password, Utf8ToGbk(reinterpret_cast<const char*>(u8"密码1")));
  EXPECT_EQ(seen.caption, Utf8(u8"密码输入"));
  EXPECT_EQ(seen.message, Utf8(u8"密码错误，您还有 2 次重新输入的机会。"));
  EXPECT_TRUE(seen.masked);
  // Three blanks, one for each character of the three-character entry.
  EXPECT_EQ(seen.textAfterClosing, QString(3, QLatin1Char(' ')));

  // Reuses the same Seen, overwriting what the first dialog recorded.
  AnswerSoon(QStringLiteral("abc"), "cancelButton", &seen);
  password = "unchanged";
  // A default request has an empty message line, so the label shows an empty text.
  EXPECT_FALSE(RunPasswordDialog(PasswordDialogRequest{}, &password));
  EXPECT_EQ(password, "unchanged");
  EXPECT_EQ(seen.message, QString());
  EXPECT_EQ(seen.textAfterClosing, QStringLiteral("   "));
}

TEST(PasswordDialogTest, ScriptedAnswersForChildProcesses) {
  // Three answers: accept with text, cancel, and accept with nothing after "ok:".
  setenv("TAVRIC_PASSWORD_DIALOG_ANSWERS", reinterpret_cast<const char*>(u8"ok:秘密\ncancel\nok:"), 1);
  std::string password;
  EXPECT_TRUE(ShowPasswordDialog(PasswordDialogRequest{}, &password));
  EXPECT_EQ(password, Utf8ToGbk(reinterpret_cast<const char*>(u8"秘密")));
  EXPECT_FALSE(ShowPasswordDialog(PasswordDialogRequest{}, &password));
  EXPECT_TRUE(ShowPasswordDialog(PasswordDialogRequest{}, &password));
  EXPECT_EQ(password, "");
  // A fourth dialog finds no answer left in the script.
  EXPECT_FALSE(ShowPasswordDialog(PasswordDialogRequest{}, &password));  // used up
  // With the variable gone and no hook set, the next call reaches the headless check, which
  // depends on the test running without a display.
  unsetenv("TAVRIC_PASSWORD_DIALOG_ANSWERS");
  // Headless and unanswered: cancelled at once instead of waiting.
  EXPECT_FALSE(ShowPasswordDialog(PasswordDialogRequest{}, &password));
}

}  // namespace
}  // namespace platform
