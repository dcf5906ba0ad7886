// Directory searches over readdir, sorted by name as Windows file systems return them.
#include "platform/find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

bool SameLetter(unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }

size_t CharLength(const std::string& s, size_t i) {
  return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool Match(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  while (pi < p.size()) {
    char c = p[pi];
    if (c == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLength(n, k) : 1)) {
        if (Match(p, pi, n, k)) return true;
      }
      return false;
    }
    if (ni >= n.size()) return false;
    if (c == '?') {
      ni += CharLength(n, ni);
      ++pi;
      continue;
    }
    size_t len = CharLength(p, pi);
    if (len == 2) {
      if (p.compare(pi, 2, n, ni, 2) != 0) return false;
    } else if (!SameLetter(static_cast<unsigned char>(c), static_cast<unsigned char>(n[ni]))) {
      return false;
    }
    pi += len;
    ni += CharLength(n, ni);
  }
  return ni == n.size();
}

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return Match(pattern, 0, name, 0);
}

std::unique_ptr<DirectorySearch> DirectorySearch::Start(const std::string& pattern) {
  std::string full = FullPath(pattern);
  if (full.empty()) return nullptr;
  size_t slash = full.rfind('/');
  std::string folder = slash == 0 ? "/" : full.substr(0, slash);
  std::string filePattern = full.substr(slash + 1);
  // FullPath drops a trailing separator; "folder\" searches nothing, as on Windows.
  if (filePattern.empty()) return nullptr;
  std::string nativeFolder = ExistingNativePath(folder);
  DIR* dir = opendir(nativeFolder.c_str());
  if (!dir) return nullptr;
  std::unique_ptr<DirectorySearch> search(new DirectorySearch);
  while (dirent* d = readdir(dir)) {
    std::string native = d->d_name;
    if ((native == "." || native == "..") && folder == "/") continue;
    FoundEntry entry;
    entry.name = NativeNameToGbk(native);
    if (!WildcardMatch(filePattern, entry.name)) continue;
    struct stat st;
    std::string path = nativeFolder == "/" ? "/" + native : nativeFolder + "/" + native;
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      entry.attributes |= AttributeDirectory;
    } else {
      entry.attributes |= AttributeArchive;
    }
    if (!(st.st_mode & S_IWUSR)) entry.attributes |= AttributeReadOnly;
    if (native[0] == '.' && native != "." && native != "..") entry.attributes |= AttributeHidden;
    search->entries_.push_back(std::move(entry));
  }
  closedir(dir);
  if (search->entries_.empty()) return nullptr;
  std::sort(search->entries_.begin(), search->entries_.end(), [](const FoundEntry& a, const FoundEntry& b) {
    return Upper(a.name) < Upper(b.name);
  });
  return search;
}

bool DirectorySearch::Next(FoundEntry* entry) {
  if (next_ >= entries_.size()) return false;
  *entry = entries_[next_++];
  return true;
}

}  // namespace platform
