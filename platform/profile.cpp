// INI files: read whole (regular files up to a size limit), scanned line by line
// in place, and written by replacing the file with an edited copy under a lock.
//
// Writers serialise on an exclusive flock() of the file's folder: the folder
// stays the same object while the file itself is replaced by each write, so
// a lock on the file would be lost with the old file. Within the lock a write
// reads the file, edits it in memory, writes the result to a new file in the
// same folder and renames it over the old one, so that a reader (which takes
// no lock) and a writer that dies half-way both see the old or the new file,
// never a part of one.
#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

// Far above any settings file; a larger file is not read at all (and so not
// rewritten), which keeps a stray huge file from taking the memory it would.
constexpr size_t MaxProfileSize = 16u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Equal without regard to the case of ASCII letters; two-byte characters compare exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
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

// One line of the file: its text is [begin, end), the next line starts at `next`
// (after the line end, which is CR LF, LF or a CR alone).
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

bool NextLine(const std::string& content, size_t at, Line* line) {
  if (at >= content.size()) return false;
  size_t end = at;
  while (end < content.size() && content[end] != '\n' && content[end] != '\r') ++end;
  size_t next = end;
  if (next < content.size()) next += content.compare(next, 2, "\r\n") == 0 ? 2 : 1;
  *line = {at, end, next};
  return true;
}

struct Parsed {
  bool header = false;    // "[name]"
  bool entry = false;     // "key=value"
  std::string_view name;  // section name of a header, key of an entry (trimmed)
  std::string_view value; // value of an entry (trimmed)
};

// A header's name runs to its last "]" (so a name may hold "]"); a "]" that is
// the second byte of a two-byte character does not count.
Parsed Parse(std::string_view text) {
  Parsed parsed;
  std::string_view trimmed = Trim(text);
  if (!trimmed.empty() && trimmed[0] == '[') {
    parsed.header = true;
    size_t close = std::string_view::npos;
    for (size_t i = 1; i < trimmed.size(); ++i) {
      if (IsGbkLeadByte(static_cast<unsigned char>(trimmed[i]))) {
        ++i;
      } else if (trimmed[i] == ']') {
        close = i;
      }
    }
    parsed.name = Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return parsed;
  }
  size_t equals = trimmed.find('=');  // never the second byte of a character
  if (equals != std::string_view::npos) {
    parsed.entry = true;
    parsed.name = Trim(trimmed.substr(0, equals));
    parsed.value = Trim(trimmed.substr(equals + 1));
  }
  return parsed;
}

Parsed Parse(const std::string& content, const Line& line) {
  return Parse(std::string_view(content).substr(line.begin, line.end - line.begin));
}

enum class Loaded { Content, Missing, Unreadable };

