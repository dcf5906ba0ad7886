// Lock and open attempts with the wait time's retries.
#include "database/lock_attempt.h"

#include <atomic>

#include "database/error_codes.h"
#include "platform/system.h"

namespace database {
namespace {

std::atomic<int> waitTime{0};

bool IsConflict(platform::FileFailure failure) {
  return failure == platform::FileFailure::SharingViolation || failure == platform::FileFailure::LockViolation;
}

// Runs `attempt` until it succeeds, fails otherwise than by a conflict, or the
// wait time is used up. Returns the failure of the last attempt.
template <typename Attempt>
platform::FileFailure Retry(Attempt attempt) {
  uint32_t start = 0;
  for (bool first = true;; first = false) {
    platform::FileFailure failure = platform::FileFailure::None;
    if (attempt(&failure)) return platform::FileFailure::None;
    if (failure == platform::FileFailure::None) failure = platform::FileFailure::Unspecified;
    const int wait = waitTime.load(std::memory_order_relaxed);
    if (!IsConflict(failure) || wait == 0) return failure;
    // The clock is read only once there is something to wait for; the first
    // attempt counts as made now.
    const uint32_t now = platform::TickCount();
    if (first) start = now;
    if (wait > 0 && now - start > static_cast<uint32_t>(wait)) return failure;
    platform::Sleep(20 + now % 20);
  }
}

}  // namespace

int WaitTime() { return waitTime.load(std::memory_order_relaxed); }
void SetWaitTime(int milliseconds) { waitTime.store(milliseconds < 0 ? -1 : milliseconds, std::memory_order_relaxed); }

RaisedWaitTime::RaisedWaitTime(int milliseconds) : saved_(WaitTime()) {
  if (saved_ < milliseconds) SetWaitTime(milliseconds);
}
RaisedWaitTime::~RaisedWaitTime() { SetWaitTime(saved_); }

int LockRange(platform::File& file, uint64_t position, uint64_t length) {
  const platform::FileFailure failure =
      Retry([&](platform::FileFailure* f) { return file.Lock(position, length, f); });
  if (failure == platform::FileFailure::None) return Ok;
  return failure == platform::FileFailure::Unspecified ? ErrLock : CodeOfFileFailure(failure);
}

int UnlockRange(platform::File& file, uint64_t position, uint64_t length) {
  platform::FileFailure failure = platform::FileFailure::None;
  if (file.Unlock(position, length, &failure)) return Ok;
  return failure == platform::FileFailure::None || failure == platform::FileFailure::Unspecified
             ? ErrUnlock
             : CodeOfFileFailure(failure);
}

int OpenWithRetry(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                  std::unique_ptr<platform::File>* out) {
  const platform::FileFailure failure = Retry([&](platform::FileFailure* f) {
    *out = platform::File::Open(path, access, share, f);
    return *out != nullptr;
  });
  return failure == platform::FileFailure::None ? Ok : CodeOfFileFailure(failure);
}

}  // namespace database
