// Directory searches over readdir, sorted by name as Windows file systems return them.
#include "platform/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

bool SameLetter(unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }

size_t CharLength(const std::string& s, size_t i) {
  return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Whether the pattern's character at `pi` (not "*") matches the name's
// character at `ni`; the lengths of both characters are returned.
bool MatchOne(const std::string& p, size_t pi, const std::string& n, size_t ni, size_t* pLength, size_t* nLength) {
  *nLength = CharLength(n, ni);
  if (p[pi] == '?') {
    *pLength = 1;
    return true;
  }
  *pLength = CharLength(p, pi);
  if (*pLength == 2) return p.compare(pi, 2, n, ni, 2) == 0;
  return SameLetter(static_cast<unsigned char>(p[pi]), static_cast<unsigned char>(n[ni]));
}

// Greedy matching that goes back only to the last "*" seen: when the rest
// fails, that star takes one more character of the name. Runs in time
// proportional to the product of the lengths at worst, however many stars
// the pattern holds.
bool Match(const std::string& p, const std::string& n) {
  size_t pi = 0, ni = 0;
  size_t starP = std::string::npos, starN = 0;  // after the last star, and where its run ends in the name
  while (ni < n.size()) {
    size_t pLength = 0, nLength = 0;
    if (pi < p.size() && p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      starP = pi;
      starN = ni;
    } else if (pi < p.size() && MatchOne(p, pi, n, ni, &pLength, &nLength)) {
      pi += pLength;
      ni += nLength;
    } else if (starP != std::string::npos) {
      starN += CharLength(n, starN);
      pi = starP;
      ni = starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return Match(pattern, name);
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
  CountFolderListing();
  std::vector<std::string> natives;
  while (dirent* d = readdir(dir)) {
    std::string native = d->d_name;
    if ((native == "." || native == "..") && folder == "/") continue;
    natives.push_back(std::move(native));
  }
  // When the folder is spelled on disk as it was asked, a name whose GBK form
  // converts back to exactly its bytes on disk opens this entry again; any
  // other name is looked up among the entries read, as a path lookup would.
  const bool folderAsAsked = NativePath(folder) == nativeFolder;
  std::optional<FolderListing> listing;
  std::unique_ptr<DirectorySearch> search(new DirectorySearch);
  std::vector<std::string> sortKeys;
  for (const std::string& native : natives) {
    FoundEntry entry;
    entry.name = NativeNameToGbk(native);
    // A name is found only if, joined to the folder, it opens this entry again:
    // a "\" in it would become a separator (and could lead out of the folder),
    // and a character GBK cannot hold would have become "?".
    const bool plainName =
        folderAsAsked && entry.name.find('\\') == std::string::npos && GbkToUtf8(entry.name) == native;
    if (!plainName) {
      if (!listing) listing.emplace(natives);
      if (listing->Resolve(entry.name) != native) continue;
    }
    if (!WildcardMatch(filePattern, entry.name)) continue;
    // Looked up relative to the open folder: one step, not the whole path again.
    struct stat st;
    if (fstatat(dirfd(dir), native.c_str(), &st, 0) != 0 &&
        fstatat(dirfd(dir), native.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      entry.attributes |= AttributeDirectory;
    } else {
      entry.attributes |= AttributeArchive;
    }
    if (!(st.st_mode & S_IWUSR)) entry.attributes |= AttributeReadOnly;
    if (native[0] == '.' && native != "." && native != "..") entry.attributes |= AttributeHidden;
    sortKeys.push_back(Upper(entry.name));
    search->entries_.push_back(std::move(entry));
  }
  closedir(dir);
  if (search->entries_.empty()) return nullptr;
  // Sorted by the upper-case names, each made once.
  std::vector<size_t> order(search->entries_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sortKeys[a] < sortKeys[b]; });
  std::vector<FoundEntry> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(search->entries_[i]));
  search->entries_ = std::move(sorted);
  return search;
}

bool DirectorySearch::Next(FoundEntry* entry) {
  if (next_ >= entries_.size()) return false;
  *entry = entries_[next_++];
  return true;
}

}  // namespace platform
