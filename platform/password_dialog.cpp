// The password dialog on Qt widgets.
#include "platform/password_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gbk.h"
#include "platform/qt_application.h"

namespace platform {
namespace {

// One process-wide hook, set and read without a lock.
PasswordDialogHook hook = nullptr;
// Counts every call that reaches the script, cancelled and used-up ones included, so each call
// moves one line on.
size_t nextScriptedAnswer = 0;  // answers of TAVRIC_PASSWORD_DIALOG_ANSWERS used so far

QString Utf8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

QString FromGbk(const std::string& gbk) {
  std::u16string text = GbkToUtf16(gbk);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the message line and the kind of answer are printed, never the entered text.
void Report(const PasswordDialogRequest& request, bool accepted) {
  std::fprintf(stderr, "[password dialog] message: %s\n[password dialog] answer: %s\n",
               GbkToUtf8(request.messageLine).c_str(), accepted ? "ok" : "cancel");
  std::fflush(stderr);
}

// The next scripted answer, or cancel when there is none left.
bool ScriptedAnswer(const std::string& script, std::string* password) {
  size_t start = 0;
  // Skips one line feed per answer already used; for "ok:A\ncancel\nok:" the third call skips two
  // and lands on "ok:".
  for (size_t i = 0; i < nextScriptedAnswer && start != std::string::npos; ++i) {
    start = script.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  ++nextScriptedAnswer;
  // Past the last line feed, or just after a final one with nothing behind it, no answer is left
  // and the dialog counts as cancelled.
  if (start == std::string::npos || start >= script.size()) return false;
  const size_t end = script.find('\n', start);
  std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Lets scripts with CR LF line ends work.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Any line not starting with "ok:", "cancel" included, cancels.
  if (line.rfind("ok:", 0) != 0) return false;
  *password = Utf8ToGbk(line.substr(3));
  return true;
}

// A dialog of 222 x 80 dialog units in 9-point 宋体. Dialog units follow the
// font: a horizontal unit is a quarter of the average character width, a
// vertical unit an eighth of the character height.
class PasswordDialog : public QDialog {
 public:
  explicit PasswordDialog(const PasswordDialogRequest& request) {
    QFont font(Utf8(u8"宋体"), 9);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setWindowTitle(Utf8(u8"密码输入"));
    QFontMetrics metrics(font);
    // At least 1 pixel per unit, so a font whose metrics come back zero cannot shrink the dialog
    // to nothing.
    const int unitX = std::max(1, metrics.averageCharWidth());
    const int unitY = std::max(1, metrics.height());
    // With an average width of 6 and a height of 12 this gives 222 * 6 / 4 = 333 by 80 * 12 / 8 =
    // 120 pixels.
    setFixedSize(222 * unitX / 4, 80 * unitY / 8);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* prompt = new QLabel(Utf8(u8"请输入数据库访问密码："), this);
    edit_ = new QLineEdit(this);
    // Tests find the edit box, message label and buttons by these object names.
    edit_->setObjectName(QStringLiteral("passwordEdit"));
    edit_->setEchoMode(QLineEdit::Password);
    auto* message = new QLabel(FromGbk(request.messageLine), this);
    message->setObjectName(QStringLiteral("messageLine"));
    auto* accept = new QPushButton(Utf8(u8"确认(&O)"), this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    // The accept button is the default, so Enter confirms.
    accept->setDefault(true);
    auto* cancel = new QPushButton(Utf8(u8"取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    fields->addWidget(prompt);
    fields->addWidget(edit_);
    fields->addWidget(message);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    // Stretch factor 1 gives the spare width to the fields column.
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    edit_->setFocus();
  }

  // The entered text is taken when the dialog closes and the edit box is
  // left holding blanks, so that the password does not stay in the widget.
  void done(int result) override {
    QString text = edit_->text();
    // done runs for accept and reject alike, so the text is taken either way; RunPasswordDialog
    // drops it on cancel.
    entered_ = Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<size_t>(text.size())));
    // The edit box gets as many blanks as it had characters, three for a three-character entry.
    edit_->setText(QString(text.size(), QLatin1Char(' ')));
    text.fill(QLatin1Char(' '));
    QDialog::done(result);
  }

  // Hands back a copy and overwrites the member with blanks, so the dialog keeps no readable copy
  // after this.
  std::string TakeEntered() {
    std::string entered = entered_;
    std::fill(entered_.begin(), entered_.end(), ' ');
    return entered;
  }

 private:
  QLineEdit* edit_ = nullptr;
  std::string entered_;
};

}  // namespace

void SetPasswordDialogHook(PasswordDialogHook newHook) { hook = newHook; }

bool RunPasswordDialog(const PasswordDialogRequest& request, std::string* password) {
  // Without an application the result is false and the password stays as it was.
  if (!EnsureApplication()) return false;
  PasswordDialog dialog(request);
  dialog.setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  std::string entered = dialog.TakeEntered();
  // The password is written only on accept; a cancelled dialog leaves it untouched.
  if (accepted) *password = entered;
  std::fill(entered.begin(), entered.end(), ' ');
  return accepted;
}

bool ShowPasswordDialog(const PasswordDialogRequest& request, std::string* password) {
  // A set hook answers alone, with nothing reported to stderr.
  if (hook) return hook(request, password);
  // Read afresh on every call; a variable that is set but empty still takes this path and cancels
  // every dialog.
  if (const char* script = std::getenv("TAVRIC_PASSWORD_DIALOG_ANSWERS"); script) {
    const bool accepted = ScriptedAnswer(script, password);
    Report(request, accepted);
    return accepted;
  }
  // Nobody could answer, so it is reported and cancelled rather than left waiting.
  if (HeadlessDisplay()) {
    Report(request, false);
    return false;
  }
  return RunPasswordDialog(request, password);
}

}  // namespace platform
