// The category file 配置.ini as a list: read whole, checked that it can be
// written back unchanged, and changed one category at a time by a
// read-modify-write under the lock that all its writers take, so that
// programs sharing one catalogue never undo each other's categories.
#pragma once

#include <string>
#include <vector>

#include "platform/profile.h"

namespace catalogue {

struct CategoryFileList {
  platform::ProfileState state = platform::ProfileState::Missing;
  // The category names (trimmed, GBK) in file order: category v is names[v - 1].
  std::vector<std::string> names;
  // Why writing the list back would change what a category value means (two
  // sections read as one name, a section without its name key, a name cut by
  // the reader's limits), or "" when it can be written back.
  std::string unwritable;
};

// The list of a file's content, read as the category reader reads it: every
// section is a category, named by the 项目文本 key of the first section of that
// name (so two sections that differ only in the letter case of their names read
// as one name). An Unreadable state gives no names.
CategoryFileList ParseCategoryFile(platform::ProfileState state, const std::string& content);
CategoryFileList ReadCategoryFile(const std::string& file);

// The file's text for a list of names: per name "[" padded "]" and
// "项目文本=" padded, lines ending in CR LF.
std::string CategoryFileText(const std::vector<std::string>& names);

enum class CategoryChange {
  Done,
  Unreadable,   // the file exists but cannot be read: it is left alone
  Unwritable,   // the file cannot be written back without changing a value
  NameTaken,    // another category has that name (perhaps just added elsewhere)
  Changed,      // the category to rename is no longer what this program shows
  WriteFailed,  // the file could not be written; it is as it was
};

// Adds a category at the end of the file as it is now. *now receives the
// file's list afterwards (also when nothing was changed).
CategoryChange AddCategoryToFile(const std::string& file, const std::string& name, CategoryFileList* now);
// Renames category `value` (from 1), which this program shows as `oldName`.
CategoryChange RenameCategoryInFile(const std::string& file, int value, const std::string& oldName,
                                    const std::string& newName, CategoryFileList* now);

}  // namespace catalogue
