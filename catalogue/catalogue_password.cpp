// The password of the catalogue database and the password dialog prompt.
#include "catalogue/catalogue_password.h"

#include <cstdlib>

#include "platform/gbk.h"
#include "platform/password_dialog.h"

namespace catalogue {

std::string CataloguePassword() {
  if (const char* setting = std::getenv("TAVRIC_DB_PASSWORD")) return platform::Utf8ToGbk(setting);
  return "Pel1Vo2Ka3Mirn4Tu";
}

bool AskForPasswordInDialog(int attempt, const std::string& messageLine, std::string* password) {
  platform::PasswordDialogRequest request;
  request.messageLine = messageLine;
  request.attempt = attempt;
  return platform::ShowPasswordDialog(request, password);
}

}  // namespace catalogue
