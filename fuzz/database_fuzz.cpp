// Opens arbitrary database and auxiliary files and reads everything in them.
// Input: one flag byte (bit 0 read-only, bit 1 the password "fuzz"), the
// database file's length as two bytes (little-endian), the database file,
// then the auxiliary file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    int32_t count = 0;
    database::RecordCount(db, &count);
    std::vector<uint8_t> value;
    for (int32_t record = 0; record < std::min(count, 64); ++record) {
      database::GoTo(db, record);
      int32_t id = 0;
      database::ReadRecordId(db, &id);
      for (size_t field = 0; field < std::min<size_t>(database::Fields(db).size(), 64); ++field) {
        database::ReadField(db, static_cast<int>(field), &value);
      }
    }
    std::vector<std::string> problems;
    database::CheckDatabase(db, &problems);
  }
  database::CloseAll();
  return 0;
}
