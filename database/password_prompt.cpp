// The message line the password prompt shows at each attempt.
#include "database/password_prompt.h"

#include <cstdio>

namespace database {

std::string PasswordMessageLine(int attempt) {
  if (attempt <= 0) return std::string();
  char line[128];
  std::snprintf(line, sizeof line, "密码错误，您还有 %d 次重新输入的机会。", PasswordAttempts - attempt);
  return line;
}

}  // namespace database
