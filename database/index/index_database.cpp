// Creating and checking the index files of an open database.
#include <algorithm>

#include "database/database_state.h"
#include "database/error_codes.h"
#include "database/index/index_file.h"
#include "database/names.h"

namespace database {

namespace {

// Holds the whole database file for the lifetime of the object.
class WholeDatabaseLock {
 public:
  // The lock is taken in the constructor; its result is kept for `Code()`.
  explicit WholeDatabaseLock(Database& db)
      : db_(db), code_(db.locks.Lock(db.file->Raw(), database_format::WholeFile)) {}
  ~WholeDatabaseLock() {
    // Unlocks only when the lock was obtained.
    if (code_ == Ok) db_.locks.Unlock(db_.file->Raw(), database_format::WholeFile);
  }
  WholeDatabaseLock(const WholeDatabaseLock&) = delete;
  WholeDatabaseLock& operator=(const WholeDatabaseLock&) = delete;
  int Code() const { return code_; }

 private:
  Database& db_;
  int code_;
};

int ReadWholeRecord(Database& db, int32_t position, std::vector<uint8_t>* record) {
  // Sized to the record length; a short read counts as ErrReadRecord.
  record->assign(static_cast<size_t>(db.recordLength), 0);
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!db.file->ReadAt(static_cast<uint64_t>(db.RecordPosition(position)), record->data(), record->size(), &done,
                       &failure) ||
      done != record->size()) {
    return ErrReadRecord;
  }
  return Ok;
}

}  // namespace

std::string IndexPathFor(const Database& db, const std::string& name) {
  // A name without a folder gets the default KNX extension and is placed in the database's folder.
  std::string path = WithDefaultExtension(name, "KNX");
  if (LastSeparator(path) == std::string::npos) path = FolderOf(db.fullPath) + path;
  return platform::FullPath(path);
}

int CreateIndex(Database& db, const std::string& name, const std::vector<int>& keyFields,
                const IndexCreateOptions& options) {
  if (!db.file) return ErrNoDatabaseOpen;
  const std::string path = IndexPathFor(db, name);
  if (path.empty()) return ErrCreateIndex;
  // Holding the whole file keeps the record count and the records steady while the index is
  // filled.
  WholeDatabaseLock lock(db);
  if (lock.Code() != Ok) return lock.Code();
  int32_t count = 0;
  if (int code = RecordCount(db, &count); code != Ok) return code;
  return CreateIndexFile(path, db.version, db.fields, keyFields, options, count,
                         [&db](int32_t position, std::vector<uint8_t>* record) {
                           return ReadWholeRecord(db, position, record);
                         });
}

// For each open index, builds the key of every record, checks the file against those keys, and
// prefixes each problem with the index name.
int CheckIndexes(Database& db, std::vector<std::string>* problems) {
  if (!db.file) return ErrNoDatabaseOpen;
  WholeDatabaseLock lock(db);
  if (lock.Code() != Ok) return lock.Code();
  int32_t count = 0;
  if (int code = RecordCount(db, &count); code != Ok) return code;
  int result = Ok;
  for (size_t i = 0; i < db.indexes.size(); ++i) {
    IndexFile& index = *db.indexes[i];
    // Keys are rebuilt for each index, since each index has its own key fields.
    std::vector<std::vector<uint8_t>> keys(static_cast<size_t>(count));
    std::vector<uint8_t> record;
    for (int32_t position = 0; position < count; ++position) {
      // A record read failure ends the whole check, and the remaining indexes are not checked.
      if (int code = ReadWholeRecord(db, position, &record); code != Ok) return code;
      IndexBuildKey(index, record.data(), &keys[position]);
    }
    std::vector<std::string> found;
    const int code = CheckIndexFile(index, &keys, &found);
    for (const std::string& line : found) problems->push_back(db.indexNames[i] + ": " + line);
    // The first other error is kept, and it also replaces an earlier ErrNotIndexFile. For example,
    // damage in index 0 followed by a read failure in index 1 returns the read failure's code.
    if (code != Ok && (result == Ok || result == ErrNotIndexFile)) result = code;
  }
  return result;
}

}  // namespace database
