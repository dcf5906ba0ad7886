// The code table and the file-failure mapping.
#include "database/error_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace database {
namespace {

TEST(ErrorCodesTest, MessagesAndFileFailures) {
  EXPECT_STREQ(MessageOfCode(-22), "指定文件不是数据库文件");
  EXPECT_STREQ(MessageOfCode(-80), "无效的密码文本");
  EXPECT_STREQ(MessageOfCode(-16), "字段数目必须大于 0 ");
  // 0 (Ok), the gap -77 between ErrExpressionType and ErrPassword, and positive codes have no
  // table entry, so each falls back to the unknown-code message.
  for (int missing : {0, -77, -81, 5}) EXPECT_STREQ(MessageOfCode(missing), "未知错误") << missing;
  // Every enumerated code from -1 down to -80 except the gap -77 must have its own non-empty
  // message.
  for (int code = -1; code >= -80; --code) {
    if (code != -77) {
      EXPECT_STRNE(MessageOfCode(code), "") << code;
    }
  }
  using platform::FileFailure;
  // Unspecified has no code of its own and maps to ErrUnknown (-1); each other kind maps to the
  // matching code -3 to -15.
  const std::pair<FileFailure, int> mapping[] = {
      {FileFailure::Unspecified, -1},   {FileFailure::FileNotFound, -3},   {FileFailure::BadPath, -4},
      {FileFailure::TooManyOpenFiles, -5}, {FileFailure::AccessDenied, -6}, {FileFailure::InvalidHandle, -7},
      {FileFailure::CannotRemoveCurrentDirectory, -8}, {FileFailure::DirectoryFull, -9}, {FileFailure::SeekFailed, -10},
      {FileFailure::HardwareError, -11}, {FileFailure::SharingViolation, -12}, {FileFailure::LockViolation, -13},
      {FileFailure::DiskFull, -14},      {FileFailure::EndOfFile, -15},
  };
  for (const auto& [failure, code] : mapping) EXPECT_EQ(CodeOfFileFailure(failure), code);
}

TEST(ErrorCodesTest, TheLastErrorCodeBelongsToItsThread) {
  SetLastErrorCode(-61);
  int other = 0;
  // A fresh thread starts at Ok whatever this thread set, and its own -3 must not leak back here.
  std::thread([&] {
    other = LastErrorCode();
    SetLastErrorCode(-3);
  }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(LastErrorCode(), -61);
  // Resets to Ok so later tests on this thread do not inherit -61.
  SetLastErrorCode(0);
}

}  // namespace
}  // namespace database
