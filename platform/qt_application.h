// The one Qt application object of the process.
#pragma once

namespace platform {

// Makes sure the process has its Qt application object, creating it on first
// use (on the calling thread, which must be the user-interface thread).
// Returns false when no display can be reached; nothing on screen can be shown
// then. QT_QPA_PLATFORM picks the display backend as usual ("offscreen" in tests).
bool EnsureApplication();

// True when windows cannot be seen or answered by a person (the "offscreen"
// or "minimal" backends, or no display at all).
bool HeadlessDisplay();

}  // namespace platform
