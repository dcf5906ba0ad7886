// The lock list: nesting, single bytes under a whole-file lock, a whole-file
// lock that fails, exclusive databases; probed through a second open.
#include "database/lock_list.h"

#include <gtest/gtest.h>

#include "database/database_format.h"
#include "database/error_codes.h"
#include "platform/test_directory.h"

namespace database {
namespace {

// Both opens use DenyNone on one fresh file: file_ is driven by the LockList, and probe_ plays
// another process.
class LockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = directory_.Gbk() + "/锁.kdb";
    platform::FileFailure failure;
    ASSERT_TRUE(platform::File::Create(path, true, &failure));
    file_ = platform::File::Open(path, platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
    probe_ = platform::File::Open(path, platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
    ASSERT_TRUE(file_ && probe_);
  }
  // Whether another open could lock the byte at `position` now.
  bool Free(uint64_t position) {
    platform::FileFailure failure;
    // The probe lock is released at once, so checking a byte never leaves it locked. The check
    // relies on a lock through file_ refusing the same byte through probe_.
    if (!probe_->Lock(position, 1, &failure)) return false;
    probe_->Unlock(position, 1, &failure);
    return true;
  }

  platform::testing::TestDirectory directory_;
  std::unique_ptr<platform::File> file_;
  std::unique_ptr<platform::File> probe_;
};

// Two locks of byte 16 make one entry of depth 1. The byte stays locked until the second unlock,
// and a third unlock finds no entry. Position -2 lies below WholeFile and is refused both ways.
TEST_F(LockListTest, NestedLocksEndWithTheOutermostUnlock) {
  LockList locks(false);
  ASSERT_EQ(locks.Lock(*file_, 16), Ok);
  ASSERT_EQ(locks.Lock(*file_, 16), Ok);
  EXPECT_EQ(locks.Size(), 1u);
  EXPECT_FALSE(Free(16));
  ASSERT_EQ(locks.Unlock(*file_, 16), Ok);
  EXPECT_FALSE(Free(16));
  ASSERT_EQ(locks.Unlock(*file_, 16), Ok);
  EXPECT_TRUE(Free(16));
  EXPECT_EQ(locks.Unlock(*file_, 16), ErrUnlock);
  EXPECT_EQ(locks.Lock(*file_, -2), ErrLock);
  EXPECT_EQ(locks.Unlock(*file_, -2), ErrUnlock);
}

// Byte 16 holds its own lock before the whole file is taken, while 100 joins under the whole-file
// lock with none. After the whole range goes, 16 has left the list and is free, 100 is locked
// again, and 5000, inside the whole range, is free.
TEST_F(LockListTest, SingleBytesUnderTheWholeFileAreLockedAgainAfterIt) {
  LockList locks(false);
  ASSERT_EQ(locks.Lock(*file_, 16), Ok);
  ASSERT_EQ(locks.Lock(*file_, database_format::WholeFile), Ok);
  EXPECT_FALSE(Free(5000));
  ASSERT_EQ(locks.Lock(*file_, 100), Ok);
  ASSERT_EQ(locks.Unlock(*file_, 16), Ok);  // held by the whole-file lock still
  EXPECT_FALSE(Free(16));
  ASSERT_EQ(locks.Unlock(*file_, database_format::WholeFile), Ok);
  EXPECT_TRUE(Free(16));
  EXPECT_FALSE(Free(100));
  EXPECT_TRUE(Free(5000));
  locks.ReleaseAll(*file_);
  EXPECT_TRUE(Free(100));
  EXPECT_EQ(locks.Size(), 0u);
}

// The probe's lock on byte 50 makes the whole-file lock fail with ErrLockViolation, not retried at
// the starting wait time of 0. Byte 16 stays listed and is locked in the file again.
TEST_F(LockListTest, AFailedWholeFileLockKeepsTheSingleBytes) {
  LockList locks(false);
  ASSERT_EQ(locks.Lock(*file_, 16), Ok);
  platform::FileFailure failure;
  ASSERT_TRUE(probe_->Lock(50, 1, &failure));
  EXPECT_EQ(locks.Lock(*file_, database_format::WholeFile), ErrLockViolation);
  EXPECT_TRUE(locks.Holds(16));
  EXPECT_FALSE(locks.Holds(database_format::WholeFile));
  probe_->Unlock(50, 1, &failure);
  EXPECT_FALSE(Free(16));
}

// Every call returns Ok, even the unlock of 77, which was never locked, and no lock reaches the
// file.
TEST_F(LockListTest, AnExclusiveDatabaseTakesNoLocks) {
  LockList locks(true);
  EXPECT_EQ(locks.Lock(*file_, database_format::WholeFile), Ok);
  EXPECT_EQ(locks.Lock(*file_, 16), Ok);
  EXPECT_TRUE(Free(16));
  EXPECT_EQ(locks.Unlock(*file_, 77), Ok);
}

}  // namespace
}  // namespace database
