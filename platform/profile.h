// Private-profile (INI) files with the behaviour of the Windows routines of the same names.
// Contents, section names, key names and values are GBK bytes; names compare
// without regard to the case of ASCII letters; blanks around names and values
// are trimmed when the file is read; lines end with CR LF, LF or CR. A relative
// file name is taken relative to the current directory. Only a regular file of
// at most 16 MiB is read: anything else that is not a file reads as missing, a
// larger file as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The value of `key` in `section`, or `defaultValue` (without its trailing
// blanks) when either is missing. The result is cut to `bufferSize` - 1 bytes,
// as a buffer of that size would hold it. A value in matching quotes loses them.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& file);

// Writes "key=value" into `section`, creating the section (at the end) and the
// file as needed. A null `key` deletes the whole section, a null `value` deletes
// the key. Returns false when the file cannot be read or written, and refuses
// (false, nothing written) what would not read back as written: a section, key
// or value holding CR or LF, a key holding "=" or starting with "[". Writers in
// any process take turns, and each replaces the file as a whole (keeping its
// permissions), so a reader sees the file before or after a write, never a part.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file);

// The names of all sections in file order, as they would fit into a buffer of
// `bufferSize` bytes holding each name and its NUL plus a final NUL (a name that
// does not fit is cut and ends the list). Empty for a missing file.
std::vector<std::string> GetPrivateProfileSectionNames(size_t bufferSize, const std::string& file);

// Whole INI files, for a caller that keeps a list in one and replaces it as a
// whole. Missing: no such file (or not a regular file); Unreadable: a file that
// exists but cannot be read (no permission, larger than the limit), which a
// caller must tell from an empty file and never replace blindly.
enum class ProfileState { Missing, Content, Unreadable };
ProfileState ReadProfileFile(const std::string& file, std::string* content);

// What an update does with the file: leave it, replace it with the content
// given back, or remove it.
enum class ProfileUpdate { Keep, Replace, Remove };
// Changes the whole file in one step, taking turns with every other writer of
// the folder (in any process, WritePrivateProfileString's writers included):
// `edit` is given the file's state and content as they are now, after any
// other writer's change, and says what to do. False when the update could not
// be made (the folder lock not taken, the file not written or removed); the
// file is then as it was.
bool UpdateProfileFile(const std::string& file,
                       const std::function<ProfileUpdate(ProfileState state, std::string* content)>& edit);

// How many times this process has replaced an INI file (each write is one
// replacement of the whole file); for tests that a change writes once.
uint64_t ProfileReplaceCount();

// The sections of an INI text in file order: each header's name and the value
// of `key` in that section itself (found is false when the section has no such key).
struct ProfileSection {
  std::string name;
  std::string value;
  bool found = false;
};
std::vector<ProfileSection> ProfileSections(const std::string& content, const std::string& key);

}  // namespace platform
