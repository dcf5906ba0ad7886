// The password of the catalogue database and the password dialog prompt.
#include "catalogue/catalogue_password.h"

#include "catalogue/settings.h"
#include "platform/password_dialog.h"

namespace catalogue {

std::string CataloguePassword() { return CurrentSettings().password; }

bool AskForPasswordInDialog(int attempt, const std::string& messageLine, std::string* password) {
  platform::PasswordDialogRequest request;
  request.messageLine = messageLine;
  request.attempt = attempt;
  return platform::ShowPasswordDialog(request, password);
}

}  // namespace catalogue
