// Where the catalogue lives: the folder that becomes the program directory,
// with the database data.kdb, the picture folder data/ and 配置.ini.
#pragma once

#include <string>

namespace catalogue {

enum class FolderSource {
  Given,          // the folder named on the command line
  ProgramFolder,  // the program file's own folder, which holds data.kdb
  UserData,       // the user's data folder: $XDG_DATA_HOME/tavric
};

struct CatalogueFolder {
  std::string path;  // GBK, "/" separators, no trailing separator
  FolderSource source = FolderSource::Given;
};

// Chooses the catalogue folder, in this order: `given` when it is not empty;
// `programFolder` when it holds data.kdb (a catalogue carried with the
// program); otherwise `userDataHome` + "/tavric" (or the program folder when
// the user has no data folder). All paths GBK.
CatalogueFolder ChooseCatalogueFolder(const std::string& given, const std::string& programFolder,
                                      const std::string& userDataHome);

// True when `folder` holds a catalogue database data.kdb.
bool HoldsCatalogue(const std::string& folder);

// Makes an empty catalogue in `folder` (made with its parents when missing):
// data.kdb with the catalogue's fields and `password`, the picture folder
// data/ and, for a new data.kdb, the starting categories (WriteStartingCategories).
// An existing data.kdb is kept. Returns the database engine's code;
// ErrBadPath when a folder cannot be made.
int CreateEmptyCatalogue(const std::string& folder, const std::string& password);

// The categories a new catalogue starts with, so that its first picture can be
// given one: 表情, 动物 and 其他 (values 1 to 3) in `folder`'s 配置.ini, written
// only when there is no 配置.ini yet. False when it cannot be written.
bool WriteStartingCategories(const std::string& folder);

}  // namespace catalogue
