// Builders of catalogue folders for the tests and benchmarks: data.kdb with its
// records, and a picture folder of small pictures, each of one solid colour.
//
// Header only, not part of the library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_fields.h"
#include "catalogue/catalogue_password.h"
#include "database/database.h"
#include "pictures/picture_test_support.h"
#include "platform/gbk.h"

namespace catalogue::testing {

struct Record {
  std::string fileName;     // GBK
  std::string description;  // GBK
  std::string category = "0";
};

// Writes data.kdb into `directory` (UTF-8, native) with the records in order;
// field 1 of record n holds n. False when the database could not be written.
inline bool WriteCatalogueDatabase(const std::string& directory, const std::vector<Record>& records,
                                   const std::string& password = CataloguePassword()) {
  std::string path = platform::Utf8ToGbk(directory) + "/data.kdb";
  if (database::Create(path, CatalogueFields(), password) != database::Ok) return false;
  database::OpenOptions options;
  options.name = path;
  options.password = password;
  if (database::Open(options) != database::Ok) return false;
  database::Database* db = database::CurrentDatabase();
  bool ok = true;
  for (size_t k = 0; k < records.size() && ok; ++k) {
    std::string number = std::to_string(k + 1);
    const std::string* texts[] = {&number, &records[k].fileName, &records[k].category, &records[k].description};
    ok = database::AddRecord(*db) == database::Ok;
    for (int f = 0; f < 4 && ok; ++f) {
      ok = database::WriteField(*db, f, reinterpret_cast<const uint8_t*>(texts[f]->c_str()), texts[f]->size() + 1) ==
           database::Ok;
    }
    uint8_t common = 0;
    ok = ok && database::WriteField(*db, 4, &common, 1) == database::Ok;
  }
  database::Close(db);
  return ok;
}

// The colour of picture n: different for every n below 2^24.
inline uint32_t PictureColour(int n) { return (static_cast<uint32_t>(n) * 0x9E3779u) & 0xFFFFFF; }

// A small 24-bit BMP of one colour.
inline pictures::testing::Bytes SolidBmp(uint32_t colour, int width = 8, int height = 6) {
  return pictures::testing::BuildBmp(width, height, 24, std::vector<uint32_t>(size_t(width) * height, colour));
}

inline void WriteFile(const std::filesystem::path& path, const pictures::testing::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A catalogue of `count` records in `directory`: picture n is data/n.bmp of
// PictureColour(n), described as `describe(n)`; 001.jpg (when `firstPicture`)
// is a picture of its own colour 0xFFFFFF. Returns the records.
template <typename Describe>
std::vector<Record> MakeCatalogue(const std::string& directory, int count, Describe describe,
                                  bool firstPicture = true) {
  std::filesystem::path data = std::filesystem::path(directory) / "data";
  std::filesystem::create_directories(data);
  std::vector<Record> records;
  for (int n = 1; n <= count; ++n) {
    Record record;
    record.fileName = std::to_string(n) + ".bmp";
    record.description = describe(n);
    WriteFile(data / record.fileName, SolidBmp(PictureColour(n)));
    records.push_back(record);
  }
  if (firstPicture) WriteFile(data / "001.jpg", SolidBmp(0xFFFFFF));
  WriteCatalogueDatabase(directory, records);
  return records;
}

}  // namespace catalogue::testing
