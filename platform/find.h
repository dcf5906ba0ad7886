// Directory searches with Windows wildcards and attribute bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Attribute bits of a found entry, as Windows reports them.
enum : uint32_t {
  AttributeReadOnly = 0x01,   // the owner may not write it
  AttributeHidden = 0x02,     // its name starts with "." (other than "." and "..")
  AttributeSystem = 0x04,     // never set here
  AttributeDirectory = 0x10,
  AttributeArchive = 0x20,    // every regular file
};

struct FoundEntry {
  std::string name;           // GBK, without directory
  uint32_t attributes = 0;
};

// One search: the entries of a folder whose names match a pattern such as
// "C:\pics\*.*" or "data/*.jpg" ("*" any run, "?" one character, letters
// compared without regard to case; "*.*" matches every name). Like Windows'
// find-first, a folder other than the root also yields "." and "..". An entry
// whose name the folder path and the name in GBK would not reach again (a
// name holding "\", or a character GBK cannot write) is left out.
class DirectorySearch {
 public:
  // Null when the folder cannot be read or nothing matches.
  static std::unique_ptr<DirectorySearch> Start(const std::string& pattern);
  // The next matching entry; false when the search has run out.
  bool Next(FoundEntry* entry);

 private:
  std::vector<FoundEntry> entries_;
  size_t next_ = 0;
};

// True when `name` (GBK) matches the wildcard `pattern` (GBK), in time that
// grows with the lengths of both, not with the number of stars.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace platform
