// Index files of a database: (record, key) entries kept in key order in a
// balanced tree of fixed-size pages, opened with the database and kept current
// by its add-record and write-field operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/field.h"
#include "platform/file.h"

namespace database {

struct IndexState;  // defined in index_file.cpp

// One open index file. Closing (releasing its locks) happens in the destructor.
class IndexFile {
 public:
  explicit IndexFile(std::unique_ptr<IndexState> state);
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  IndexState& State() const { return *state_; }

 private:
  std::unique_ptr<IndexState> state_;
};

// Opens an index file with no password: locks it whole, checks the header (magic, version against
// dbVersion, sizes, page count vs file length) and its key fields against `fields`, unlocks;
// returns Ok or ErrOpenIndex, ErrNotIndexFile, ErrIndexVersion, ErrIndexSize, ErrKeyFieldMissing,
// ErrKeyFieldType, ErrKeyFieldSize (a failed lock gives the lock's code).
int OpenIndexFile(const std::string& fullPath, platform::FileAccess access, platform::ShareMode share,
                  int32_t dbVersion, const FieldTable& fields, std::unique_ptr<IndexFile>* out);
const std::string& IndexFullPath(const IndexFile&);
bool IndexUsesField(const IndexFile&, int fieldIndex);  // fieldIndex from 0 in the field table
int IndexKeyLength(const IndexFile&);
// Builds the key from a whole record's bytes (key fields' stored bytes in header order).
void IndexBuildKey(const IndexFile&, const uint8_t* record, std::vector<uint8_t>* key);
// Hooks of the database engine. Keys are IndexKeyLength bytes as stored in the
// record; they are normalised here. Each call is one operation under the
// whole-file lock of the index file.
int IndexInsertEntry(IndexFile&, int32_t recordPosition, const uint8_t* key);  // key of IndexKeyLength bytes
int IndexMoveEntry(IndexFile&, int32_t recordPosition, const uint8_t* oldKey, const uint8_t* newKey);
// Removes the entry of (key, record); ErrIndexEntryMissing when there is none.
int IndexDeleteEntry(IndexFile&, int32_t recordPosition, const uint8_t* key);

// One entry as stored: the record position and the normalised key.
struct IndexEntry {
  int32_t record = 0;
  std::vector<uint8_t> key;
};
// Searches `key` (normalised here; null means from the first entry) and steps
// forward collecting up to `maxCount` entries. Returns Ok, or ErrLastIndexEntry when stepping
// went past the last entry before `maxCount` were found (the entries found
// are still given), or a failure code.
int IndexReadEntries(IndexFile&, const uint8_t* key, size_t maxCount, std::vector<IndexEntry>* out);

// Header values of an open index file.
struct IndexGeometry {
  int32_t textOrder = 0;
  int32_t textKeyFlags = 0;
  int32_t pageSize = 0;
  int32_t keyLength = 0;
  int32_t maxEntries = 0;  // M = (S - 8) / (K + 4)
  int32_t halfEntries = 0;  // H = M / 2
  std::vector<int> keyFields;  // positions in the field table, from 0
  std::vector<int32_t> keyTypes;  // 1 to 9, or -width for text
};
const IndexGeometry& IndexGetGeometry(const IndexFile&);
// The normalised form of a key built from a record (text order and flags applied).
void IndexNormaliseKey(const IndexFile&, const uint8_t* key, std::vector<uint8_t>* out);

// Creation options for a new index file.
struct IndexCreateOptions {
  int32_t pageSize = 1024;  // at least 512
  int32_t textOrder = 0;  // 0 byte order, 1 pinyin order, 2 reverse pinyin order
  int32_t textKeyFlags = 0;  // bit 0 ignore the case of Latin letters, bit 1 ignore blanks
};
// Gives the whole record at `position` (Ok or a code). Used to fill a new index.
using IndexRecordReader = std::function<int(int32_t position, std::vector<uint8_t>* record)>;
// Writes a new index file at `path` (never over an existing file) over the key fields `keyFields`
// (positions in `fields`, in key order), then inserts an entry for each of the `recordCount`
// records that `readRecord` gives. Returns Ok, ErrTooManyKeyFields (more than 8 key fields or
// none), ErrFieldNotFound (no such field), ErrKeyFieldKind (memo or byte-set field), ErrKeyTooLong
// (key longer than 80 bytes), ErrCreateIndex (a field given twice, a page size below 512, a text
// order or flags out of range, or the file exists or cannot be written), or the code of a failed
// insert or read, after which the new file is deleted again.
int CreateIndexFile(const std::string& path, int32_t dbVersion, const FieldTable& fields,
                    const std::vector<int>& keyFields, const IndexCreateOptions& options, int32_t recordCount,
                    const IndexRecordReader& readRecord);

// Checks the whole tree of an index file under its whole-file lock: page kinds,
// counts within M, key order with ties by record position, separators equal to
// the largest key of their subtree, every leaf at the same depth, the free list
// and the page count; with `recordKeys` (the key each record gives, indexed by
// record position, as built by IndexBuildKey) also that the entries are exactly
// one per record with that key. Problems are appended to `problems`, one line
// each. Returns Ok when the file is sound, ErrNotIndexFile when problems were found, or the
// code of a failed read or lock.
int CheckIndexFile(IndexFile&, const std::vector<std::vector<uint8_t>>* recordKeys,
                   std::vector<std::string>* problems);

// ---- Index files of an open database ----
struct Database;
// The path of index file `name` of a database as its open resolves it: "KNX"
// as the default extension, the database file's folder for a name without
// folder.
std::string IndexPathFor(const Database&, const std::string& name);
// Writes a new index file for an open database over the key fields (positions
// in its field table) and inserts an entry for each record, read under the
// database's whole-file lock. Returns Ok or a code of CreateIndexFile or of
// reading the records (ErrReadRecord for a short record).
int CreateIndex(Database&, const std::string& name, const std::vector<int>& keyFields,
                const IndexCreateOptions& options);
// Checks every index file opened with the database against its records (the
// whole database file locked while the records are read). Problems are
// appended to `problems` with the index's base name in front. Returns Ok, ErrNotIndexFile
// when problems were found, or the code of a failed read or lock.
int CheckIndexes(Database&, std::vector<std::string>* problems);

}  // namespace database
