// Private-profile (INI) files with the behaviour of the Windows routines of the same names.
// Contents, section names, key names and values are GBK bytes; names compare
// without regard to the case of ASCII letters; blanks around names and values
// are trimmed when the file is read; lines end with CR LF, LF or CR. A relative
// file name is taken relative to the current directory. Only a regular file of
// at most 16 MiB is read: anything else that is not a file reads as missing, a
// larger file as unreadable.
#pragma once

#include <cstddef>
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

}  // namespace platform
