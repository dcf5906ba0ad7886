// The user's folders from the environment, and folders made with their parents.
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/system.h"

namespace platform {
namespace {

// $VARIABLE when it holds an absolute path, else $HOME/fallback; UTF-8.
std::string NativeBaseDirectory(const char* variable, const char* fallback) {
  // getenv returns null for an unset variable, and only a value starting with "/" counts, so an
  // empty or relative XDG value falls back to HOME: XDG_CONFIG_HOME="config" with HOME=/home/li
  // gives /home/li/.config.
  const char* value = std::getenv(variable);
  std::string native;
  if (value && value[0] == '/') {
    native = value;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    native = std::string(home) + "/" + fallback;
  } else {
    return std::string();
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

std::string BaseDirectory(const char* variable, const char* fallback) {
  return Utf8ToGbk(NativeBaseDirectory(variable, fallback));
}

}  // namespace

std::string UserConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }
std::string UserDataHome() { return BaseDirectory("XDG_DATA_HOME", ".local/share"); }
std::string NativeUserDataHome() { return NativeBaseDirectory("XDG_DATA_HOME", ".local/share"); }
std::string NativeUserConfigHome() { return NativeBaseDirectory("XDG_CONFIG_HOME", ".config"); }

std::string GbkFolderPath(const std::string& native) {
  if (native.empty()) return std::string();
  // A relative argument is joined to the current directory, and FullPath then resolves "." and
  // "..", so "./Cat/../Cat" ends as the absolute Cat folder.
  const std::string absolute = native[0] == '/' ? native : NativeCurrentDirectory() + "/" + native;
  // Refuses before converting, so an unconvertible character never becomes a "?" that could name
  // another existing folder.
  if (!GbkHolds(absolute)) return std::string();
  const std::string full = FullPath(Utf8ToGbk(absolute));
  if (full.empty() || !IsDirectory(full)) return std::string();
  // Every component as stored: a UTF-8 name that GBK holds, or a name stored
  // in GBK bytes, which is GBK already.
  const std::string stored = ExistingNativePath(full);
  std::string gbk;
  // Starts past the leading "/" and takes the text between separators, so stored "/a/b" yields "a"
  // then "b"; an empty stored path skips the loop, and the check below returns "/".
  for (size_t start = 1; start <= stored.size();) {
    size_t slash = stored.find('/', start);
    if (slash == std::string::npos) slash = stored.size();
    const std::string component = stored.substr(start, slash - start);
    const std::string converted = NativeNameToGbk(component);
    // A component is refused when it is not stored in GBK bytes (its conversion equals the plain
    // UTF-8 conversion) and GBK cannot hold it either.
    if (converted == Utf8ToGbk(component) && !GbkHolds(component)) return std::string();
    gbk += "/" + converted;
    start = slash + 1;
  }
  if (gbk.empty()) gbk = "/";
  return gbk;
}

std::string UserPicturesFolderNative() {
  const char* homeVariable = std::getenv("HOME");
  // HOME counts only when absolute; otherwise it is empty, which is also the final fallback.
  const std::string home = homeVariable && homeVariable[0] == '/' ? homeVariable : "";
  const std::string config = NativePath(UserConfigHome());
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  // The config check comes first, so an empty settings folder reads nothing and returns the home
  // value.
  while (!config.empty() && std::getline(dirs, line)) {
    // XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes.
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The line must begin with the key and end in a quote; a cut-short "XDG_PICTURES_DIR=\"" is
    // shorter than key plus one and is skipped.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // substr(5) drops the five characters of "$HOME": "$HOME/Pictures" becomes home +
      // "/Pictures".
      folder = home + folder.substr(5);
    }
    struct stat status;
    // Only an existing absolute directory is returned; otherwise later lines are still tried.
    if (!folder.empty() && folder[0] == '/' && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return folder;
    }
  }
  return home;
}

bool CreateDirectoryPath(const std::string& path) {
  const std::string native = NativePath(path);
  if (native.empty()) return false;
  // Every prefix that ends before a separator, then the whole path.
  for (size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
    const std::string part = native.substr(0, slash);
    // EEXIST is tolerated even when the entry is a file; the final stat turns that case into
    // false, while a file in the middle fails here with a different errno.
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status;
  return stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform
