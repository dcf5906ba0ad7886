// Asking the user for the password of an encrypted database.
#pragma once

#include <string>

namespace database {

inline constexpr int PasswordAttempts = 3;

// Shows the password dialog for attempt `attempt` (from 0): its message line
// is empty at the first attempt and then tells how many attempts remain.
// Returns false when the user cancels; otherwise *password gets the entered
// text (GBK).
bool AskForPassword(int attempt, std::string* password);

// The message line of an attempt (GBK).
std::string PasswordMessageLine(int attempt);

}  // namespace database
