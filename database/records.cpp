// Records and fields of an open database: the record count, appending,
// selecting the current record, reading and writing one field.
#include <algorithm>
#include <cstring>
#include <new>

#include "database/chain.h"
#include "database/database_state.h"
#include "database/lock_attempt.h"
#include "database/names.h"
#include "platform/gbk.h"
#include "platform/little_endian.h"

namespace database {

using namespace database_format;

namespace {

// AddRecord writes a blank record through one stack buffer of this size, whatever the record
// length; a record of 65544 bytes goes out as eight full pieces and one piece of 8 bytes.
constexpr size_t BlankPieceSize = 8192;
// Fields wider than this are checked against the file length in ReadField before their buffer is
// allocated; narrower ones are allocated at once.
constexpr size_t LargeFieldWidth = 65536;
// DecodeStoredField clamps every stored date-time into this range, so a stored -1e7 reads back as
// -657434 and a written 1e9 reads back as 2958465.
constexpr double EarliestDate = -657434;  // 100-01-01
constexpr double LatestDate = 2958465;    // 9999-12-31

int FailureCode(platform::FileFailure failure) { return CodeOfFileFailure(failure); }

// Holds one entry of the lock list for a scope; the first failure to release
// it is reported through Release().
class ScopedLock {
 public:
  // The lock is tried at construction and its result kept in code_; when it failed, Release does
  // nothing, so a lock that was never taken is never unlocked.
  ScopedLock(Database& db, int64_t position) : db_(db), position_(position) {
    code_ = db.locks.Lock(db.file->Raw(), position);
  }
  ~ScopedLock() { Release(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  int Code() const { return code_; }
  // Calling Release explicitly lets the caller return the unlock result; the destructor's later
  // call then returns Ok, while an early return still unlocks through the destructor and drops
  // that result.
  int Release() {
    if (code_ != Ok || released_) return Ok;
    released_ = true;
    return db_.locks.Unlock(db_.file->Raw(), position_);
  }

 private:
  Database& db_;
  int64_t position_;
  int code_ = Ok;
  bool released_ = false;
};

// Record count and next record ID, read while the header byte is held.
int ReadCounts(Database& db, int32_t* count, int32_t* nextId) {
  // The record count and the next ID are two consecutive little-endian int32 values starting at
  // RecordCountOffset.
  uint8_t bytes[8];
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  // A short read fails the same way as a failed read; a negative stored count is then taken as
  // zero.
  if (!db.file->ReadAt(RecordCountOffset, bytes, sizeof bytes, &done, &failure) || done != sizeof bytes) {
    return ErrRecordCount;
  }
  *count = std::max(platform::ReadI32(bytes), 0);
  *nextId = platform::ReadI32(bytes + 4);
  return Ok;
}

// The checks run in this order and the first that fails gives the code; whether the current record
// lies inside the file is left to the caller.
int CheckFieldAccess(const Database& db, int field) {
  if (!db.file) return ErrNoDatabaseOpen;
  if (field < 0 || static_cast<size_t>(field) >= db.fields.size()) return ErrNoSuchField;
  if (db.currentRecord < 0) return ErrNoCurrentRecord;
  return Ok;
}

// These fields keep only a four-byte first-block number in the record; their contents are a chain
// in the auxiliary file.
bool IsChainField(const FieldDefinition& field) { return field.type == FieldBytes || field.type == FieldMemo; }

// How many bytes of a text (ending at its NUL or after `length` bytes) fit a
// text field `width` bytes wide. A text that is too long is cut before the
// two-byte character that would not fit whole, so the field never ends in
// half a character.
size_t TextCutLength(const uint8_t* bytes, size_t length, size_t width) {
  if (length == 0) return 0;  // an empty value may come without bytes
  // The text ends at its first NUL, or after `length` bytes when there is none.
  const size_t text = static_cast<size_t>(std::find(bytes, bytes + length, uint8_t{0}) - bytes);
  // A text that fits keeps its NUL and any bytes after it up to the width: "abc" with its NUL,
  // length 4 and width 8, copies 4 bytes.
  if (text <= width) return std::min(length, width);
  size_t fits = 0;
  while (fits < width) {
    // A lead byte counts as half of a two-byte character only when its partner byte is still
    // inside the text. For "abcdefg一" at width 8, fits reaches 7, the lead byte asks for two
    // bytes, 9 > 8 stops the loop, and 7 bytes are kept.
    const size_t step = platform::IsGbkLeadByte(bytes[fits]) && fits + 1 < text ? 2 : 1;
    if (fits + step > width) break;
    fits += step;
  }
  return fits;
}

// The field's value as it is stored in the record (before chains are written).
void StoredForm(const FieldDefinition& field, const uint8_t* bytes, size_t length, std::vector<uint8_t>* stored) {
  // The buffer starts as all zeros, so a short value is padded with NUL up to the storage width.
  const size_t width = static_cast<size_t>(field.StorageWidth());
  stored->assign(width, 0);
  // Any nonzero byte stores 1, so {0, 0, 7, 0} stores 1 and an empty value stores 0.
  if (field.type == FieldBool) {
    (*stored)[0] = std::any_of(bytes, bytes + length, [](uint8_t b) { return b != 0; }) ? 1 : 0;
  } else if (field.type == FieldText) {
    const size_t cut = TextCutLength(bytes, length, width);
    if (cut > 0) std::memcpy(stored->data(), bytes, cut);
  } else if (length > 0) {  // an empty value may come without bytes
    // Other types copy at most the width; longer input is cut and shorter input is padded with
    // zeros.
    std::memcpy(stored->data(), bytes, std::min(length, width));
  }
}

// Moves the current record's entry in every open index whose key holds the
// field, from the key of the record as read to the key with the new bytes.
int UpdateIndexes(Database& db, int field, const std::vector<uint8_t>& record, const std::vector<uint8_t>& stored) {
  // The new key is built from a copy of the record as read with the new bytes put at the field's
  // offset, so both keys come from the same record apart from this field.
  std::vector<uint8_t> changed = record;
  std::memcpy(changed.data() + db.fields[static_cast<size_t>(field)].offset, stored.data(), stored.size());
  int result = Ok;
  for (auto& index : db.indexes) {
    if (!IndexUsesField(*index, field)) continue;
    std::vector<uint8_t> oldKey;
    std::vector<uint8_t> newKey;
    IndexBuildKey(*index, record.data(), &oldKey);
    IndexBuildKey(*index, changed.data(), &newKey);
    const size_t keyLength = static_cast<size_t>(IndexKeyLength(*index));
    // An index whose key does not come out at its key length is skipped with ErrChangeIndex, and
    // the remaining indexes are still moved.
    if (oldKey.size() != keyLength || newKey.size() != keyLength) {
      result = ErrChangeIndex;
      continue;
    }
    // Each failure overwrites result, so the last failing index gives the returned code.
    if (int code = IndexMoveEntry(*index, db.currentRecord, oldKey.data(), newKey.data()); code != Ok) result = code;
  }
  return result;
}

}  // namespace

// The count is zeroed first, so every failure leaves 0. The raised wait time lets the read wait
// for a header byte that another open holds, even when the wait time is zero, as the tests show.
int RecordCount(Database& db, int32_t* count) {
  *count = 0;
  RaisedWaitTime wait(ShortStepWaitTime);
  ScopedLock header(db, HeaderLockPosition);
  if (header.Code() != Ok) return header.Code();
  int32_t nextId = 0;
  if (int code = ReadCounts(db, count, &nextId); code != Ok) return code;
  return header.Release();
}

// The header byte is held for the whole append, so the counts are read and rewritten under one
// lock; the new record's byte is locked inside that scope and released before the header.
int AddRecord(Database& db) {
  if (!db.file) return ErrNoDatabaseOpen;
  ScopedLock header(db, HeaderLockPosition);
  if (header.Code() != Ok) return header.Code();
  int32_t count = 0;
  int32_t nextId = 0;
  if (int code = ReadCounts(db, &count, &nextId); code != Ok) return code;
  // A stored next ID of zero or below gives the new record the ID 1.
  if (nextId < 1) nextId = 1;
  // The count and the next ID after this record must still be int32 numbers.
  if (count == INT32_MAX || nextId == INT32_MAX) return ErrDatabaseSize;
  // The new record goes just past the last one, at index `count`.
  const int64_t position = db.RecordPosition(count);
  int result = Ok;
  {
    ScopedLock record(db, position);
    if (record.Code() != Ok) return record.Code();
    uint64_t length = 0;
    platform::FileFailure failure = platform::FileFailure::None;
    if (!db.file->Length(&length, &failure)) return FailureCode(failure);
    // A file that ends before the new record's place gives ErrSeek; a longer file is simply
    // written over.
    if (length < static_cast<uint64_t>(position)) return ErrSeek;
    // The blank record goes out a piece at a time, whatever its length.
    uint8_t piece[BlankPieceSize] = {};
    platform::WriteI32(piece, nextId);
    const uint64_t recordLength = static_cast<uint64_t>(db.recordLength);
    for (uint64_t written = 0; written < recordLength;) {
      const size_t size = static_cast<size_t>(std::min<uint64_t>(BlankPieceSize, recordLength - written));
      if (!db.file->WriteAt(static_cast<uint64_t>(position) + written, piece, size, &failure)) {
        return failure == platform::FileFailure::None ? ErrWriteRecord : FailureCode(failure);
      }
      // Only the first piece carries the ID; later pieces are all zeros.
      if (written == 0) platform::WriteI32(piece, 0);
      written += size;
    }
    // The counts are written only after the whole blank record, so a failed record write leaves
    // the count and next ID as they were.
    uint8_t counts[8];
    platform::WriteI32(counts, count + 1);
    platform::WriteI32(counts + 4, nextId + 1);
    if (!db.file->WriteAt(RecordCountOffset, counts, sizeof counts, &failure)) {
      return failure == platform::FileFailure::None ? ErrWriteRecord : FailureCode(failure);
    }
    // The new record becomes current before the indexes are updated, and an index failure does not
    // undo it.
    db.currentRecord = count;
    // A blank record has the key of zero bytes in every index.
    for (auto& index : db.indexes) {
      const std::vector<uint8_t> key(static_cast<size_t>(IndexKeyLength(*index)), 0);
      // The first index failure is kept, and the remaining indexes still get their entries.
      if (int code = IndexInsertEntry(*index, count, key.data()); code != Ok && result == Ok) result = code;
    }
    if (int code = record.Release(); code != Ok && result == Ok) result = code;
  }
  if (int code = header.Release(); code != Ok && result == Ok) result = code;
  return result;
}

int GoToLast(Database& db) {
  int32_t count = 0;
  if (int code = RecordCount(db, &count); code != Ok) return code;
  // An empty database leaves the current record at 0, where ReadField finds nothing (ErrSeek) and
  // WriteField gives ErrNoCurrentRecord.
  db.currentRecord = std::max(count - 1, 0);
  return Ok;
}

int GoTo(Database& db, int32_t position) {
  int32_t count = 0;
  if (int code = RecordCount(db, &count); code != Ok) return code;
  // With 3 records, a position of 7 selects record 2 and a position of -6 selects record 0.
  db.currentRecord = std::max(std::min(position, count - 1), 0);
  return Ok;
}

int32_t CurrentRecord(const Database& db) { return db.currentRecord; }

// The value comes in as the field's raw bytes and is turned in place into what ReadField returns;
// a chain field's four-byte first-block number is replaced by the chain's contents.
int DecodeStoredField(Database& db, const FieldDefinition& definition, std::vector<uint8_t>* value) {
  switch (definition.type) {
    // A stored logic byte of 2 reads as 1.
    case FieldBool:
      (*value)[0] = (*value)[0] != 0 ? 1 : 0;
      break;
    case FieldDateTime: {
      double date;
      std::memcpy(&date, value->data(), 8);
      date = date < EarliestDate ? EarliestDate : date > LatestDate ? LatestDate : date;
      std::memcpy(value->data(), &date, 8);
      break;
    }
    case FieldBytes:
    case FieldMemo: {
      // Without an auxiliary file a chain cannot be followed, so the value is emptied and the read
      // fails.
      if (!db.auxiliary) {
        value->clear();
        return ErrReadField;
      }
      const int32_t first = platform::ReadI32(value->data());
      if (int code = ReadChain(*db.auxiliary, first, value); code != Ok) return code;
      break;
    }
    default:
      break;
  }
  // Text and memo values end at their first NUL; byte sets keep every byte, zeros included.
  if (definition.type == FieldText || definition.type == FieldMemo) {
    value->erase(std::find(value->begin(), value->end(), uint8_t{0}), value->end());
  }
  return Ok;
}

int ReadField(Database& db, int field, std::vector<uint8_t>* value) {
  value->clear();
  if (int code = CheckFieldAccess(db, field); code != Ok) return code;
  const FieldDefinition& definition = db.fields[static_cast<size_t>(field)];
  const size_t width = static_cast<size_t>(definition.StorageWidth());
  const int64_t recordPosition = db.RecordPosition(db.currentRecord);
  ScopedLock record(db, recordPosition);
  if (record.Code() != Ok) return record.Code();
  // A wide field is measured against the file before its buffer is made, so
  // that a damaged width cannot ask for more memory than the file holds.
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (width > LargeFieldWidth) {
    uint64_t fileLength = 0;
    if (!db.file->Length(&fileLength, &failure)) return FailureCode(failure);
    const uint64_t position = static_cast<uint64_t>(recordPosition + definition.offset);
    // A field starting at or past the end of the file gives ErrSeek, and one that runs past the
    // end gives ErrReadField; in both cases no buffer has been allocated yet.
    if (position >= fileLength) return ErrSeek;
    if (fileLength - position < width) return ErrReadField;
  }
  try {
    value->resize(width);
  } catch (const std::bad_alloc&) {
    return ErrAllocation;
  }
  // A read that finds nothing is a position at or beyond the end of the file.
  if (!db.file->ReadAt(static_cast<uint64_t>(recordPosition + definition.offset), value->data(), width, &done,
                       &failure)) {
    value->clear();
    return FailureCode(failure);
  }
  // Nothing read means the field starts at or past the end of the file (ErrSeek); a partial read
  // gives ErrReadField.
  if (done != width) {
    value->clear();
    return done == 0 ? ErrSeek : ErrReadField;
  }
  // On a decode failure the lock is released by the destructor and its result is dropped.
  if (int code = DecodeStoredField(db, definition, value); code != Ok) return code;
  return record.Release();
}

int WriteField(Database& db, int field, const uint8_t* bytes, size_t length) {
  if (int code = CheckFieldAccess(db, field); code != Ok) return code;
  const FieldDefinition& definition = db.fields[static_cast<size_t>(field)];
  const int64_t recordPosition = db.RecordPosition(db.currentRecord);
  const uint64_t position = static_cast<uint64_t>(recordPosition + definition.offset);
  ScopedLock record(db, recordPosition);
  if (record.Code() != Ok) return record.Code();
  uint64_t fileLength = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!db.file->Length(&fileLength, &failure)) return FailureCode(failure);
  // The record counts as absent when its field starts at or past the end of the file, as in an
  // empty database whose current record is 0.
  if (position >= fileLength) return ErrNoCurrentRecord;

