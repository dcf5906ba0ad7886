// The process's list of open databases and the current database.
#include <algorithm>

#include "database/database_state.h"
#include "database/names.h"

namespace database {
namespace {

// Opened databases in opening order, and the current one's index (-1: none).
// Touched only on the user-interface thread, like everything of the engine.
struct Manager {
  // Each Database is owned here, and its destructor releases its locks. Erasing or clearing an
  // entry therefore closes that database.
  std::vector<std::unique_ptr<Database>> databases;
  int current = -1;

  // Runs at static destruction, so databases still open at exit are closed.
  ~Manager() { CloseAllDatabases(); }
  void CloseAllDatabases() {
    current = -1;
    databases.clear();
  }
};

// Built on first use, which gives one Manager for the whole process.
Manager& TheManager() {
  static Manager manager;
  return manager;
}

}  // namespace

std::string DatabasePath(const std::string& name) {
  return platform::FullPath(WithDefaultExtension(name, "KDB"));
}

std::string AuxiliaryPath(const std::string& databasePath) { return WithExtension(databasePath, "KDT"); }

// An empty name is refused before any path is built. A full path equal to an open one, by
// NamesEqual, is refused before any file is touched. On success the new database becomes current
// at the last index.
int Open(const OpenOptions& options) {
  if (options.name.empty()) return ErrFileNotFound;
  const std::string fullPath = DatabasePath(options.name);
  if (fullPath.empty()) return ErrBadPath;
  Manager& manager = TheManager();
  for (const auto& open : manager.databases) {
    if (NamesEqual(open->fullPath, fullPath)) return ErrDatabaseAlreadyOpen;
  }
  std::unique_ptr<Database> database;
  if (int code = OpenDatabaseFiles(options, fullPath, &database); code != Ok) return code;
  manager.databases.push_back(std::move(database));
  manager.current = static_cast<int>(manager.databases.size()) - 1;
  return Ok;
}

Database* CurrentDatabase() {
  Manager& manager = TheManager();
  return manager.current >= 0 ? manager.databases[static_cast<size_t>(manager.current)].get() : nullptr;
}

// Three passes run in order: alias, then base name, then full path. Each pass searches newest
// first, so of two open databases with the same base name, the later one is found. An empty alias
// never matches.
Database* FindDatabase(const std::string& name) {
  const auto& databases = TheManager().databases;
  const auto find = [&](auto matches) -> Database* {
    for (auto it = databases.rbegin(); it != databases.rend(); ++it) {
      if (matches(**it)) return it->get();
    }
    return nullptr;
  };
  if (Database* db = find([&](const Database& d) { return !d.alias.empty() && NamesEqual(d.alias, name); })) return db;
  if (Database* db = find([&](const Database& d) { return NamesEqual(d.baseName, name); })) return db;
  return find([&](const Database& d) { return NamesEqual(d.fullPath, name); });
}

// A pointer not in the list is ignored. Example: with [A,B,C] and current 2 (C), closing A makes
// current 1, still C. Closing C instead makes current 1 (B). Closing the only database leaves -1.
void Close(Database* database) {
  Manager& manager = TheManager();
  auto found = std::find_if(manager.databases.begin(), manager.databases.end(),
                            [&](const auto& open) { return open.get() == database; });
  if (found == manager.databases.end()) return;
  const int index = static_cast<int>(found - manager.databases.begin());
  manager.databases.erase(found);
  // The current database stays current; closing it leaves the last one opened.
  if (manager.current == index) {
    manager.current = static_cast<int>(manager.databases.size()) - 1;
  } else if (manager.current > index) {
    --manager.current;
  }
}

void CloseAll() { TheManager().CloseAllDatabases(); }

}  // namespace database
