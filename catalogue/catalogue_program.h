// The application image descriptor of the catalogue and its generated start routine.
#pragma once

#include "window/application_image.h"

namespace catalogue {

// The descriptor the runtime reads at initialisation: the handler table, the
// constant area, the template section, the libraries and the external routines.
const window::ApplicationImageDescriptor* ApplicationDescriptor();

// The start routine: InitRuntime, the application's globals, the main window,
// the message loop. Returns 0 when the last window is gone.
int StartProgram();

}  // namespace catalogue
