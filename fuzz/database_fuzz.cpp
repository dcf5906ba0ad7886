// Opens arbitrary database and auxiliary files and reads everything in them,
// record by record and with the bulk reader, which must give the same records,
// values and failure.
// Input: one flag byte (bit 0 read-only, bit 1 the password "fuzz"), the
// database file's length as two bytes (little-endian), the database file,
// then the auxiliary file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/bulk_reader.h"
#include "database/checker.h"
#include "database/database.h"
#include "platform/little_endian.h"
#include "fuzz/fuzz_files.h"

namespace {

const std::string& Folder() {
  static const std::string folder = fuzz::ScratchFolder("tavric-database-fuzz");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const size_t databaseSize = std::min<size_t>(platform::ReadU16(data + 1), size - 3);
  const std::string file = Folder() + "/f.kdb";
  fuzz::WriteFile(file, data + 3, databaseSize);
  fuzz::WriteFile(Folder() + "/f.kdt", data + 3 + databaseSize, size - 3 - databaseSize);

  database::OpenOptions options;
  options.name = file;
  options.readOnly = flags & 1;
  options.password = flags & 2 ? "fuzz" : "";
  if (database::Open(options) == database::Ok) {
    database::Database& db = *database::CurrentDatabase();
    constexpr int32_t MaxRecords = 64;
    const int fieldCount = static_cast<int>(std::min<size_t>(database::Fields(db).size(), 64));
    // Record by record, up to the first failure.
    std::vector<database::ScannedRecord> single;
    int singleCode = database::Ok;
    int32_t count = 0;
    singleCode = database::RecordCount(db, &count);
    for (int32_t record = 0; singleCode == database::Ok && record < std::min(count, MaxRecords); ++record) {
      database::ScannedRecord read;
      read.position = record;
      read.values.resize(static_cast<size_t>(fieldCount));
      singleCode = database::GoTo(db, record);
      if (singleCode == database::Ok) singleCode = database::ReadRecordId(db, &read.id);
      for (int field = 0; singleCode == database::Ok && field < fieldCount; ++field) {
        singleCode = database::ReadField(db, field, &read.values[static_cast<size_t>(field)]);
      }
      if (singleCode == database::Ok) single.push_back(read);
    }
    // The bulk reader over the same records and fields.
    database::ScanOptions scan;
    for (int field = 0; field < fieldCount; ++field) scan.fields.push_back(field);
    scan.limit = MaxRecords;
    size_t at = 0;
    const int bulkCode = database::ScanRecords(db, scan, [&](const database::ScannedRecord& read) {
      if (at >= single.size() || read.position != single[at].position || read.id != single[at].id ||
          read.values != single[at].values) {
        std::abort();
      }
      ++at;
      return true;
    });
    if (bulkCode != singleCode || at != single.size()) std::abort();
    std::vector<std::string> problems;
    database::CheckDatabase(db, &problems);
  }
  database::CloseAll();
  return 0;
}
