// The nested byte locks that one open database holds on its database file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"

namespace database {

// Pairs (position, extra depth); position -1 (database_format::WholeFile)
// stands for the whole file. Locking a position already in the list only
// deepens it; while the whole file is held, single bytes join the list
// without a file lock of their own and are locked in the file again when the
// whole-file lock goes. An exclusive database takes no locks at all.
class LockList {
 public:
  explicit LockList(bool exclusive) : exclusive_(exclusive) {}

  // Returns Ok, ErrLock for a position below -1, or the code of the failed lock.
  int Lock(platform::File& file, int64_t position);
  // Returns Ok, ErrUnlock for a position that is not in the list (or below -1), or
  // the code of the failed unlock.
  int Unlock(platform::File& file, int64_t position);
  // Releases every lock in the list (closing a database).
  void ReleaseAll(platform::File& file);

  bool Holds(int64_t position) const;
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    int64_t position;
    int depth;
  };
  bool WholeHeld() const { return Holds(-1); }

  bool exclusive_;
  std::vector<Entry> entries_;
};

}  // namespace database
