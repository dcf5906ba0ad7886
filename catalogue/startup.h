// The main window's creation-finished sequence.
#pragma once

namespace catalogue {

// The folder scan and the picture limit, the database, the first page, the
// start-up lists, the first picture, the search, the sweeper timer, the hotkey
// and the categories.
void StartUp();

}  // namespace catalogue
