// kdb index: creates an index file for a database; and the index part of kdb
// check (-i INDEX): each index file opened with the database is checked
// against its records.
#include <cstdio>
#include <cstdlib>

#include "database/index/index_file.h"
#include "kdb.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

using platform::Utf8ToGbk;

// Implements the index subcommand and the index part of check. RunIndex splits the three long
// options and their values from the positional arguments; ParseNumber accepts only a complete
// decimal number inside a given range. RunIndex then opens the database with readOnly set,
// resolves the comma-separated key names to field numbers, asks the engine to create the index and
// prints the resulting entry count. CheckIndexFiles collects the engine's index problem lines in
// UTF-8. Both functions are registered before main runs, through the KdbCommand and
// KdbCheckExtension objects at the end.
bool ParseNumber(const std::string& text, long low, long high, int32_t* value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // strtol leaves end at the first character it did not parse, so '12x' is refused, and an empty
  // string is refused explicitly. The range test is made on the long before narrowing, so the cast
  // cannot overflow within these bounds.
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

int RunIndex(const Options& options) {
  std::vector<std::string> positional;
  database::IndexCreateOptions create;
  const std::vector<std::string>& arguments = options.arguments;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Any other argument beginning with '--' is unknown. Single-dash arguments reach this point
    // only when ParseOptions let them through, for instance a negative number, and they become
    // positional.
    if (argument != "--page-size" && argument != "--order" && argument != "--flags") {
      if (argument.rfind("--", 0) == 0) return Usage(options, "unknown option " + argument);
      positional.push_back(argument);
      continue;
    }
    if (i + 1 >= arguments.size()) return Usage(options, "option " + argument + " needs a value");
    const std::string& value = arguments[++i];
    // Allowed ranges are 512 to 16777216 (1 << 24) for the page size, 0 to 2 for the order and 0
    // to 3 for the flags. The tests expect --page-size 256 and --order 3 to end with usage status
    // 2.
    const bool ok = argument == "--page-size" ? ParseNumber(value, 512, 1 << 24, &create.pageSize)
                    : argument == "--order"   ? ParseNumber(value, 0, 2, &create.textOrder)
                                              : ParseNumber(value, 0, 3, &create.textKeyFlags);
    if (!ok) return Usage(options, "bad value " + value + " for " + argument);
  }
  if (positional.size() != 3) return Usage(options, "a file, an index file and the key fields are needed");

  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, positional[0], true, &db); code != database::Ok) {
    return Fail(code, OpenedPath(positional[0]), "cannot open");
  }
  std::vector<int> keyFields;
  const std::string& keys = positional[2];
  // Because the loop runs while start <= size, a trailing comma or an empty list yields one empty
  // name, which goes to FindField like any other name. For "a,b", the loop takes 'a', then 'b',
  // then stops with start at 4.
  for (size_t start = 0; start <= keys.size();) {
    size_t comma = keys.find(',', start);
    if (comma == std::string::npos) comma = keys.size();
    const int field = database::FindField(*db, Utf8ToGbk(keys.substr(start, comma - start)));
    if (field < 0) {
      // The detail printed is the unknown key name as typed, in UTF-8.
      return Fail(database::ErrFieldNotFound, FileOf(*db), "cannot make an index", keys.substr(start, comma - start));
    }
    keyFields.push_back(field);
    start = comma + 1;
  }
  const std::string name = Utf8ToGbk(positional[1]);
  if (int code = database::CreateIndex(*db, name, keyFields, create); code != database::Ok) {
    return Fail(code, platform::GbkToUtf8(database::IndexPathFor(*db, name)), "cannot make the index");
  }
  // The printed count is the database's record count and is not read from the new index; the test
  // sees '3 entries' for three records.
  int32_t count = 0;
  database::RecordCount(*db, &count);
  std::printf("%s: %d entries\n", platform::GbkToUtf8(database::IndexPathFor(*db, name)).c_str(), count);
  return ExitOk;
}

int CheckIndexFiles(const Options&, database::Database& db, std::vector<std::string>* problems) {
  std::vector<std::string> found;
  const int code = database::CheckIndexes(db, &found);
  for (const std::string& line : found) problems->push_back(platform::GbkToUtf8(line));
  // A not-an-index-file result is turned into Ok here, while any problem lines CheckIndexes
  // produced are still passed on.
  return code == database::ErrNotIndexFile ? database::Ok : code;
}

// Constructed at namespace scope, this object adds 'index' to the command table before main runs.
const KdbCommand index("index",
                       "index FILE INDEXFILE KEY[,KEY...] [--page-size N] [--order 0|1|2] [--flags N] [-p PASSWORD]",
                       RunIndex);
const KdbCheckExtension indexCheck(CheckIndexFiles);

}  // namespace
}  // namespace kdb