// Reads the whole file. A missing file, and anything that is not a regular file
// (a folder, a device, a pipe, which would never end or block), is Missing; a
// file that cannot be read or is larger than MaxProfileSize is Unreadable.
Loaded Load(const std::string& native, std::string* content) {
  content->clear();
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return Loaded::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return Loaded::Missing;
  }
  if (static_cast<uint64_t>(st.st_size) > MaxProfileSize) {
    close(fd);
    return Loaded::Unreadable;
  }
  content->resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  for (;;) {
    if (done == content->size()) {
      // The file grew while it was read.
      if (content->size() > MaxProfileSize) {
        close(fd);
        content->clear();
        return Loaded::Unreadable;
      }
      content->resize(std::min(content->size() * 2, MaxProfileSize + 1));
    }
    ssize_t n = read(fd, content->data() + done, content->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      content->clear();
      return Loaded::Unreadable;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  content->resize(done);
  return Loaded::Content;
}

// The header line of the first section named `section`.
bool FindSection(const std::string& content, std::string_view section, Line* header) {
  std::string_view wanted = Trim(section);
  Line line;
  for (size_t at = 0; NextLine(content, at, &line); at = line.next) {
    Parsed parsed = Parse(content, line);
    if (parsed.header && EqualNoCase(parsed.name, wanted)) {
      *header = line;
      return true;
    }
  }
  return false;
}

// The position where the section after `header` ends: the next header line's
// start, or the end of the file. *lastFilled gets the section's last line that
// is not blank (the header itself when there is none).
size_t SectionEnd(const std::string& content, const Line& header, Line* lastFilled = nullptr) {
  if (lastFilled) *lastFilled = header;
  Line line;
  for (size_t at = header.next; NextLine(content, at, &line); at = line.next) {
    std::string_view text(content.data() + line.begin, line.end - line.begin);
    if (Parse(text).header) return line.begin;
    if (lastFilled && !Trim(text).empty()) *lastFilled = line;
  }
  return content.size();
}

bool FindKey(const std::string& content, const Line& header, std::string_view key, Line* entry) {
  std::string_view wanted = Trim(key);
  Line line;
  for (size_t at = header.next; NextLine(content, at, &line); at = line.next) {
    Parsed parsed = Parse(content, line);
    if (parsed.header) return false;
    if (parsed.entry && EqualNoCase(parsed.name, wanted)) {
      *entry = line;
      return true;
    }
  }
  return false;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The first `limit` bytes of `s`, without splitting a two-byte character.
std::string Prefix(std::string_view s, size_t limit) {
  if (s.size() <= limit) return std::string(s);
  size_t end = 0;
  while (end < limit) {
    size_t next = end + (IsGbkLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return std::string(s.substr(0, end));
}

std::string Cut(std::string_view s, size_t bufferSize) {
  return bufferSize == 0 ? std::string() : Prefix(s, bufferSize - 1);
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// True when the text ends with the first byte of a two-byte character, which
// would take the byte after it (a section header's "]") as its second.
bool EndsInsideCharacter(const char* s) {
  for (; *s; ++s) {
    if (IsGbkLeadByte(static_cast<unsigned char>(*s)) && *++s == '\0') return true;
  }
  return false;
}

// Whether what a write would put into the file reads back as it was written:
// no name or value may break its line, a key may neither hold "=" (the key
// would end there) nor look like a section header, and a section name must end
// with a whole character.
bool ReadsBackAsWritten(const char* section, const char* key, const char* value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (EndsInsideCharacter(section)) return false;
  if (key && value) {
    if (std::strchr(key, '=')) return false;
    std::string_view trimmed = Trim(key);
    if (!trimmed.empty() && trimmed[0] == '[') return false;
  }
  return true;
}

// Applies one write to the content; false when the write changes nothing.
bool Edit(std::string* content, const char* section, const char* key, const char* value) {
  Line header;
  const bool found = FindSection(*content, section, &header);
  if (!key) {
    if (!found) return false;
    content->erase(header.begin, SectionEnd(*content, header) - header.begin);
    return true;
  }
  Line entry;
  const bool hasKey = found && FindKey(*content, header, key, &entry);
  if (!value) {
    if (!hasKey) return false;
    content->erase(entry.begin, entry.next - entry.begin);
    return true;
  }
  const std::string line = std::string(key) + "=" + value;
  if (hasKey) {
    content->replace(entry.begin, entry.end - entry.begin, line);
  } else if (found) {
    // After the section's last line that is not blank.
    Line last;
    SectionEnd(*content, header, &last);
    const bool ended = last.next > last.end;
    content->insert(last.next, (ended ? "" : "\r\n") + line + "\r\n");
  } else {
    if (!content->empty() && content->back() != '\n' && content->back() != '\r') *content += "\r\n";
    *content += "[" + std::string(section) + "]\r\n" + line + "\r\n";
  }
  return true;
}

// An exclusive flock() of a folder, held for the life of the object.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool WriteAll(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Removes the temporary files that writers killed half-way left in `folder`:
// ".ini-PID-N.tmp" of a process that no longer exists, or of this process's
// number (a process before it that had the same number; this process leaves
// none behind). Runs under the folder lock, which every writer holds while
// its temporary file exists, so none of them is being written.
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = getpid();
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(".ini-") || !name.ends_with(".tmp")) continue;
    const std::string_view middle = name.substr(5, name.size() - 9);
    const size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) continue;
    const std::string_view pidText = middle.substr(0, dash), counterText = middle.substr(dash + 1);
    auto digits = [](std::string_view text) {
      return text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pidText) || !digits(counterText)) continue;
    const long long pid = std::stoll(std::string(pidText));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
    const bool gone = kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (gone || pid == self) leftovers.emplace_back(name);
  }
  closedir(dir);
  for (const std::string& name : leftovers) unlinkat(AT_FDCWD, (folder + "/" + name).c_str(), 0);
}

// Puts `content` in place of the file `native` in `folder`: written to a new
// file beside it, flushed, given the old file's permissions (a new file gets
// the usual 0666 less the umask), then renamed over it.
std::atomic<uint64_t> replacements{0};

bool Replace(const std::string& folder, const std::string& native, const std::string& content, const struct stat* old) {
  static std::atomic<unsigned> counter{0};
  ++replacements;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/.ini-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && (!old || fchmod(fd, old->st_mode & 07777) == 0) && fdatasync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temporary.c_str(), native.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// The file a write replaces: a symbolic link is followed, so that the file it
// names is replaced and the link stays.
std::string WriteTarget(const std::string& native) {
  struct stat st;
  if (lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(native.c_str(), nullptr)) {
      std::string target = real;
      free(real);
      return target;
    }
  }
  return native;
}

