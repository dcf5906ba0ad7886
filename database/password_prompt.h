// Asking the user for the password of an encrypted database: how many times,
// what the prompt is told, and the prompt's call.
#pragma once

#include <functional>
#include <string>

namespace database {

inline constexpr int PasswordAttempts = 3;

// Asks for the password at attempt `attempt` (from 0) showing `messageLine`
// (GBK). Returns false when the user cancels; otherwise *password gets the
// entered text (GBK).
using PasswordPrompt = std::function<bool(int attempt, const std::string& messageLine, std::string* password)>;

// The message line of an attempt (GBK): empty at the first attempt, then how
// many attempts remain.
std::string PasswordMessageLine(int attempt);

}  // namespace database
