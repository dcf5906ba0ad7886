// The password of the catalogue database, and asking the user for the
// password of an encrypted database through the password dialog.
#pragma once

#include <string>

namespace catalogue {

// The password of the catalogue database data.kdb (GBK): the environment
// variable TAVRIC_DB_PASSWORD when it is set (UTF-8, like every text of the
// environment; an empty value means a plain database), else the password
// setting of tavric.ini, whose default is "Pel1Vo2Ka3Mirn4Tu" (settings.h).
std::string CataloguePassword();

// The password prompt that opening a database with the password "?" calls
// (database::OpenOptions::prompt): shows the platform's password dialog with
// the attempt's message line. Returns false when the user cancels; otherwise
// *password gets the entered text (GBK).
bool AskForPasswordInDialog(int attempt, const std::string& messageLine, std::string* password);

}  // namespace catalogue