std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& file) {
  std::string_view fallback = defaultValue;
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  std::string content;
  if (Load(ExistingNativePath(file), &content) != Loaded::Content) return Cut(fallback, bufferSize);
  Line header, entry;
  if (!FindSection(content, section, &header) || !FindKey(content, header, key, &entry)) {
    return Cut(fallback, bufferSize);
  }
  return Cut(Unquote(Parse(content, entry).value), bufferSize);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file) {
  if (!section || !ReadsBackAsWritten(section, key, value)) return false;
  const std::string native = WriteTarget(ExistingNativePath(file));
  const std::string folder = FolderOf(native);
  FolderLock lock(folder);
  if (!lock.Held()) return false;
  std::string content;
  const Loaded loaded = Load(native, &content);
  if (loaded == Loaded::Unreadable) return false;
  struct stat old;
  const bool exists = lstat(native.c_str(), &old) == 0;
  // Not a regular file (it read as missing): never replaced by one.
  if (exists && !S_ISREG(old.st_mode)) return false;
  if (!Edit(&content, section, key, value)) return true;
  // A file that may not be written is not replaced either.
  if (exists && faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0) return false;
  RemoveLeftovers(folder);
  return Replace(folder, native, content, exists ? &old : nullptr);
}

std::vector<std::string> GetPrivateProfileSectionNames(size_t bufferSize, const std::string& file) {
  std::vector<std::string> names;
  std::string content;
  if (bufferSize < 2 || Load(ExistingNativePath(file), &content) != Loaded::Content) return names;
  size_t room = bufferSize - 1;  // the list's final NUL
  Line line;
  for (size_t at = 0; NextLine(content, at, &line); at = line.next) {
    Parsed parsed = Parse(content, line);
    if (!parsed.header) continue;
    if (parsed.name.size() + 1 > room) {
      // What is left holds a cut name and its NUL, if anything of the name at all.
      if (room >= 2) {
        std::string cut = Prefix(parsed.name, room - 1);
        if (!cut.empty()) names.push_back(cut);
      }
      break;
    }
    names.push_back(std::string(parsed.name));
    room -= parsed.name.size() + 1;
  }
  return names;
}

uint64_t ProfileReplaceCount() { return replacements.load(); }

ProfileState ReadProfileFile(const std::string& file, std::string* content) {
  switch (Load(ExistingNativePath(file), content)) {
    case Loaded::Content: return ProfileState::Content;
    case Loaded::Missing: return ProfileState::Missing;
    case Loaded::Unreadable: break;
  }
  return ProfileState::Unreadable;
}

bool UpdateProfileFile(const std::string& file,
                       const std::function<ProfileUpdate(ProfileState state, std::string* content)>& edit) {
  const std::string native = WriteTarget(ExistingNativePath(file));
  const std::string folder = FolderOf(native);
  FolderLock lock(folder);
  if (!lock.Held()) return false;
  std::string content;
  const Loaded loaded = Load(native, &content);
  struct stat old;
  const bool exists = lstat(native.c_str(), &old) == 0;
  ProfileState state = loaded == Loaded::Content ? ProfileState::Content
                       : loaded == Loaded::Missing ? ProfileState::Missing
                                                   : ProfileState::Unreadable;
  // Something that is not a regular file reads as missing, but is never replaced.
  const bool special = exists && !S_ISREG(old.st_mode);
  if (special) state = ProfileState::Unreadable;
  switch (edit(state, &content)) {
    case ProfileUpdate::Keep: return true;
    case ProfileUpdate::Remove:
      if (special) return false;
      return !exists || unlink(native.c_str()) == 0 || errno == ENOENT;
    case ProfileUpdate::Replace: break;
  }
  if (special) return false;
  if (exists && faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0) return false;
  RemoveLeftovers(folder);
  return Replace(folder, native, content, exists ? &old : nullptr);
}

std::vector<ProfileSection> ProfileSections(const std::string& content, const std::string& key) {
  std::vector<ProfileSection> sections;
  Line line;
  for (size_t at = 0; NextLine(content, at, &line); at = line.next) {
    const Parsed parsed = Parse(content, line);
    if (parsed.header) {
      sections.push_back({std::string(parsed.name), std::string(), false});
    } else if (parsed.entry && !sections.empty() && !sections.back().found && EqualNoCase(parsed.name, Trim(key))) {
      sections.back().value = std::string(Unquote(parsed.value));
      sections.back().found = true;
    }
  }
  return sections;
}

}  // namespace platform