  std::vector<uint8_t> stored;
  try {
    if (IsChainField(definition)) {
      uint8_t firstBytes[4];
      size_t done = 0;
      if (!db.auxiliary) return ErrReadField;
      if (!db.file->ReadAt(position, firstBytes, 4, &done, &failure)) return FailureCode(failure);
      if (done != 4) return ErrReadField;
      // A memo is stored up to its first NUL, so "abc" with its NUL (length 4) writes 3 bytes; a
      // byte set keeps all `length` bytes.
      size_t contentLength = length;
      if (definition.type == FieldMemo) {
        contentLength = static_cast<size_t>(std::find(bytes, bytes + length, uint8_t{0}) - bytes);
      }
      int32_t newFirst = 0;
      const int32_t oldFirst = platform::ReadI32(firstBytes);
      // The old first-block number goes to WriteChain; the tests show that a rewrite keeps the
      // chain's first block and that an empty memo stores 0.
      if (int code = WriteChain(*db.auxiliary, bytes, contentLength, oldFirst, &newFirst); code != Ok) return code;
      stored.resize(4);
      platform::WriteI32(stored.data(), newFirst);
    } else {
      StoredForm(definition, bytes, length, &stored);
    }
  } catch (const std::bad_alloc&) {
    return ErrAllocation;
  }

