// GBK name comparison and validation, and file path pieces.
#include "database/names.h"

#include "platform/gbk.h"

namespace database {
namespace {

// Only ASCII a to z are changed, by subtracting 32. Every other byte passes through as it is.
unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Kinds of one GBK character for the name rule.
enum class CharKind { Letter, Digit, Chinese, Other };

// Classifies a two-byte character from its lead and trail bytes. Full-width letters and digits
// count like their half-width forms.
CharKind KindOf(unsigned char lead, unsigned char trail) {
  if (lead == 0xA3) {  // full-width forms
    if ((trail >= 0xC1 && trail <= 0xDA) || (trail >= 0xE1 && trail <= 0xFA)) return CharKind::Letter;
    if (trail >= 0xB0 && trail <= 0xB9) return CharKind::Digit;
    return CharKind::Other;
  }
  // Rows 0xA1 to 0xA9 hold punctuation and symbols; every other two-byte
  // character is a Chinese character.
  if (lead >= 0xA1 && lead <= 0xA9) return CharKind::Other;
  // A trail byte outside GBK's trail range never makes a Chinese character.
  if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return CharKind::Other;
  return CharKind::Chinese;
}

}  // namespace

// A lead byte with a byte after it compares the pair exactly, so a trail byte in the a to z range
// is never folded. A lead byte in the last place is compared folded like a single byte.
bool NamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (platform::IsGbkLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Fold(x) != Fold(y)) return false;
  }
  return true;
}

// A lead byte with no byte after it fails. Example: "表1" is valid, while "1表" (digit first) and
// "a_b" ('_' is Other) are not.
bool IsValidName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool first = i == 0;
    const auto c = static_cast<unsigned char>(name[i]);
    CharKind kind;
    if (platform::IsGbkLeadByte(c)) {
      if (i + 1 >= name.size()) return false;
      kind = KindOf(c, static_cast<unsigned char>(name[++i]));
    } else {
      kind = IsAsciiLetter(c) ? CharKind::Letter : IsAsciiDigit(c) ? CharKind::Digit : CharKind::Other;
    }
    if (kind == CharKind::Other || (first && kind == CharKind::Digit)) return false;
  }
  return true;
}

// The byte after each lead byte is skipped, so a trail byte equal to '\\' is not taken as a
// separator.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (platform::IsGbkLeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/') {
      last = i;
    }
  }
  return last;
}

namespace {

// The position of the extension's "." after the last separator, or npos.
size_t ExtensionDot(const std::string& path) {
  // rfind searches raw bytes, and the dot counts only if it lies in the file name. Example:
  // "a.b/c" has separator 3 and start 4, and dot 1 is below 4, so the result is npos.
  const size_t separator = LastSeparator(path);
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && dot >= start ? dot : std::string::npos;
}

}  // namespace

bool HasExtension(const std::string& path) { return ExtensionDot(path) != std::string::npos; }

// Example: "C:\\data\\shop.kdb" gives start 8 and dot 12, so the result is "shop".
std::string BaseNameOf(const std::string& path) {
  const size_t separator = LastSeparator(path);
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = ExtensionDot(path);
  return path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

// Example: "C:\\data\\shop.kdb" gives "C:\\data\\", and "shop.kdb" gives "".
std::string FolderOf(const std::string& path) {
  const size_t separator = LastSeparator(path);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The replacement is lowercased only when the old extension has lowercase letters and no uppercase
// ones. Example: "shop.kdb" with "KDT" gives "shop.kdt", "shop.Kdb" gives "shop.KDT", and a path
// without an extension gets `extension` as written.
std::string WithExtension(const std::string& path, const std::string& extension) {
  const size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return path + "." + extension;
  const std::string old = path.substr(dot + 1);
  bool lower = false;
  bool upper = false;
  for (char c : old) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  std::string replacement = extension;
  if (lower && !upper) {
    for (char& c : replacement) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
  }
  return path.substr(0, dot + 1) + replacement;
}

// Examples: "shop." and "shop" both give "shop.KDB", while "shop.dat" is kept. An empty path gives
// ".KDB".
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (!path.empty() && path.back() == '.') return path + extension;
  return HasExtension(path) ? path : path + "." + extension;
}

}  // namespace database
