// INI files: parsed into lines, looked up, and written back whole with CRLF line ends.
#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

struct Line {
  std::string text;
  bool header = false;  // "[name]"
  bool entry = false;   // "key=value"
  std::string name;     // section name of a header, key of an entry (trimmed)
  std::string value;    // value of an entry (trimmed)
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Equal without regard to the case of ASCII letters; two-byte characters compare exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (IsGbkLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (std::toupper(x) != std::toupper(y)) {
      return false;
    }
  }
  return true;
}

Line ParseLine(const std::string& text) {
  Line line;
  line.text = text;
  std::string trimmed = Trim(text);
  if (!trimmed.empty() && trimmed[0] == '[') {
    line.header = true;
    size_t close = trimmed.find(']');
    line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  size_t equals = trimmed.find('=');
  if (equals != std::string::npos) {
    line.entry = true;
    line.name = Trim(trimmed.substr(0, equals));
    line.value = Trim(trimmed.substr(equals + 1));
  }
  return line;
}

// Reads the file's lines; false when it exists but cannot be read. A missing file has no lines.
bool ReadLines(const std::string& file, std::vector<Line>* lines) {
  lines->clear();
  int fd = open(ExistingNativePath(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines->push_back(ParseLine(text));
    start = end + 1;
  }
  return true;
}

bool WriteLines(const std::string& file, const std::vector<Line>& lines) {
  std::string content;
  for (const Line& line : lines) content += line.text + "\r\n";
  // An existing file is rewritten under the name it has; a new one gets the exact name.
  int fd = open(ExistingNativePath(file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

// Index of the first header line of `section`, or lines.size().
size_t FindSection(const std::vector<Line>& lines, const std::string& section) {
  std::string wanted = Trim(section);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].header && EqualNoCase(lines[i].name, wanted)) return i;
  }
  return lines.size();
}

// One past the last line of the section whose header is at `header`.
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && !lines[i].header) ++i;
  return i;
}

size_t FindKey(const std::vector<Line>& lines, size_t header, const std::string& key) {
  std::string wanted = Trim(key);
  size_t end = SectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines[i].entry && EqualNoCase(lines[i].name, wanted)) return i;
  }
  return lines.size();
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The first `limit` bytes of `s`, without splitting a two-byte character.
std::string Prefix(const std::string& s, size_t limit) {
  if (s.size() <= limit) return s;
  size_t end = 0;
  while (end < limit) {
    size_t next = end + (IsGbkLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return s.substr(0, end);
}

std::string Cut(const std::string& s, size_t bufferSize) {
  return bufferSize == 0 ? std::string() : Prefix(s, bufferSize - 1);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& file) {
  std::string fallback = defaultValue;
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  std::vector<Line> lines;
  if (!ReadLines(file, &lines)) return Cut(fallback, bufferSize);
  size_t header = FindSection(lines, section);
  if (header == lines.size()) return Cut(fallback, bufferSize);
  size_t entry = FindKey(lines, header, key);
  if (entry == lines.size()) return Cut(fallback, bufferSize);
  return Cut(Unquote(lines[entry].value), bufferSize);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file) {
  if (!section) return false;
  std::vector<Line> lines;
  if (!ReadLines(file, &lines)) return false;
  size_t header = FindSection(lines, section);
  bool found = header < lines.size();
  if (!key) {
    if (!found) return true;
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(header),
                lines.begin() + static_cast<ptrdiff_t>(SectionEnd(lines, header)));
    return WriteLines(file, lines);
  }
  size_t entry = found ? FindKey(lines, header, key) : lines.size();
  if (!value) {
    if (entry == lines.size()) return true;
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(entry));
    return WriteLines(file, lines);
  }
  Line line = ParseLine(std::string(key) + "=" + value);
  if (entry < lines.size()) {
    lines[entry] = line;
  } else if (found) {
    // After the section's last non-blank line.
    size_t at = SectionEnd(lines, header);
    while (at > header + 1 && Trim(lines[at - 1].text).empty()) --at;
    lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), line);
  } else {
    lines.push_back(ParseLine("[" + std::string(section) + "]"));
    lines.push_back(line);
  }
  return WriteLines(file, lines);
}

std::vector<std::string> GetPrivateProfileSectionNames(size_t bufferSize, const std::string& file) {
  std::vector<std::string> names;
  std::vector<Line> lines;
  if (bufferSize < 2 || !ReadLines(file, &lines)) return names;
  size_t room = bufferSize - 1;  // the list's final NUL
  for (const Line& line : lines) {
    if (!line.header) continue;
    if (line.name.size() + 1 > room) {
      std::string cut = Prefix(line.name, room - 1);
      if (!cut.empty()) names.push_back(cut);
      break;
    }
    names.push_back(line.name);
    room -= line.name.size() + 1;
  }
  return names;
}

}  // namespace platform
