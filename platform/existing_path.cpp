// Finding an existing file under the name a Windows program used for it: names
// that differ only in the case of Latin letters, and names stored in GBK bytes.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

std::atomic<uint64_t> folderListings{0};

}  // namespace

uint64_t FolderListingCount() { return folderListings.load(); }
void CountFolderListing() { ++folderListings; }

namespace {

bool Exists(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0;
}

// The components of a GBK path with "\" or "/" separators; a 0x5C or 0x2F that
// is the trail byte of a two-byte character is part of the name.
std::vector<std::string> Components(const std::string& path, bool* absolute) {
  std::vector<std::string> parts;
  std::string part;
  *absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(path[i]);
    if (IsGbkLeadByte(b) && i + 1 < path.size()) {
      part += path[i];
      part += path[++i];
    } else if (b == '/' || b == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

char FoldLatin(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal without regard to the case of Latin letters. With `gbk` the trail byte
// of a two-byte character is compared exactly (it may lie in the letter range);
// in UTF-8 no byte of a multi-byte character is below 0x80, so every byte may be folded.
bool SameIgnoringCase(std::string_view a, std::string_view b, bool gbk) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (gbk && IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldLatin(a[i]) != FoldLatin(b[i])) {
      return false;
    }
  }
  return true;
}

// The key under which SameIgnoringCase(a, b, gbk) finds b equal to a: every
// byte folded, or with `gbk` every byte but the trail bytes of two-byte characters.
std::string FoldedKey(std::string_view s, bool gbk) {
  std::string key(s);
  for (size_t i = 0; i < key.size(); ++i) {
    if (gbk && IsGbkLeadByte(static_cast<unsigned char>(key[i])) && i + 1 < key.size()) {
      ++i;
    } else {
      key[i] = FoldLatin(key[i]);
    }
  }
  return key;
}

// The entry of `folder` (native, "" for the current directory) that stands for
// the GBK name `name`, in this order of preference: the same UTF-8 name in
// another letter case; the name stored in GBK bytes; that in another letter case.
// Among equals the smallest name wins, so that the choice does not depend on
// the order of the directory. Empty when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  CountFolderListing();
  const std::string utf8 = GbkToUtf8(name);
  std::string best;
  int bestRank = 4;
  while (dirent* d = readdir(dir)) {
    std::string_view entry = d->d_name;
    int rank = SameIgnoringCase(entry, utf8, false) ? 1
               : entry == name                      ? 2
               : SameIgnoringCase(entry, name, true) ? 3
                                                     : 4;
    if (rank < bestRank || (rank == bestRank && rank < 4 && entry < best)) {
      best = entry;
      bestRank = rank;
    }
  }
  closedir(dir);
  return best;
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
    if (extra == 4 || (extra > 0 && (b < 0xC2 || i + extra >= s.size()))) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string ExistingNativePath(const std::string& path) {
  const std::string exact = NativePath(path);
  if (path.empty() || Exists(exact)) return exact;
  bool absolute = false;
  std::vector<std::string> parts = Components(path, &absolute);
  std::string native = absolute ? "/" : "";
  for (const std::string& part : parts) {
    std::string candidate = native + GbkToUtf8(part);
    if (part == "." || part == ".." || Exists(candidate)) {
      native = candidate;
    } else {
      std::string found = MatchInFolder(native, part);
      if (found.empty()) return exact;
      native += found;
    }
    native += "/";
  }
  if (native.size() > 1) native.pop_back();
  return native;
}

FolderListing::FolderListing(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    names_.insert(entry);
    // The smallest name of each key wins, as in a lookup of the single name.
    auto keep = [&](std::unordered_map<std::string, std::string>& map, std::string key) {
      auto [it, inserted] = map.emplace(std::move(key), entry);
      if (!inserted && entry < it->second) it->second = entry;
    };
    keep(utf8Folded_, FoldedKey(entry, false));
    keep(gbkFolded_, FoldedKey(entry, true));
  }
}

std::string FolderListing::Resolve(const std::string& name) const {
  bool absolute = false;
  const std::vector<std::string> parts = Components(name, &absolute);
  if (absolute || parts.size() != 1 || parts[0] != name) return std::string();
  const std::string utf8 = GbkToUtf8(name);
  if (name == "." || name == ".." || names_.count(utf8)) return utf8;
  if (auto it = utf8Folded_.find(FoldedKey(utf8, false)); it != utf8Folded_.end()) return it->second;
  if (names_.count(name)) return name;
  if (auto it = gbkFolded_.find(FoldedKey(name, true)); it != gbkFolded_.end()) return it->second;
  return std::string();
}

std::string NativeNameToGbk(const std::string& native) {
  return ValidUtf8(native) ? Utf8ToGbk(native) : native;
}

}  // namespace platform
