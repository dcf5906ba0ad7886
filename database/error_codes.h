// The engine's result codes, their fixed messages, the file-failure mapping
// and the per-thread last error code of the database commands.
#pragma once

#include "platform/file.h"

namespace database {

// Every engine operation returns Ok or one of these negative codes. The names
// follow the fixed messages (MessageOfCode); codes that only other operations
// of the engine family report (searching, expressions, password changes) are
// listed all the same so that their messages stay available.
enum ErrorCode : int {
  Ok = 0,
  ErrUnknown = -1,
  ErrCreateDatabase = -2,
  ErrFileNotFound = -3,
  ErrBadPath = -4,
  ErrTooManyOpenFiles = -5,
  ErrAccessDenied = -6,
  ErrInvalidHandle = -7,
  ErrRemoveCurrentDirectory = -8,
  ErrDirectoryFull = -9,
  ErrSeek = -10,
  ErrHardware = -11,
  ErrSharingViolation = -12,
  ErrLockViolation = -13,
  ErrDiskFull = -14,
  ErrEndOfFile = -15,
  ErrNoFields = -16,
  ErrFieldType = -17,
  ErrFieldName = -18,
  ErrFieldSize = -19,
  ErrDuplicateFieldName = -20,
  ErrOpenDatabase = -21,
  ErrNotDatabaseFile = -22,
  ErrVersionTooHigh = -23,
  ErrAlias = -24,
  ErrBeforeFirstRecord = -25,
  ErrAfterLastRecord = -26,
  ErrNoDatabaseOpen = -27,
  ErrLock = -28,
  ErrUnlock = -29,
  ErrOpenIndex = -30,
  ErrNotIndexFile = -31,
  ErrIndexVersion = -32,
  ErrIndexAlreadyOpen = -33,
  ErrTooManyIndexes = -34,
  ErrReadAuxiliary = -35,
  ErrAuxiliaryVersion = -36,
  ErrNotAuxiliaryFile = -37,
  ErrDatabaseAlreadyOpen = -38,
  ErrTooManyKeyFields = -39,
  ErrFieldNotFound = -40,
  ErrCreateIndex = -41,
  ErrKeyFieldKind = -42,
  ErrKeyFieldMissing = -43,
  ErrNoSuchRecord = -44,
  ErrAllocation = -45,
  ErrReadField = -46,
  ErrWriteField = -47,
  ErrDatabaseSize = -48,
  ErrIndexSize = -49,
  ErrCreateAuxiliary = -50,
  ErrAddIndexEntry = -51,
  ErrAccessIndexEntry = -52,
  ErrKeyFieldSize = -53,
  ErrKeyFieldType = -54,
  ErrOutOfMemory = -55,
  ErrKeyTooLong = -56,
  ErrLastIndexEntry = -57,
  ErrIndexEntryMissing = -58,
  ErrAccessAuxiliary = -59,
  ErrNoCurrentRecord = -60,
  ErrNoSuchField = -61,
  ErrReadRecord = -62,
  ErrWriteRecord = -63,
  ErrChangeIndex = -64,
  ErrRecordCount = -65,
  ErrDatabaseNotOpen = -66,
  ErrNoCurrentDatabase = -67,
  ErrIndexNotFound = -68,
  ErrNoCurrentIndex = -69,
  ErrFieldTypeWrong = -70,
  ErrFieldUnspecified = -71,
  ErrValueKind = -72,
  ErrSearchValueCount = -73,
  ErrShareModeNotExclusive = -74,
  ErrExpression = -75,
  ErrExpressionType = -76,
  ErrPassword = -78,
  ErrChangePassword = -79,
  ErrPasswordText = -80,
};

// The fixed message of a code (GBK); "未知错误" for a code not in the table.
const char* MessageOfCode(int code);

// The code of a file failure; None and kinds without their own code give ErrUnknown.
int CodeOfFileFailure(platform::FileFailure failure);

// The last error code of the calling thread: Ok after a database command that
// succeeded, otherwise the code of its failure.
int LastErrorCode();
void SetLastErrorCode(int code);

}  // namespace database
