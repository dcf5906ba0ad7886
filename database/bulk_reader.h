// Whole-database scans (dumps, the catalogue's first page and search lists,
// the picker): the records of an open database read in large sequential
// pieces under one lock, each field decoded as ReadField decodes it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/database.h"

namespace database {

// One record of a scan. The visitor gets the same object each time, its
// buffers reused; copy what must outlive the call.
struct ScannedRecord {
  int32_t position = 0;  // from 0
  int32_t id = 0;        // the record ID; negative marks a deleted record
  // The fields asked for, in the order asked, each as ReadField gives it.
  std::vector<std::vector<uint8_t>> values;
};

struct ScanOptions {
  std::vector<int> fields;  // field indexes from 0 (repeats allowed); empty: every field in table order
  int32_t first = 0;        // the position of the first record (below 0 counts as 0)
  int32_t limit = -1;       // at most this many records; negative: up to the last
};

// Returning false ends the scan early (the scan still returns Ok).
using ScanVisitor = std::function<bool(const ScannedRecord& record)>;

// Reads the record count, then the records from `first` on, in order, and
// gives each to `visit`. The database file is locked whole once for the scan
// (not for an exclusive open; another process's lock is waited for as the
// record count waits for the header byte, at least 2000 ms), so no other
// process changes a record halfway;
// the record count, the current record and the lock list are as before when
// the scan ends. The values and the failures are those of reading each
// record by the per-record path (ReadRecordId, then ReadField for each field
// asked for): ErrNoDatabaseOpen, ErrNoSuchField (an index outside the field
// table, before anything is read), the lock's code, ErrRecordCount,
// ErrReadRecord (an ID that the file does not hold whole), ErrSeek (a field
// at or past the end of the file), ErrReadField (a field cut by the end of the
// file, or a memo or byte-set field without an auxiliary file), a chain's
// code, ErrAllocation, or a file failure's code. A failure ends the scan; the
// records before the failing one have been visited.
int ScanRecords(Database& database, const ScanOptions& options, const ScanVisitor& visit);

}  // namespace database
