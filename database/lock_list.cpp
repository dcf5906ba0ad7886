// The lock list of a database file.
#include "database/lock_list.h"

#include <algorithm>

#include "database/database_format.h"
#include "database/error_codes.h"
#include "database/lock_attempt.h"

namespace database {

using database_format::WholeFile;
using database_format::CheckLockLength;

namespace {

// Maps a list position to a file range: WholeFile (-1) becomes the CheckLockLength bytes from
// offset 0, and any other position becomes that one byte.
int LockInFile(platform::File& file, int64_t position) {
  return position == WholeFile ? LockRange(file, 0, CheckLockLength)
                               : LockRange(file, static_cast<uint64_t>(position), 1);
}

int UnlockInFile(platform::File& file, int64_t position) {
  return position == WholeFile ? UnlockRange(file, 0, CheckLockLength)
                               : UnlockRange(file, static_cast<uint64_t>(position), 1);
}

}  // namespace

bool LockList::Holds(int64_t position) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.position == position; });
}

// Checks run in this order. An exclusive open records nothing. A position below -1 is refused. A
// position already listed only gains depth, which counts the locks beyond the first. A new single
// byte takes a file lock of its own only while the whole file is not held.
int LockList::Lock(platform::File& file, int64_t position) {
  if (exclusive_) return Ok;
  if (position < WholeFile) return ErrLock;
  for (Entry& entry : entries_) {
    if (entry.position == position) {
      ++entry.depth;
      return Ok;
    }
  }
  if (position != WholeFile) {
    if (!WholeHeld()) {
      if (int code = LockInFile(file, position); code != Ok) return code;
    }
    entries_.push_back({position, 0});
    return Ok;
  }
  // The whole-file range overlaps the single bytes this open holds, so they
  // are given up in the file first and taken again if the whole file fails.
  for (const Entry& entry : entries_) UnlockInFile(file, entry.position);
  // If the whole-file lock fails, each single byte is locked again. A byte that cannot be taken
  // back leaves the list, so the list holds only what the file holds.
  if (int code = LockInFile(file, WholeFile); code != Ok) {
    std::erase_if(entries_, [&](const Entry& entry) { return LockInFile(file, entry.position) != Ok; });
    return code;
  }
  entries_.push_back({WholeFile, 0});
  return Ok;
}

// Depth above 0 only drops by one. At depth 0 the entry goes, and a single byte held under the
// whole-file lock has no file lock of its own to release.
int LockList::Unlock(platform::File& file, int64_t position) {
  if (exclusive_) return Ok;
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.position == position; });
  if (position < WholeFile || found == entries_.end()) return ErrUnlock;
  if (found->depth > 0) {
    --found->depth;
    return Ok;
  }
  entries_.erase(found);
  if (position != WholeFile) return WholeHeld() ? Ok : UnlockInFile(file, position);
  const int code = UnlockInFile(file, WholeFile);
  // Once the whole range is released, the remaining single bytes are locked again one by one.
  // Failures drop out of the list, and the code returned is that of the whole-file unlock alone.
  std::erase_if(entries_, [&](const Entry& entry) { return LockInFile(file, entry.position) != Ok; });
  return code;
}

// One unlock of the whole range is enough while it is held, because bytes taken under it have no
// file locks and bytes taken before it were unlocked when it was taken. Unlock failures are
// ignored.
void LockList::ReleaseAll(platform::File& file) {
  if (WholeHeld()) {
    UnlockInFile(file, WholeFile);
  } else {
    for (const Entry& entry : entries_) UnlockInFile(file, entry.position);
  }
  entries_.clear();
}

}  // namespace database
