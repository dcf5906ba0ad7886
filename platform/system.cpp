// Process services over POSIX.
#include "platform/system.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {

namespace {
// A function-local static is built on first use, so callers never meet it before initialisation.
// Empty means no override.
std::string& ProgramPathForTesting() {
  static std::string path;
  return path;
}
}  // namespace

void SetProgramPathForTesting(const std::string& path) { ProgramPathForTesting() = path; }

std::string ProgramPath() {
  if (!ProgramPathForTesting().empty()) return ProgramPathForTesting();
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink neither adds a NUL nor reports truncation. A result filling the whole buffer may be
    // cut short, so the buffer doubles (4096, 8192, ...) and the read is repeated.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) return Utf8ToGbk(std::string_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

namespace {
std::string& ChosenProgramDirectory() {
  static std::string directory;
  return directory;
}
}  // namespace

void SetProgramDirectory(const std::string& directory) { ChosenProgramDirectory() = directory; }

std::string ProgramDirectory() {
  if (!ChosenProgramDirectory().empty()) return ChosenProgramDirectory();
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // A slash at position 0 keeps the root: "/tavric" gives "/", not "". "/usr/bin/tavric" gives
  // "/usr/bin".
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string ProgramFileName() {
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NativeCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means only that the buffer was too small; any other error gives an empty string.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string CurrentDirectory() { return Utf8ToGbk(NativeCurrentDirectory()); }

// Mirrors ProgramDirectory with the same precedence. The /proc/self/exe bytes stay UTF-8 without a
// GBK round trip, while the GBK overrides are converted to UTF-8.
std::string NativeProgramDirectory() {
  if (!ChosenProgramDirectory().empty()) return GbkToUtf8(ChosenProgramDirectory());
  if (!ProgramPathForTesting().empty()) {
    const std::string native = GbkToUtf8(ProgramPathForTesting());
    const size_t slash = native.rfind('/');
    return slash == std::string::npos ? std::string() : native.substr(0, slash == 0 ? 1 : slash);
  }
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) {
      const std::string native(buffer.data(), static_cast<size_t>(n));
      const size_t slash = native.rfind('/');
      return slash == std::string::npos ? std::string() : native.substr(0, slash == 0 ? 1 : slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentDirectory(const std::string& path) {
  if (path.empty()) return false;
  return chdir(NativePath(path).c_str()) == 0;
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

bool ProcessExists(uint32_t id) {
  // Zero and ids above pid_t's maximum, which would turn zero or negative when cast, make kill
  // address process groups, so they are refused.
  if (id == 0 || id > static_cast<uint32_t>(std::numeric_limits<pid_t>::max())) return false;
  // Signal 0 only checks. EPERM means the process exists but belongs to someone else, so only
  // ESRCH counts as gone.
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

uint32_t TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Truncating to 32 bits wraps roughly every 49.7 days; callers compare with unsigned
  // subtraction.
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // On EINTR nanosleep stores the time left in ts, so the loop sleeps only the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void ExitProcess(int status) {
  // _exit skips stdio's buffers, so they are flushed first. Masking gives -1 → 255 and 256 → 0.
  std::fflush(nullptr);
  _exit(status & 0xFF);
}

}  // namespace platform
