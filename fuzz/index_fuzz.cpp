// Opens an arbitrary index file against the field table of a small fixed
// database, reads every entry, searches, checks the tree and then inserts,
// moves and deletes a few entries. The whole input is the index file; its last
// key-length bytes also serve as one more search key. The floor of the page
// size is the test floor, so that small inputs can hold deep trees.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/index/index_file.h"
#include "database/index/index_limits.h"
#include "fuzz/fuzz_files.h"

namespace {

// The fixed database: thirty records over a text, an integer, a double, a logic,
// a long text and a short integer field.
constexpr int32_t RecordCount = 30;

struct Fixture {
  std::string folder;
  std::string indexPath;
  database::FieldTable fields;
  int32_t version = 0;
  std::vector<std::vector<uint8_t>> records;  // whole records as stored
};

template <typename T>
std::vector<uint8_t> Bytes(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Fills the database with records whose keys repeat and differ in case and blanks.
bool FillDatabase(database::Database& db) {
  // "\xD6\xD0\xCE\xC4" is a two-character Chinese text in GBK, for the pinyin orders.
  static const char* const names[] = {"alpha", "Beta", "be ta", "\xD6\xD0\xCE\xC4", "ALPHA"};
  for (int32_t i = 0; i < RecordCount; ++i) {
    if (database::AddRecord(db) != database::Ok) return false;
    const std::vector<uint8_t> values[] = {
        Text(names[i % 5]),
        Bytes<int32_t>((i * 7) % 4 - 1),
        Bytes<double>(i * 0.5 - 2.0),
        Bytes<uint8_t>(i % 3 == 0),
        Text("long tag text number " + std::to_string(i * 3 % 7)),
        Bytes<int16_t>(static_cast<int16_t>(100 - i)),
    };
    for (int field = 0; field < 6; ++field) {
      if (database::WriteField(db, field, values[field].data(), values[field].size()) != database::Ok) return false;
    }
  }
  return true;
}

Fixture MakeFixture() {
  Fixture fixture;
  std::random_device random;
  const auto folder =
      std::filesystem::temp_directory_path() / ("tavric-index-fuzz-" + std::to_string(random() % 1000000));
  std::filesystem::create_directories(folder);
  fixture.folder = folder.string();
  fixture.indexPath = (folder / "f.KNX").string();
  const std::string path = (folder / "base.kdb").string();
  std::filesystem::remove(path);
  const std::vector<database::NewField> fields = {
      {"name", database::FieldText, 8},   {"code", database::FieldInt, 0},   {"price", database::FieldDouble, 0},
      {"flag", database::FieldBool, 0},   {"tag", database::FieldText, 40}, {"small", database::FieldShort, 0},
  };
  if (database::Create(path, fields, "") != database::Ok) std::abort();
  database::OpenOptions options;
  options.name = path;
  if (database::Open(options) != database::Ok) std::abort();
  database::Database& db = *database::CurrentDatabase();
  if (!FillDatabase(db)) std::abort();
  fixture.fields = database::Fields(db);
  const database::HeaderValues header = database::Header(db);
  fixture.version = header.version;
  database::CloseAll();

  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  for (int32_t i = 0; i < RecordCount; ++i) {
    const size_t start = static_cast<size_t>(header.dataStart) + static_cast<size_t>(i * header.recordLength);
    if (start + header.recordLength > file.size()) std::abort();
    fixture.records.emplace_back(file.begin() + start, file.begin() + start + header.recordLength);
  }
  return fixture;
}

const Fixture& TheFixture() {
  static const Fixture fixture = MakeFixture();
  static const bool removeAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(TheFixture().folder, ignored);
    });
    return true;
  }();
  (void)removeAtExit;
  return fixture;
}

// Reads every entry (bounded), searches a few keys and checks the whole tree.
void ReadAndCheck(database::IndexFile& index, const std::vector<std::vector<uint8_t>>& keys,
                  const std::vector<uint8_t>& extraKey) {
  std::vector<database::IndexEntry> entries;
  database::IndexReadEntries(index, nullptr, 4096, &entries);
  for (const std::vector<uint8_t>& key : keys) database::IndexReadEntries(index, key.data(), 4, &entries);
  if (!extraKey.empty()) database::IndexReadEntries(index, extraKey.data(), 4, &entries);
  std::vector<std::string> problems;
  database::CheckIndexFile(index, nullptr, &problems);
  problems.clear();
  database::CheckIndexFile(index, &keys, &problems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fixture& fixture = TheFixture();
  fuzz::WriteFile(fixture.indexPath, data, size);
  std::unique_ptr<database::IndexFile> index;
  if (database::OpenIndexFileWithLimit(fixture.indexPath, platform::FileAccess::ReadWrite,
                                       platform::ShareMode::DenyNone, fixture.version, fixture.fields, 0,
                                       &index) != database::Ok) {
    return 0;
  }
  const size_t keyLength = static_cast<size_t>(database::IndexKeyLength(*index));
  std::vector<std::vector<uint8_t>> keys(fixture.records.size());
  for (size_t i = 0; i < keys.size(); ++i) database::IndexBuildKey(*index, fixture.records[i].data(), &keys[i]);
  std::vector<uint8_t> extraKey;
  if (size >= keyLength) extraKey.assign(data + size - keyLength, data + size);

  ReadAndCheck(*index, keys, extraKey);

  // Entries for records past the end, a move and deletes (one of an entry that is not there).
  for (int32_t i = 0; i < 6; ++i) {
    database::IndexInsertEntry(*index, RecordCount + i, keys[static_cast<size_t>(i) % keys.size()].data());
  }
  database::IndexMoveEntry(*index, 1, keys[1].data(), keys[4].data());
  if (!extraKey.empty()) database::IndexMoveEntry(*index, RecordCount, keys[0].data(), extraKey.data());
  database::IndexDeleteEntry(*index, 2, keys[2].data());
  database::IndexDeleteEntry(*index, RecordCount + 1, keys[1].data());
  database::IndexDeleteEntry(*index, RecordCount + 50, keys[3].data());
  for (int32_t i = 0; i < RecordCount; ++i) {
    database::IndexDeleteEntry(*index, i, keys[static_cast<size_t>(i)].data());
  }

  ReadAndCheck(*index, keys, extraKey);
  return 0;
}
