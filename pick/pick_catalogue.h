// The picker's view of the catalogue: every record's picture file, description
// and common mark, read from data.kdb opened read-only and shared, so the main
// program, kdb and the import script keep working beside the picker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pick {

struct PickRecord {
  int32_t position = 0;     // the record's position in data.kdb, from 0
  std::string fileName;     // GBK, a name in the catalogue's data/ folder
  std::string description;  // GBK
  bool common = false;
};

struct CatalogueLoad {
  std::vector<PickRecord> records;  // records with a file name, in database order
  int code = 0;                     // the database engine's code: 0, or why data.kdb could not be read
  std::string error;                // UTF-8, naming data.kdb, when code is not 0
};

// Reads every record of `folder`/data.kdb (GBK folder, GBK password) and closes
// the database again, so no lock of the picker outlives the call.
CatalogueLoad LoadCatalogue(const std::string& folder, const std::string& password);

// The path (native, as the file system stores it) of a record's picture file.
std::string PictureFilePath(const std::string& folder, const std::string& fileName);

}  // namespace pick
