// Reading the catalogue records for the picker.
#include "pick/pick_catalogue.h"

#include "catalogue/catalogue_fields.h"
#include "database/database.h"
#include "database/error_codes.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace pick {
namespace {

// Field indexes of the catalogue's record layout (catalogue_fields.h), from 0.
constexpr int kFileNameField = 1;
constexpr int kDescriptionField = 3;
constexpr int kCommonField = 4;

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
  int32_t count = 0;
  int code = database::RecordCount(*db, &count);
  load.records.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  std::vector<uint8_t> value;
  for (int32_t position = 0; code == database::Ok && position < count; ++position) {
    if ((code = database::GoTo(*db, position)) != database::Ok) break;
    PickRecord record;
    record.position = position;
    if ((code = database::ReadField(*db, kFileNameField, &value)) != database::Ok) break;
    record.fileName = Text(value);
    if ((code = database::ReadField(*db, kDescriptionField, &value)) != database::Ok) break;
    record.description = Text(value);
    if ((code = database::ReadField(*db, kCommonField, &value)) != database::Ok) break;
    record.common = !value.empty() && value[0] != 0;
    if (!record.fileName.empty()) load.records.push_back(std::move(record));
  }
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
