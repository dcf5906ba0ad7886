// Start-up of the windowing layer: the application object, the queue, the input
// filter, the message-box owner, the module routines and the fonts, made once.
#include "platform/qt_application.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_modules.h"

namespace platform::ui {

void EnsureRuntime() {
  static bool started = false;
  if (started) return;
  if (!EnsureApplication()) return;
  started = true;
  StartQueue();
  InstallInputFilter();
  RegisterOwnerResolver();
  RegisterWindowRoutines();
  SetUpFonts();
}

}  // namespace platform::ui
