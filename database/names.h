// Names and paths in GBK: comparisons that ignore the case of Latin letters,
// the rule for aliases and field names, and the pieces of a file path.
#pragma once

#include <string>

namespace database {

// Compares two GBK byte strings, ignoring the case of Latin letters and never
// folding a byte that is the second byte of a two-byte character.
bool NamesEqual(const std::string& a, const std::string& b);

// A letter (half-width or full-width) or Chinese character first, then
// letters, digits (either width) or Chinese characters. Empty is not valid.
bool IsValidName(const std::string& name);

// The position of the last "\" or "/" that is not the second byte of a
// two-byte character, or npos.
size_t LastSeparator(const std::string& path);
// True when a "." follows the last separator.
bool HasExtension(const std::string& path);
// The file name without folder and extension.
std::string BaseNameOf(const std::string& path);
// The folder with its trailing separator (empty when there is none).
std::string FolderOf(const std::string& path);
// `path` with its extension (if any) replaced by `extension`, written in the
// letter case of the extension it replaces (file systems here keep case).
std::string WithExtension(const std::string& path, const std::string& extension);
// `path` with "." and `extension` appended when it has no extension, and
// `extension` alone when it ends in ".".
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace database
