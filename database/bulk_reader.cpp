// Whole-database scans: records read a piece of many records at a time under
// one whole-file lock, each field decoded by the code that ReadField uses.
#include "database/bulk_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "database/database_state.h"
#include "database/lock_attempt.h"
#include "platform/little_endian.h"

namespace database {

using namespace database_format;

namespace {

// Records are read in pieces of about this many bytes (at least one record).
constexpr size_t PieceSize = 256 * 1024;
// The wait for the scan's lock, which also stands for the record count's.
constexpr int ScanWaitTime = 2000;

int FailureCode(platform::FileFailure failure) { return CodeOfFileFailure(failure); }

// The whole database file, held for one scan.
class ScanLock {
 public:
  explicit ScanLock(Database& db) : db_(db) {
    RaisedWaitTime wait(ScanWaitTime);
    code_ = db.locks.Lock(db.file->Raw(), WholeFile);
  }
  ~ScanLock() { Release(); }
  ScanLock(const ScanLock&) = delete;
  ScanLock& operator=(const ScanLock&) = delete;
  int Code() const { return code_; }
  int Release() {
    if (code_ != Ok || released_) return Ok;
    released_ = true;
    return db_.locks.Unlock(db_.file->Raw(), WholeFile);
  }

 private:
  Database& db_;
  int code_ = Ok;
  bool released_ = false;
};

// One record from the `available` bytes of it that the file holds (all of it
// unless the file ends inside it), with the per-record path's failures: the
// ID must be whole, a field that starts at or past the end of the file is
// ErrSeek, one cut by it ErrReadField.
int DecodeRecord(Database& db, const std::vector<int>& fields, const uint8_t* bytes, size_t available,
                 ScannedRecord* record) {
  if (available < RecordIdSize) return ErrReadRecord;
  record->id = platform::ReadI32(bytes);
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDefinition& definition = db.fields[static_cast<size_t>(fields[i])];
    const size_t offset = static_cast<size_t>(definition.offset);
    const size_t width = static_cast<size_t>(definition.StorageWidth());
    std::vector<uint8_t>& value = record->values[i];
    value.clear();
    if (offset >= available) return ErrSeek;
    if (available - offset < width) return ErrReadField;
    const uint8_t* stored = bytes + offset;
    try {
      if (definition.type == FieldText) {
        // The text up to its first NUL, as the decoding below would cut it.
        value.assign(stored, stored + (std::find(stored, stored + width, uint8_t{0}) - stored));
        continue;
      }
      value.assign(stored, stored + width);
    } catch (const std::bad_alloc&) {
      return ErrAllocation;
    }
    if (int code = DecodeStoredField(db, definition, &value); code != Ok) return code;
  }
  return Ok;
}

int Scan(Database& db, const std::vector<int>& fields, const ScanOptions& options, const ScanVisitor& visit) {
  int32_t count = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  {
    uint8_t counts[4];
    size_t done = 0;
    if (!db.file->ReadAt(RecordCountOffset, counts, sizeof counts, &done, &failure) || done != sizeof counts) {
      return ErrRecordCount;
    }
    count = std::max(platform::ReadI32(counts), 0);
  }
  const int64_t first = std::max(options.first, 0);
  const int64_t end = options.limit < 0 ? count : std::min<int64_t>(count, first + options.limit);
  if (first >= end) return Ok;
  uint64_t fileLength = 0;
  if (!db.file->Length(&fileLength, &failure)) return FailureCode(failure);

  const uint64_t recordLength = static_cast<uint64_t>(db.recordLength);
  const int64_t perPiece = static_cast<int64_t>(std::max<uint64_t>(PieceSize / recordLength, 1));
  ScannedRecord record;
  std::vector<uint8_t> piece;
  try {
    record.values.resize(fields.size());
  } catch (const std::bad_alloc&) {
    return ErrAllocation;
  }
  for (int64_t position = first; position < end;) {
    const uint64_t start = static_cast<uint64_t>(db.RecordPosition(static_cast<int32_t>(position)));
    // Only bytes that the file holds are asked for, so the piece is never
    // larger than the file, whatever the header says.
    const uint64_t held = fileLength > start ? fileLength - start : 0;
    const int64_t records = std::min(end - position, perPiece);
    const size_t wanted = static_cast<size_t>(std::min(held, static_cast<uint64_t>(records) * recordLength));
    size_t done = 0;
    if (wanted > 0) {
      try {
        if (piece.size() < wanted) piece.resize(wanted);
      } catch (const std::bad_alloc&) {
        return ErrAllocation;
      }
      if (!db.file->ReadPass(start, piece.data(), wanted, &done, &failure)) return FailureCode(failure);
    }
    for (int64_t i = 0; i < records; ++i) {
      const uint64_t offset = static_cast<uint64_t>(i) * recordLength;
      const size_t available = static_cast<size_t>(done > offset ? std::min<uint64_t>(done - offset, recordLength) : 0);
      record.position = static_cast<int32_t>(position + i);
      if (int code = DecodeRecord(db, fields, piece.data() + std::min<uint64_t>(offset, done), available, &record);
          code != Ok) {
        return code;
      }
      if (!visit(record)) return Ok;
    }
    position += records;
  }
  return Ok;
}

}  // namespace

int ScanRecords(Database& db, const ScanOptions& options, const ScanVisitor& visit) {
  if (!db.file) return ErrNoDatabaseOpen;
  std::vector<int> fields = options.fields;
  if (fields.empty()) {
    fields.resize(db.fields.size());
    std::iota(fields.begin(), fields.end(), 0);
  }
  for (int field : fields) {
    if (field < 0 || static_cast<size_t>(field) >= db.fields.size()) return ErrNoSuchField;
  }
  ScanLock lock(db);
  if (lock.Code() != Ok) return lock.Code();
  const int code = Scan(db, fields, options, visit);
  const int unlockCode = lock.Release();
  return code != Ok ? code : unlockCode;
}

}  // namespace database
