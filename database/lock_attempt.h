// Single lock attempts and file opens that wait out other processes' locks
// for as long as the process-wide wait time allows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"

namespace database {

// The wait time in milliseconds: 0 (the value at start) fails a conflicting
// lock or open at once, -1 retries without limit, a positive value retries
// until that much time has passed since the first attempt.
int WaitTime();
void SetWaitTime(int milliseconds);

// The least time the record count and an open wait for another process's
// lock, whatever the wait time: both are short steps that every program takes,
// so meeting another program in the middle of one is routine, not an error.
inline constexpr int ShortStepWaitTime = 2000;

// Raises the wait time to at least `milliseconds` (an unlimited wait counts
// as below) for the lifetime of the object, then restores it.
class RaisedWaitTime {
 public:
  explicit RaisedWaitTime(int milliseconds);
  ~RaisedWaitTime();
  RaisedWaitTime(const RaisedWaitTime&) = delete;
  RaisedWaitTime& operator=(const RaisedWaitTime&) = delete;

 private:
  int saved_;
};

// Locks `length` bytes at `position`. A sharing or lock conflict is retried
// after 20 + (milliseconds since system start mod 20) ms while the wait time
// allows. Returns Ok, the mapped code of a file failure, or ErrLock.
int LockRange(platform::File& file, uint64_t position, uint64_t length);
// Unlocks, never retried. Returns Ok, the mapped code of a file failure, or ErrUnlock.
int UnlockRange(platform::File& file, uint64_t position, uint64_t length);

// Opens an existing file, retrying sharing and lock conflicts like LockRange.
// Returns Ok or the mapped code of the file failure.
int OpenWithRetry(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                  std::unique_ptr<platform::File>* out);

}  // namespace database
