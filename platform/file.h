// Files for the database engine and the tools: open, read, write, locks and share modes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// How a file operation failed. Every file failure of the system is one of these.
enum class FileFailure {
  None = 0,
  Unspecified,
  FileNotFound,
  BadPath,
  TooManyOpenFiles,
  AccessDenied,
  InvalidHandle,
  CannotRemoveCurrentDirectory,
  DirectoryFull,
  SeekFailed,
  HardwareError,
  SharingViolation,
  LockViolation,
  DiskFull,
  EndOfFile,
};

enum class FileAccess { Read, ReadWrite };

// Share modes are emulated with OFD locks on a reserved range at or above 2^32,
// so another open of the same file (in any process) that the mode denies fails
// with SharingViolation.
enum class ShareMode { DenyNone, DenyRead, DenyWrite, Exclusive };

// Whole-file byte-range locks use this length from offset 0; it stays below the
// reserved share-mode range.
inline constexpr uint64_t WholeFileLockLength = 0xFFFFFFFFull;

// One open file. Not copyable; closing happens in the destructor (releasing all
// of its locks). All positions are absolute byte offsets.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file, never creating it. `path` is GBK with "\" or "/"
  // separators. A sharing conflict with another open fails with SharingViolation;
  // anything but a regular file (a folder, a device, a pipe) with AccessDenied.
  static std::unique_ptr<File> Open(const std::string& path, FileAccess access, ShareMode share,
                                    FileFailure* failure);
  // Creates a new file for tools and tests (read-write, deny none). With
  // `failIfExists` an existing file is an AccessDenied failure; otherwise truncated.
  static std::unique_ptr<File> Create(const std::string& path, bool failIfExists, FileFailure* failure);

  // Reads up to `length` bytes at `position`; *done receives the count read
  // (short at the end of the file). Returns false only on a failure.
  bool ReadAt(uint64_t position, void* buffer, size_t length, size_t* done, FileFailure* failure);
  // Writes all `length` bytes at `position`, growing the file as needed.
  bool WriteAt(uint64_t position, const void* buffer, size_t length, FileFailure* failure);

  // A file pointer for callers that read and write sequentially.
  bool Seek(uint64_t position, FileFailure* failure);
  bool SeekToEnd(uint64_t* position, FileFailure* failure);
  uint64_t Position() const { return position_; }
  bool Read(void* buffer, size_t length, size_t* done, FileFailure* failure);
  bool Write(const void* buffer, size_t length, FileFailure* failure);

  bool Length(uint64_t* length, FileFailure* failure);
  bool SetLength(uint64_t length, FileFailure* failure);
  bool Flush(FileFailure* failure);

  // Byte-range locks (OFD locks, exclusive). A conflict with a lock held through
  // another open fails at once with LockViolation; waiting is the caller's job.
  bool Lock(uint64_t position, uint64_t length, FileFailure* failure);
  bool Unlock(uint64_t position, uint64_t length, FileFailure* failure);

  FileAccess Access() const { return access_; }
  const std::string& Path() const { return path_; }  // full path, GBK, as resolved at open

 private:
  File(int fd, FileAccess access, std::string path) : fd_(fd), access_(access), path_(std::move(path)) {}
  bool TakeShareMode(ShareMode share, FileFailure* failure);
  int fd_;
  FileAccess access_;
  std::string path_;
  uint64_t position_ = 0;
  // The descriptor could only be opened for reading (a read-only file on disk):
  // its byte locks are then read locks checked against every other open.
  bool readOnlyDescriptor_ = false;
  struct Range {
    uint64_t position;
    uint64_t length;
  };
  std::vector<Range> locks_;  // byte ranges locked through this open
};

// The byte locks of the share-mode emulation live at and above this position.
inline constexpr uint64_t ShareLockBase = 0x100000000ull;

// Test hook: called before each open, read, write, lock, unlock and set-length;
// a result other than None makes the operation fail with that kind. For reads
// the hook may lower `*length` to produce a short read. Null removes the hook.
enum class FileOperation { Open, Read, Write, Lock, Unlock, SetLength };
using FileFaultHook = FileFailure (*)(FileOperation operation, const std::string& path, uint64_t position,
                                      size_t* length);
void SetFileFaultHook(FileFaultHook hook);

// The absolute, normalised path of `path` (GBK, "\" or "/" separators, relative
// to the current directory), in GBK with "/" separators; empty on failure. The
// file need not exist. Callers that look for the last separator accept both.
std::string FullPath(const std::string& path);

// The name as the file system stores it: separators as "/", GBK converted to UTF-8.
std::string NativePath(const std::string& path);

// The native path under which an existing file or folder named `path` (GBK,
// "\" or "/") is stored. The exact name wins when it exists; otherwise, as a
// Windows program expects, each missing component is looked up in its folder
// without regard to the case of Latin letters, then as a name stored in GBK
// bytes (as archives unpacked without UTF-8 names leave them). When nothing
// matches, the exact native path, so the caller fails as it would have.
// Every operation on an existing file goes through this; new files are
// created under the exact (UTF-8) name.
std::string ExistingNativePath(const std::string& path);
// A directory entry's name as GBK: a UTF-8 name is converted, a name that is
// not UTF-8 is taken as the GBK bytes it already is.
std::string NativeNameToGbk(const std::string& native);

// The entries of one folder, read once, answering for each GBK name the entry
// that ExistingNativePath(folder + "/" + name) would find in that folder: a
// search through a folder of many names asks this instead of reading the
// folder again for every name.
class FolderListing {
 public:
  explicit FolderListing(const std::vector<std::string>& nativeEntries);
  // The native entry, or empty when the name finds none (or is no single name).
  std::string Resolve(const std::string& gbkName) const;

 private:
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string, std::string> utf8Folded_;  // Latin letters folded -> smallest entry
  std::unordered_map<std::string, std::string> gbkFolded_;   // the same, GBK trail bytes kept
};

// How many folder listings this process has read to find names (searches and
// lookups in another letter case); for tests that a scan reads a folder once.
uint64_t FolderListingCount();
void CountFolderListing();  // called by each reader of such a listing

bool FileExists(const std::string& path);
// True when `path` itself is a symbolic link (whether or not its target exists).
bool IsSymbolicLink(const std::string& path);
bool IsRegularFile(const std::string& path);
// Overwrites the target. Both must be regular files (or the target missing).
bool CopyFile(const std::string& source, const std::string& target);
// Copies into a new file: fails when anything is at `target` already, a
// symbolic link included, so the copy never writes through a link into a file
// elsewhere. A copy that fails half-way removes what it wrote.
bool CopyToNewFile(const std::string& source, const std::string& target);
bool DeleteFile(const std::string& path);
bool MoveFile(const std::string& source, const std::string& target);  // fails when target exists
// Renames `source` to `target` in one step, replacing an existing target: a
// reader sees either the old file or the new one, never none (both in one folder).
bool ReplaceFile(const std::string& source, const std::string& target);
bool CreateDirectory(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace platform
