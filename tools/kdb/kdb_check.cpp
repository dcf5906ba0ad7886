// kdb check: reads every record, every chain and the free list, and reports
// each inconsistency; the files are sound when there is none.
#include <cstdio>

#include "database/checker.h"
#include "kdb.h"

namespace kdb {
namespace {

int RunCheck(const Options& options) {
  if (options.arguments.size() != 1) return Usage(options, "one file is needed");
  database::Database* db = nullptr;
  const std::string& file = options.arguments[0];
  if (int code = OpenDatabase(options, file, true, &db); code != database::Ok) {
    return Fail(code, OpenedPath(file), "cannot open");
  }
  std::vector<std::string> problems;
  if (int code = database::CheckDatabase(*db, &problems); code != database::Ok) {
    return Fail(code, FileOf(*db), "cannot check");
  }
  for (CheckExtension extension : CheckExtensions()) {
    if (int code = extension(options, *db, &problems); code != database::Ok) {
      return Fail(code, FileOf(*db), "cannot check its index files");
    }
  }
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) {
    std::printf("sound\n");
    return ExitOk;
  }
  std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
  return ExitFailed;
}

const KdbCommand check("check", "check FILE [-p PASSWORD] [-i INDEX]...", RunCheck);

}  // namespace
}  // namespace kdb
