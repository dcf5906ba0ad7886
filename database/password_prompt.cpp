// The password dialog's message line and the call into the platform's dialog.
#include "database/password_prompt.h"

#include <cstdio>

#include "platform/password_dialog.h"

namespace database {

std::string PasswordMessageLine(int attempt) {
  if (attempt <= 0) return std::string();
  char line[128];
  std::snprintf(line, sizeof line, "密码错误，您还有 %d 次重新输入的机会。", PasswordAttempts - attempt);
  return line;
}

bool AskForPassword(int attempt, std::string* password) {
  platform::PasswordDialogRequest request;
  request.messageLine = PasswordMessageLine(attempt);
  request.attempt = attempt;
  return platform::ShowPasswordDialog(request, password);
}

}  // namespace database
