// Choosing the catalogue folder and making an empty catalogue in it.
#include "catalogue/catalogue_folder.h"

#include "catalogue/catalogue_fields.h"
#include "database/database.h"
#include "database/error_codes.h"
#include "platform/file.h"
#include "platform/profile.h"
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
  const int code = database::Create(folder + "/data.kdb", CatalogueFields(), password);
  if (code == database::Ok) WriteStartingCategories(folder);
  return code;
}

bool WriteStartingCategories(const std::string& folder) {
  const std::string file = folder + "/配置.ini";
  if (platform::FileExists(file)) return true;
  // Written as the category list writes its entries: the name padded with
  // seven blanks on either side, as section name and as 项目文本.
  for (const char* name : {"表情", "动物", "其他"}) {
    const std::string padded = std::string("       ") + name + "       ";
    if (!platform::WritePrivateProfileString(padded.c_str(), "项目文本", padded.c_str(), file)) return false;
  }
  return true;
}

}  // namespace catalogue
