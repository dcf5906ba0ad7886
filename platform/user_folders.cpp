// The user's folders from the environment, and folders made with their parents.
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

// $VARIABLE when it holds an absolute path, else $HOME/fallback.
std::string BaseDirectory(const char* variable, const char* fallback) {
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
  return Utf8ToGbk(native);
}

}  // namespace

std::string UserConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }
std::string UserDataHome() { return BaseDirectory("XDG_DATA_HOME", ".local/share"); }

std::string UserPicturesFolderNative() {
  const char* homeVariable = std::getenv("HOME");
  const std::string home = homeVariable && homeVariable[0] == '/' ? homeVariable : "";
  const std::string config = NativePath(UserConfigHome());
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  while (!config.empty() && std::getline(dirs, line)) {
    // XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes.
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      folder = home + folder.substr(5);
    }
    struct stat status;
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
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status;
  return stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform
