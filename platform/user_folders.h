// The user's own folders on a Linux desktop (the XDG base-directory
// convention) and the making of a folder with its missing parents.
#pragma once

#include <string>

namespace platform {

// Where the user's settings live: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config. GBK, "/" separators, no trailing separator; empty
// when neither variable gives a folder.
std::string UserConfigHome();
// Where the user's data live: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share. As UserConfigHome.
std::string UserDataHome();

// Makes the folder `path` (GBK, "\" or "/") and every missing folder above it.
// True when the folder exists afterwards.
bool CreateDirectoryPath(const std::string& path);

}  // namespace platform
