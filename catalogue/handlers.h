// The registration of the application's routines in the main window's handler
// table; the routines themselves are declared by topic in startup.h,
// browsing.h, search.h, import.h, categories.h and links.h.
#pragma once

namespace catalogue {

// Puts every handler of the application into MainWindowHandlers (before the window loads).
void RegisterHandlers();

}  // namespace catalogue
