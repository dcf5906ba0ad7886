// The modal dialog that asks for a database password ("密码输入"), and the
// test hook that answers it without a person.
#pragma once

#include <string>

namespace platform {

struct PasswordDialogRequest {
  std::string messageLine;  // GBK; empty at the first attempt
  int attempt = 0;          // from 0
};

// Shows the password dialog and returns true with the entered text (GBK) when
// it is confirmed, false when it is cancelled. Who answers, in this order:
//  1. the in-process hook, if one is set (SetPasswordDialogHook);
//  2. the environment variable TAVRIC_PASSWORD_DIALOG_ANSWERS, for child
//     processes: one answer per dialog shown, separated by line feeds, each
//     "ok:" followed by the text to enter (UTF-8) or "cancel"; once they are
//     used up every further dialog is cancelled. The dialog is not shown;
//     instead its message line and the kind of answer (never the text) go to
//     stderr as UTF-8:
//         [password dialog] message: <message line>
//         [password dialog] answer: ok|cancel
//  3. a person. When nobody can see the dialog (no display, or the offscreen
//     backend) it is reported to stderr as above and cancelled.
bool ShowPasswordDialog(const PasswordDialogRequest& request, std::string* password);

using PasswordDialogHook = bool (*)(const PasswordDialogRequest& request, std::string* password);
void SetPasswordDialogHook(PasswordDialogHook hook);  // null removes it

// The Qt dialog itself, shown whatever the display (tests drive it through
// its child widgets: "passwordEdit", "messageLine", "acceptButton",
// "cancelButton"). Once it closes, the edit box holds blanks in place of the
// entered characters.
bool RunPasswordDialog(const PasswordDialogRequest& request, std::string* password);

}  // namespace platform
