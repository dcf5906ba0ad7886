// The application image descriptor of the catalogue and its start routine, in two halves.
#pragma once

#include "window/application_image.h"

namespace catalogue {

// The descriptor the runtime reads at initialisation: the handler table, the
// constant area, the template section, the libraries and the external routines.
const window::ApplicationImageDescriptor* ApplicationDescriptor();

// The start routine's first half, which the program, the tests and the
// benchmarks share: the handlers put in their table, InitRuntime, the password
// dialog as the database's password prompt, the application's globals, and
// the main window loaded (its start-up runs as it loads).
void LoadProgram();
// The second half: the message loop. Returns 0 when the last window is gone.
int RunProgram();

}  // namespace catalogue