  // The whole record is read only when some open index uses this field, since the old key needs
  // the other fields too.
  const bool keyField = std::any_of(db.indexes.begin(), db.indexes.end(),
                                    [&](const auto& index) { return IndexUsesField(*index, field); });
  std::vector<uint8_t> wholeRecord;
  if (keyField) {
    try {
      wholeRecord.resize(static_cast<size_t>(db.recordLength));
    } catch (const std::bad_alloc&) {
      return ErrAllocation;
    }
    size_t done = 0;
    if (!db.file->ReadAt(static_cast<uint64_t>(recordPosition), wholeRecord.data(), wholeRecord.size(), &done,
                         &failure) ||
        done != wholeRecord.size()) {
      return ErrReadField;
    }
    // An unchanged key field is neither written nor moved in any index; a field outside every
    // index is written even when unchanged.
    if (std::equal(stored.begin(), stored.end(), wholeRecord.begin() + definition.offset)) return record.Release();
  }
  // A failed write that reports no file failure gives ErrWriteField.
  if (!db.file->WriteAt(position, stored.data(), stored.size(), &failure)) {
    return failure == platform::FileFailure::None ? ErrWriteField : FailureCode(failure);
  }
  // The indexes move only after the record bytes are written, starting from the record as read
  // before the write.
  int result = keyField ? UpdateIndexes(db, field, wholeRecord, stored) : Ok;
  if (int code = record.Release(); code != Ok && result == Ok) result = code;
  return result;
}

// The ID is the record's first four bytes, where AddRecord puts the next ID.
int ReadRecordId(Database& db, int32_t* id) {
  *id = 0;
  if (!db.file) return ErrNoDatabaseOpen;
  if (db.currentRecord < 0) return ErrNoCurrentRecord;
  const int64_t recordPosition = db.RecordPosition(db.currentRecord);
  ScopedLock record(db, recordPosition);
  if (record.Code() != Ok) return record.Code();
  uint8_t bytes[4];
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!db.file->ReadAt(static_cast<uint64_t>(recordPosition), bytes, 4, &done, &failure)) return FailureCode(failure);
  if (done != 4) return ErrReadRecord;
  *id = platform::ReadI32(bytes);
  return record.Release();
}

// These go through the same lock list as ScopedLock, so a caller's lock and the engine's own lock
// on one position meet in that list.
int Lock(Database& db, int64_t position) { return db.locks.Lock(db.file->Raw(), position); }
int Unlock(Database& db, int64_t position) { return db.locks.Unlock(db.file->Raw(), position); }

// Every value comes from the header kept in memory, not from the file; RecordCount and AddRecord
// read the file instead.
HeaderValues Header(const Database& db) {
  HeaderValues values;
  values.encrypted = std::memcmp(db.header, EncryptedMagic, 4) == 0;
  values.version = db.version;
  values.recordCount = platform::ReadI32(db.header + RecordCountOffset);
  values.nextRecordId = platform::ReadI32(db.header + NextRecordIdOffset);
  values.recordLength = db.recordLength;
  values.dataStart = db.dataStart;
  return values;
}

const FieldTable& Fields(const Database& db) { return db.fields; }
const std::string& FullPath(const Database& db) { return db.fullPath; }
const std::string& BaseName(const Database& db) { return db.baseName; }
const std::string& Alias(const Database& db) { return db.alias; }
bool HasAuxiliaryFile(const Database& db) { return db.auxiliary != nullptr; }
const std::vector<std::string>& IndexNames(const Database& db) { return db.indexNames; }

// The first field whose name matches by NamesEqual gives the index; no match gives -1.
int FindField(const Database& db, const std::string& name) {
  for (size_t i = 0; i < db.fields.size(); ++i) {
    if (NamesEqual(db.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace database
