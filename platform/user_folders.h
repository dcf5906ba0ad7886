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
// The same folders as the file system spells them (UTF-8), for a caller that
// must tell whether GBK can hold them (GbkHolds); empty as above.
std::string NativeUserDataHome();
std::string NativeUserConfigHome();

// The folder named by `native` (UTF-8 as a command line gives it, absolute or
// relative to the current directory) as an absolute, normalised GBK path
// spelled as it is stored: a name in another letter case, or stored in GBK
// bytes, becomes the name on disk. Empty when the folder does not exist, and
// when GBK cannot hold its path, whose "?" would name another folder.
std::string GbkFolderPath(const std::string& native);

// Where the user keeps pictures, as `xdg-user-dir PICTURES` says: the
// XDG_PICTURES_DIR line of user-dirs.dirs in the settings folder, when that
// folder exists, else $HOME; empty when neither is known. A native path
// (UTF-8): a folder the user named need not be one that GBK can spell.
std::string UserPicturesFolderNative();

// Makes the folder `path` (GBK, "\" or "/") and every missing folder above it.
// True when the folder exists afterwards.
bool CreateDirectoryPath(const std::string& path);

}  // namespace platform
