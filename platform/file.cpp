// Files over POSIX: GBK paths, share modes and byte locks on open-file-description locks.
//
// Lock map of every file opened here:
//   0 .. 2^32-1        the callers' own byte locks (the database formats' lock
//                      positions and ranges from 0, the longest WholeFileLockLength)
//   ShareLockBase + 0  held (shared) by every open: it may read
//   ShareLockBase + 1  held (shared) by an open with read-write access
//   ShareLockBase + 2  held (shared) by an open that denies reading to others
//   ShareLockBase + 3  held (shared) by an open that denies writing to others
// An open first takes its own marks and then asks (F_OFD_GETLK for a write
// lock, which only reports locks of other opens) whether another open holds a
// mark that conflicts. Two racing opens can then both fail, but never both
// succeed against each other's share mode.
#include "platform/file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/gbk.h"

namespace platform {
namespace {

enum : uint64_t { MarkRead = 0, MarkWrite = 1, MarkDenyRead = 2, MarkDenyWrite = 3 };

FileFaultHook faultHook = nullptr;

FileFailure Injected(FileOperation operation, const std::string& path, uint64_t position, size_t* length) {
  if (!faultHook) return FileFailure::None;
  size_t ignored = 0;
  return faultHook(operation, path, position, length ? length : &ignored);
}

void SetFailure(FileFailure* failure, FileFailure kind) {
  if (failure) *failure = kind;
}

bool Fail(FileFailure* failure, FileFailure kind) {
  SetFailure(failure, kind);
  return false;
}

FileFailure FailureFromErrno(int error) {
  switch (error) {
    case ENOENT: return FileFailure::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FileFailure::BadPath;
    case EMFILE:
    case ENFILE: return FileFailure::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return FileFailure::AccessDenied;
    case EBADF: return FileFailure::InvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileFailure::DiskFull;
    case EIO: return FileFailure::HardwareError;
    case ESPIPE:
    case EOVERFLOW: return FileFailure::SeekFailed;
    default: return FileFailure::Unspecified;
  }
}

// A missing file whose folder is missing too is a bad path, as on Windows.
FileFailure OpenFailure(int error, const std::string& native) {
  if (error != ENOENT) return FailureFromErrno(error);
  size_t slash = native.rfind('/');
  if (slash == std::string::npos || slash == 0) return FileFailure::FileNotFound;
  struct stat st;
  if (stat(native.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FileFailure::BadPath;
  return FileFailure::FileNotFound;
}

bool SetLock(int fd, short type, uint64_t position, uint64_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(position);
  fl.l_len = static_cast<off_t>(length);
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open holds any lock that overlaps the range.
bool OthersHold(int fd, uint64_t position, uint64_t length) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(position);
  fl.l_len = static_cast<off_t>(length);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

// Windows-style path with "\" or "/" to a "/" path, leaving the trail bytes of
// two-byte characters (which may be 0x5C) alone.
std::string ForwardSlashes(const std::string& path) {
  std::string out = path;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsGbkLeadByte(b) && i + 1 < out.size()) {
      ++i;
    } else if (b == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

// Opens never wait: a pipe without a writer would block the open itself. Only
// regular files are kept, so no read waits for a pipe or never reaches the end
// of a device.
constexpr int OpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// True when the descriptor is a regular file, which then reads and writes as
// usual; otherwise the descriptor is closed.
bool KeepRegularFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  return true;
}

std::string ResolvedPath(const std::string& native, const std::string& given) {
  char* real = realpath(native.c_str(), nullptr);
  if (!real) return FullPath(given);
  std::string result = Utf8ToGbk(real);
  free(real);
  return result;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

std::string NativePath(const std::string& path) { return GbkToUtf8(ForwardSlashes(path)); }

std::string FullPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::string slashed = ForwardSlashes(path);
  if (slashed[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return std::string();
    slashed = Utf8ToGbk(cwd) + "/" + slashed;
    free(cwd);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t slash = slashed.find('/', start);
    if (slash == std::string::npos) slash = slashed.size();
    std::string part = slashed.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

File::~File() {
  if (fd_ >= 0) close(fd_);  // releases every lock of this open file description
}

bool File::TakeShareMode(ShareMode share, FileFailure* failure) {
  bool write = access_ == FileAccess::ReadWrite;
  bool denyRead = share == ShareMode::DenyRead || share == ShareMode::Exclusive;
  bool denyWrite = share == ShareMode::DenyWrite || share == ShareMode::Exclusive;
  bool ok = SetLock(fd_, F_RDLCK, ShareLockBase + MarkRead, 1) &&
            (!write || SetLock(fd_, F_RDLCK, ShareLockBase + MarkWrite, 1)) &&
            (!denyRead || SetLock(fd_, F_RDLCK, ShareLockBase + MarkDenyRead, 1)) &&
            (!denyWrite || SetLock(fd_, F_RDLCK, ShareLockBase + MarkDenyWrite, 1));
  if (!ok) return Fail(failure, FailureFromErrno(errno));
  bool conflict = OthersHold(fd_, ShareLockBase + MarkDenyRead, 1) ||
                  (write && OthersHold(fd_, ShareLockBase + MarkDenyWrite, 1)) ||
                  (denyRead && OthersHold(fd_, ShareLockBase + MarkRead, 1)) ||
                  (denyWrite && OthersHold(fd_, ShareLockBase + MarkWrite, 1));
  if (conflict) return Fail(failure, FileFailure::SharingViolation);
  return true;
}

std::unique_ptr<File> File::Open(const std::string& path, FileAccess access, ShareMode share,
                                 FileFailure* failure) {
  SetFailure(failure, FileFailure::None);
  if (path.empty()) return Fail(failure, FileFailure::FileNotFound), nullptr;
  if (FileFailure f = Injected(FileOperation::Open, path, 0, nullptr); f != FileFailure::None) {
    return Fail(failure, f), nullptr;
  }
  std::string native = ExistingNativePath(path);
  // Byte locks need a descriptor open for writing, so a read-only open still
  // asks for read-write first; writes through it are refused by `access_`.
  bool readOnlyDescriptor = false;
  int fd = open(native.c_str(), O_RDWR | OpenFlags);
  if (fd < 0 && access == FileAccess::Read && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(native.c_str(), O_RDONLY | OpenFlags);
    readOnlyDescriptor = true;
  }
  if (fd < 0) return Fail(failure, OpenFailure(errno, native)), nullptr;
  if (!KeepRegularFile(fd)) return Fail(failure, FileFailure::AccessDenied), nullptr;
  std::unique_ptr<File> file(new File(fd, access, ResolvedPath(native, path)));
  file->readOnlyDescriptor_ = readOnlyDescriptor;
  if (!file->TakeShareMode(share, failure)) return nullptr;
  return file;
}

std::unique_ptr<File> File::Create(const std::string& path, bool failIfExists, FileFailure* failure) {
  SetFailure(failure, FileFailure::None);
  if (path.empty()) return Fail(failure, FileFailure::BadPath), nullptr;
  if (FileFailure f = Injected(FileOperation::Open, path, 0, nullptr); f != FileFailure::None) {
    return Fail(failure, f), nullptr;
  }
  std::string native = NativePath(path);
  int flags = O_RDWR | O_CREAT | OpenFlags | (failIfExists ? O_EXCL : 0);
  int fd = open(native.c_str(), flags, 0666);
  if (fd < 0) {
    return Fail(failure, errno == EEXIST ? FileFailure::AccessDenied : OpenFailure(errno, native)), nullptr;
  }
  if (!KeepRegularFile(fd)) return Fail(failure, FileFailure::AccessDenied), nullptr;
  std::unique_ptr<File> file(new File(fd, FileAccess::ReadWrite, ResolvedPath(native, path)));
  // Truncate only once the other opens' share modes allow writing.
  if (!file->TakeShareMode(ShareMode::DenyNone, failure)) return nullptr;
  if (ftruncate(fd, 0) != 0) return Fail(failure, FailureFromErrno(errno)), nullptr;
  return file;
}

bool File::ReadAt(uint64_t position, void* buffer, size_t length, size_t* done, FileFailure* failure) {
  *done = 0;
  if (FileFailure f = Injected(FileOperation::Read, path_, position, &length); f != FileFailure::None) {
    return Fail(failure, f);
  }
  char* out = static_cast<char*>(buffer);
  while (*done < length) {
    ssize_t n = pread(fd_, out + *done, length - *done, static_cast<off_t>(position + *done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(failure, FailureFromErrno(errno));
    }
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return true;
}

bool File::WriteAt(uint64_t position, const void* buffer, size_t length, FileFailure* failure) {
  if (access_ != FileAccess::ReadWrite) return Fail(failure, FileFailure::AccessDenied);
  if (FileFailure f = Injected(FileOperation::Write, path_, position, &length); f != FileFailure::None) {
    return Fail(failure, f);
  }
  const char* in = static_cast<const char*>(buffer);
  size_t written = 0;
  while (written < length) {
    ssize_t n = pwrite(fd_, in + written, length - written, static_cast<off_t>(position + written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(failure, FailureFromErrno(errno));
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

bool File::Seek(uint64_t position, FileFailure* failure) {
  if (position > static_cast<uint64_t>(INT64_MAX)) return Fail(failure, FileFailure::SeekFailed);
  position_ = position;
  return true;
}

bool File::SeekToEnd(uint64_t* position, FileFailure* failure) {
  uint64_t length;
  if (!Length(&length, failure)) return false;
  position_ = length;
  if (position) *position = length;
  return true;
}

bool File::Read(void* buffer, size_t length, size_t* done, FileFailure* failure) {
  if (!ReadAt(position_, buffer, length, done, failure)) return false;
  position_ += *done;
  return true;
}

bool File::Write(const void* buffer, size_t length, FileFailure* failure) {
  if (!WriteAt(position_, buffer, length, failure)) return false;
  position_ += length;
  return true;
}

bool File::Length(uint64_t* length, FileFailure* failure) {
  struct stat st;
  if (fstat(fd_, &st) != 0) return Fail(failure, FailureFromErrno(errno));
  *length = static_cast<uint64_t>(st.st_size);
  return true;
}

bool File::SetLength(uint64_t length, FileFailure* failure) {
  if (access_ != FileAccess::ReadWrite) return Fail(failure, FileFailure::AccessDenied);
  if (FileFailure f = Injected(FileOperation::SetLength, path_, length, nullptr); f != FileFailure::None) {
    return Fail(failure, f);
  }
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0) return Fail(failure, FailureFromErrno(errno));
  return true;
}

bool File::Flush(FileFailure* failure) {
  if (fdatasync(fd_) != 0 && errno != EINVAL) return Fail(failure, FailureFromErrno(errno));
  return true;
}

bool File::Lock(uint64_t position, uint64_t length, FileFailure* failure) {
  if (length == 0) return true;
  if (position >= ShareLockBase || length > ShareLockBase - position) return Fail(failure, FileFailure::Unspecified);
  if (FileFailure f = Injected(FileOperation::Lock, path_, position, nullptr); f != FileFailure::None) {
    return Fail(failure, f);
  }
  // As on Windows, a range that overlaps one this open already holds is a conflict too.
  for (const Range& r : locks_) {
    if (position < r.position + r.length && r.position < position + length) {
      return Fail(failure, FileFailure::LockViolation);
    }
  }
  if (!readOnlyDescriptor_) {
    if (!SetLock(fd_, F_WRLCK, position, length)) {
      return Fail(failure, errno == EAGAIN || errno == EACCES ? FileFailure::LockViolation : FailureFromErrno(errno));
    }
  } else {
    if (!SetLock(fd_, F_RDLCK, position, length)) {
      return Fail(failure, errno == EAGAIN || errno == EACCES ? FileFailure::LockViolation : FailureFromErrno(errno));
    }
    if (OthersHold(fd_, position, length)) {
      SetLock(fd_, F_UNLCK, position, length);
      return Fail(failure, FileFailure::LockViolation);
    }
  }
  locks_.push_back({position, length});
  return true;
}

bool File::Unlock(uint64_t position, uint64_t length, FileFailure* failure) {
  if (length == 0) return true;
  if (FileFailure f = Injected(FileOperation::Unlock, path_, position, nullptr); f != FileFailure::None) {
    return Fail(failure, f);
  }
  // Only a range locked exactly so can be unlocked.
  for (size_t i = 0; i < locks_.size(); ++i) {
    if (locks_[i].position == position && locks_[i].length == length) {
      if (!SetLock(fd_, F_UNLCK, position, length)) return Fail(failure, FailureFromErrno(errno));
      locks_.erase(locks_.begin() + static_cast<ptrdiff_t>(i));
      return true;
    }
  }
  return Fail(failure, FileFailure::Unspecified);
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(ExistingNativePath(path).c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return lstat(NativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(ExistingNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Copies regular files only: a device could be read without end, and a pipe
// on either side could block the copy for ever.
bool CopyNative(const std::string& from, const std::string& to, bool failIfExists, bool* created = nullptr) {
  int in = open(from.c_str(), O_RDONLY | OpenFlags);
  if (in < 0 || !KeepRegularFile(in)) return false;
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return false;
  }
  // Copying a file onto itself would truncate it first.
  struct stat target;
  if (stat(to.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
    close(in);
    return false;
  }
  // Truncated only once it is known to be a regular file.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | OpenFlags | (failIfExists ? O_EXCL : 0), st.st_mode & 0777);
  if (out < 0 || !KeepRegularFile(out)) {
    close(in);
    return false;
  }
  if (created) *created = failIfExists;
  if (ftruncate(out, 0) != 0) {
    close(in);
    close(out);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t written = 0; written < n && ok;) {
      ssize_t w = write(out, buffer + written, static_cast<size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else written += w;
    }
    if (!ok) break;
  }
  close(in);
  if (close(out) != 0) ok = false;
  return ok;
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  return CopyNative(ExistingNativePath(source), NativePath(target), false);
}

bool CopyToNewFile(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  const std::string to = NativePath(target);
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return false;
  // O_CREAT | O_EXCL fails on an existing name, a symbolic link included.
  bool created = false;
  if (CopyNative(ExistingNativePath(source), to, true, &created)) return true;
  if (created) unlink(to.c_str());
  return false;
}

bool DeleteFile(const std::string& path) {
  if (path.empty()) return false;
  return unlink(ExistingNativePath(path).c_str()) == 0;
}

bool MoveFile(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  std::string from = ExistingNativePath(source);
  std::string to = NativePath(target);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EXDEV) return false;
  // Another file system: copy, then delete the source, as Windows does for files.
  struct stat st;
  if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!CopyNative(from, to, true)) return false;
  if (unlink(from.c_str()) != 0) {
    unlink(to.c_str());
    return false;
  }
  return true;
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  return rename(ExistingNativePath(source).c_str(), ExistingNativePath(target).c_str()) == 0;
}

bool CreateDirectory(const std::string& path) {
  if (path.empty()) return false;
  return mkdir(NativePath(path).c_str(), 0777) == 0;
}

}  // namespace platform
