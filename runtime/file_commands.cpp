// File and INI-file commands and the directory search services; they never raise errors.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/find.h"
#include "platform/profile.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Capacities handed to the platform profile reads, one for a single value and one for the whole
// list of section names.
constexpr size_t IniValueBuffer = 10240;
constexpr size_t IniSectionNamesBuffer = 204800;

// The text of argument i, "" when it is left out or not a text.
std::string TextArgument(int count, const ValueRecord* args, int i) {
  // A left-out argument and one of another kind both read as "", so callers treat either one as an
  // empty name.
  if (i >= count || args[i].tag != TagText) return std::string();
  return TextOrEmpty(args[i].TextPointer());
}

// Used where leaving an argument out means something different from passing empty text.
bool Given(int count, const ValueRecord* args, int i) { return i < count && args[i].Given(); }

// Results go back through the record's bits: 1 or 0 for a truth value, or the address of a new
// text, array or byte set.
void SetBool(ValueRecord* result, bool value) { result->SetBits(value ? 1 : 0); }
void SetPointer(ValueRecord* result, const void* p) { result->SetBits(reinterpret_cast<uintptr_t>(p)); }

// Drops leading control characters and blanks (bytes 0x01 to 0x20).
std::string DropLeadingBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x01 && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
  return s.substr(i);
}

// Open directory searches keyed by the handles given to callers; next starts at 1 and only grows,
// so 0 never names a search and stands for none.
struct Searches {
  std::map<int32_t, std::unique_ptr<platform::DirectorySearch>> open;
  int32_t next = 1;
};

Searches& OpenSearches() {
  static Searches searches;
  return searches;
}

// With filesOnly set, anything but a directory passes and the mask is ignored; otherwise the mask
// is cut to its 0x37 bits and an entry passes when it shares any of them, while a mask of 0 passes
// only entries with no attributes at all.
bool Accepted(uint32_t attributes, int32_t attributeMask, int32_t filesOnly) {
  if (filesOnly != 0) return (attributes & platform::AttributeDirectory) == 0;
  uint32_t mask = static_cast<uint32_t>(attributeMask) & 0x37;
  return mask == 0 ? attributes == 0 : (attributes & mask) != 0;
}

}  // namespace

// Returns 1 or 0 from the platform call; a left-out name is passed as "".
void FileCopy(ValueRecord* result, int count, ValueRecord* args) {
  SetBool(result, platform::CopyFile(TextArgument(count, args, 0), TextArgument(count, args, 1)));
}

void FileDelete(ValueRecord* result, int count, ValueRecord* args) {
  SetBool(result, platform::DeleteFile(TextArgument(count, args, 0)));
}

void FileMove(ValueRecord* result, int count, ValueRecord* args) {
  SetBool(result, platform::MoveFile(TextArgument(count, args, 0), TextArgument(count, args, 1)));
}

void ReadFileBytes(ValueRecord* result, int count, ValueRecord* args) {
  std::string name = TextArgument(count, args, 0);
  // Without a name the result is left untouched.
  if (name.empty()) return;
  platform::FileFailure failure;
  // Others may go on reading the file, but not write it while it is read.
  auto file = platform::File::Open(name, platform::FileAccess::Read, platform::ShareMode::DenyWrite, &failure);
  uint64_t length = 0;
  // A missing, unopenable or empty file leaves no result, so all three look the same to the
  // caller.
  if (!file || !file->Length(&length, &failure) || length == 0) return;
  if (length > 0x7FFFFFFFu) return;  // a byte set's length is a 32-bit number
  // The set is created at the full length with no content, then filled by a single read from
  // offset 0.
  void* byteSet = NewByteSet(nullptr, static_cast<size_t>(length));
  size_t done = 0;
  uint8_t* bytes = const_cast<uint8_t*>(ByteSetData(byteSet));
  // A failed or zero-byte read frees the set, so nothing is returned or left allocated.
  if (!file->ReadAt(0, bytes, static_cast<size_t>(length), &done, &failure) || done == 0) {
    RuntimeFree(byteSet);
    return;
  }
  // Writes the number of bytes actually read into the set's second 32-bit word, in place of the
  // requested length.
  static_cast<uint32_t*>(byteSet)[1] = static_cast<uint32_t>(done);
  SetPointer(result, byteSet);
}

void IniReadText(ValueRecord* result, int count, ValueRecord* args) {
  std::string file = DropLeadingBlanks(TextArgument(count, args, 0));
  std::string section = DropLeadingBlanks(TextArgument(count, args, 1));
  std::string key = DropLeadingBlanks(TextArgument(count, args, 2));
  // Blank names refuse the read before the default is looked at, so even a given default is not
  // returned.
  if (file.empty() || section.empty() || key.empty()) return;
  std::string value =
      platform::GetPrivateProfileString(section, key, TextArgument(count, args, 3), IniValueBuffer, file);
  SetPointer(result, NewText(value));
}

void IniWriteText(ValueRecord* result, int count, ValueRecord* args) {
  std::string file = TextArgument(count, args, 0);
  std::string section = TextArgument(count, args, 1);
  std::string key = TextArgument(count, args, 2);
  std::string value = TextArgument(count, args, 3);
  // These names are not trimmed; only an empty file name fails outright, returning 0.
  if (file.empty()) return SetBool(result, false);
  // A left-out key passes null, which removes the whole section; a left-out value passes null,
  // which removes the key.
  SetBool(result, platform::WritePrivateProfileString(section.c_str(), Given(count, args, 2) ? key.c_str() : nullptr,
                                                      Given(count, args, 3) ? value.c_str() : nullptr, file));
}

void IniSectionNames(ValueRecord* result, int count, ValueRecord* args) {
  std::string file = TextArgument(count, args, 0);
  std::vector<std::string> names;
  // An empty file name skips the read, so the result is an array of zero elements rather than
  // null.
  if (!file.empty()) names = platform::GetPrivateProfileSectionNames(IniSectionNamesBuffer, file);
  void* array = NewArray(names.size(), sizeof(char*));
  char** elements = static_cast<char**>(ArrayElements(array));
  // Each name becomes its own new runtime text, held in the array's elements.
  for (size_t i = 0; i < names.size(); ++i) elements[i] = NewText(names[i]);
  SetPointer(result, array);
}

// A non-empty pattern closes the search that *handle names and starts a new one under a fresh
// handle; an empty or null pattern continues the existing search. Each call returns the next
// accepted name as new text, and reaching the end erases the search and sets *handle to 0.
char* FindFile(const char* pattern, int32_t attributeMask, int32_t filesOnly, int32_t* handle) {
  Searches& searches = OpenSearches();
  if (pattern && *pattern) {
    CloseFind(*handle);
    *handle = 0;
    std::unique_ptr<platform::DirectorySearch> search = platform::DirectorySearch::Start(pattern);
    // If the search cannot start, *handle stays 0 and the result is null.
    if (!search) return nullptr;
    *handle = searches.next++;
    searches.open[*handle] = std::move(search);
  }
  auto it = searches.open.find(*handle);
  // An unknown or finished handle simply gives null.
  if (it == searches.open.end()) return nullptr;
  platform::FoundEntry entry;
  // Rejected entries are skipped within the same call, so one call may read several entries.
  while (it->second->Next(&entry)) {
    if (Accepted(entry.attributes, attributeMask, filesOnly)) return NewText(entry.name);
  }
  searches.open.erase(it);
  *handle = 0;
  return nullptr;
}

// Handle 0 means no search; an unknown handle leaves the map as it was.
void CloseFind(int32_t handle) {
  if (handle != 0) OpenSearches().open.erase(handle);
}

}  // namespace runtime
