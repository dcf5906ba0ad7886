// Choosing the catalogue folder and making an empty catalogue in it.
#include "catalogue/catalogue_folder.h"

#include "catalogue/catalogue_fields.h"
#include "database/database.h"
#include "database/error_codes.h"
#include "platform/file.h"
#include "platform/user_folders.h"

namespace catalogue {

bool HoldsCatalogue(const std::string& folder) {
  return platform::FileExists(folder + "/data.kdb") && !platform::IsDirectory(folder + "/data.kdb");
}

CatalogueFolder ChooseCatalogueFolder(const std::string& given, const std::string& programFolder,
                                      const std::string& userDataHome) {
  if (!given.empty()) return {given, FolderSource::Given};
  if (HoldsCatalogue(programFolder) || userDataHome.empty()) return {programFolder, FolderSource::ProgramFolder};
  return {userDataHome + "/tavric", FolderSource::UserData};
}

int CreateEmptyCatalogue(const std::string& folder, const std::string& password) {
  if (!platform::CreateDirectoryPath(folder + "/data")) return database::ErrBadPath;
  if (HoldsCatalogue(folder)) return database::Ok;
  return database::Create(folder + "/data.kdb", CatalogueFields(), password);
}

}  // namespace catalogue
