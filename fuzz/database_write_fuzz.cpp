// Opens arbitrary database and auxiliary files for reading and writing, writes
// every field of the first records and of appended ones, and checks the files.
// Input: one flag byte (bit 0 the password "fuzz", bits 1-2 the number of
// records to append), the database file's length as two bytes (little-endian),
// the database file, then the auxiliary file; the bytes written into the
// fields are taken from the input in turn. A field written without an error
// must read back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/checker.h"
#include "database/database.h"
#include "platform/gbk.h"
#include "fuzz/fuzz_files.h"

namespace {

const std::string& Folder() {
  static const std::string folder = fuzz::ScratchFolder("tavric-database-write-fuzz");
  return folder;
}

// Value bytes from the input, taken in turn (over and over); lengths up to
// about 1.5 blocks of the auxiliary file, so that chains grow and shrink.
class Values {
 public:
  Values(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::vector<uint8_t> Next() {
    if (size_ == 0) return {};
    const size_t length = (data_[at_ % size_] * 7u + turn_++ * 131u) % 800;
    std::vector<uint8_t> bytes(length);
    for (uint8_t& b : bytes) b = data_[at_++ % size_];
    return bytes;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  unsigned turn_ = 0;
};

// What reading the field gives after `bytes` were written to it.
std::vector<uint8_t> Expected(const database::FieldDefinition& field, const std::vector<uint8_t>& bytes) {
  using namespace database;
  std::vector<uint8_t> stored = bytes;
  switch (field.type) {
    case FieldBool:
      return {static_cast<uint8_t>(std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }))};
    case FieldBytes:
      return stored;
    case FieldMemo:
      stored.erase(std::find(stored.begin(), stored.end(), uint8_t{0}), stored.end());
      return stored;
    case FieldText: {
      // The text up to its NUL; one longer than the field is cut before the
      // two-byte character that would not fit whole.
      stored.erase(std::find(stored.begin(), stored.end(), uint8_t{0}), stored.end());
      const size_t width = static_cast<size_t>(field.StorageWidth());
      if (stored.size() <= width) return stored;
      size_t fits = 0;
      while (fits < width) {
        const size_t step = platform::IsGbkLeadByte(stored[fits]) && fits + 1 < stored.size() ? 2 : 1;
        if (fits + step > width) break;
        fits += step;
      }
      stored.resize(fits);
      return stored;
    }
    default:
      stored.resize(static_cast<size_t>(field.StorageWidth()), 0);
      return stored;
  }
}

void WriteEveryField(database::Database& db, Values& values) {
  const database::FieldTable& fields = database::Fields(db);
  std::vector<uint8_t> read;
  for (size_t field = 0; field < std::min<size_t>(fields.size(), 16); ++field) {
    const database::FieldDefinition& definition = fields[field];
    if (definition.type == database::FieldDateTime || definition.StorageWidth() > 4096) continue;
    const std::vector<uint8_t> bytes = values.Next();
    if (database::WriteField(db, static_cast<int>(field), bytes.data(), bytes.size()) != database::Ok) continue;
    if (database::ReadField(db, static_cast<int>(field), &read) != database::Ok ||
        read != Expected(definition, bytes)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const size_t databaseSize = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const std::string file = Folder() + "/f.kdb";
  fuzz::WriteFile(file, data + 3, databaseSize);
  fuzz::WriteFile(Folder() + "/f.kdt", data + 3 + databaseSize, size - 3 - databaseSize);

  database::OpenOptions options;
  options.name = file;
  options.password = flags & 1 ? "fuzz" : "";
  if (database::Open(options) == database::Ok) {
    database::Database& db = *database::CurrentDatabase();
    Values values(data, size);
    int32_t count = 0;
    database::RecordCount(db, &count);
    for (int32_t record = 0; record < std::min(count, 4); ++record) {
      if (database::GoTo(db, record) != database::Ok) break;
      WriteEveryField(db, values);
    }
    for (int appended = 0; appended < (flags >> 1 & 3); ++appended) {
      if (database::AddRecord(db) != database::Ok) break;
      WriteEveryField(db, values);
    }
    std::vector<std::string> problems;
    database::CheckDatabase(db, &problems);
  }
  database::CloseAll();
  return 0;
}
