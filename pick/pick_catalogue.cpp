// Reading the catalogue records for the picker.
#include "pick/pick_catalogue.h"

#include "database/bulk_reader.h"
#include "database/database.h"
#include "database/error_codes.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace pick {
namespace {

// Field indexes of the catalogue's record layout (catalogue_fields.h), from 0.
constexpr int FileNameField = 1;
constexpr int DescriptionField = 3;
constexpr int CommonField = 4;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Failure(const std::string& path, int code) {
  return "cannot read the catalogue " + platform::GbkToUtf8(path) + ": " +
         platform::GbkToUtf8(database::MessageOfCode(code)) + " (" + std::to_string(code) + ")";
}

}  // namespace

CatalogueLoad LoadCatalogue(const std::string& folder, const std::string& password) {
  CatalogueLoad load;
  const std::string path = folder + "/data.kdb";
  database::OpenOptions options;
  options.name = path;
  options.readOnly = true;
  options.share = platform::ShareMode::DenyNone;
  options.password = password;
  if (int code = database::Open(options); code != database::Ok) {
    load.code = code;
    load.error = Failure(path, code);
    return load;
  }
  database::Database* db = database::CurrentDatabase();
  // One scan under one lock of the file reads the whole catalogue in large
  // pieces. A record that another program is still filling in (appended, its
  // fields written one by one) is skipped while it has no file name; the
  // write that completes it brings the next reload.
  database::ScanOptions scan;
  scan.fields = {FileNameField, DescriptionField, CommonField};
  const int code = database::ScanRecords(*db, scan, [&load](const database::ScannedRecord& scanned) {
    if (scanned.id < 0 || scanned.values[0].empty()) return true;  // deleted, or no picture
    PickRecord record;
    record.position = scanned.position;
    record.fileName = Text(scanned.values[0]);
    record.description = Text(scanned.values[1]);
    record.common = !scanned.values[2].empty() && scanned.values[2][0] != 0;
    load.records.push_back(std::move(record));
    return true;
  });
  database::Close(db);
  if (code != database::Ok) {
    load.code = code;
    load.error = Failure(path, code);
  }
  return load;
}

std::string PictureFilePath(const std::string& folder, const std::string& fileName) {
  return platform::ExistingNativePath(folder + "/data/" + fileName);
}

}  // namespace pick
