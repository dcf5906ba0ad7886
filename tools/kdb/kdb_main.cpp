// kdb's entry: option parsing, the subcommand table, errors and opening.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "catalogue/catalogue_password.h"
#include "database/lock_attempt.h"
#include "kdb.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

struct Entry {
  const char* usage;
  Run run;
};

std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> commands;
  return commands;
}

std::vector<CheckExtension>& Extensions() {
  static std::vector<CheckExtension> extensions;
  return extensions;
}

std::string currentCommand;

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: kdb COMMAND ARGUMENTS [-p PASSWORD] [-i INDEX]... [-w MILLISECONDS]\n"
               "Texts on the command line and in the output are UTF-8; the files hold GBK.\n"
               "-p ? asks for the password in a dialog; -w sets how long to wait for other\n"
               "processes' locks (default 10000, -1 for no limit).\n\ncommands:\n");
  for (const auto& [name, entry] : Commands()) std::fprintf(out, "  kdb %s\n", entry.usage);
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool takesValue = argument == "-p" || argument == "-i" || argument == "-w";
    if (takesValue && i + 1 >= argc) {
      *error = "option " + argument + " needs a value";
      return false;
    }
    if (argument == "-p") {
      options->hasPassword = true;
      options->password = argv[++i];
    } else if (argument == "-i") {
      options->indexes.push_back(argv[++i]);
    } else if (argument == "-w") {
      char* end = nullptr;
      const long wait = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || wait < -1 || wait > 0x7FFFFFFF) {
        *error = "bad wait time " + std::string(argv[i]);
        return false;
      }
      options->waitTime = static_cast<int>(wait);
    } else if (argument == "--") {
      for (++i; i < argc; ++i) options->arguments.push_back(argv[i]);
    } else if (argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1])) &&
               argument.rfind("--", 0) != 0) {
      // Long options ("--page-size") stay arguments for the subcommand that knows them.
      *error = "unknown option " + argument;
      return false;
    } else {
      options->arguments.push_back(argument);
    }
  }
  return true;
}

}  // namespace

KdbCommand::KdbCommand(const char* name, const char* usage, Run run) { Commands()[name] = {usage, run}; }
KdbCheckExtension::KdbCheckExtension(CheckExtension extension) { Extensions().push_back(extension); }
const std::vector<CheckExtension>& CheckExtensions() { return Extensions(); }

int Fail(int code) {
  std::fprintf(stderr, "kdb: error %d: %s\n", code, platform::GbkToUtf8(database::MessageOfCode(code)).c_str());
  return ExitFailed;
}

int Usage(const Options&, const std::string& message) {
  std::fprintf(stderr, "kdb: %s\nusage: kdb %s\n", message.c_str(), Commands()[currentCommand].usage);
  return ExitUsage;
}

int OpenDatabase(const Options& options, const std::string& file, bool readOnly, database::Database** db) {
  database::OpenOptions open;
  open.name = platform::Utf8ToGbk(file);
  open.readOnly = readOnly;
  open.password = platform::Utf8ToGbk(options.password);
  open.prompt = catalogue::AskForPasswordInDialog;
  for (const std::string& index : options.indexes) open.indexNames.push_back(platform::Utf8ToGbk(index));
  // A device or pipe is refused by the open (access denied); say why.
  const std::string path = database::DatabasePath(open.name);
  if (platform::FileExists(path) && !platform::IsRegularFile(path)) {
    std::fprintf(stderr, "kdb: %s is not a regular file\n", platform::GbkToUtf8(path).c_str());
  }
  const int code = database::Open(open);
  std::fill(open.password.begin(), open.password.end(), ' ');
  if (code == database::Ok) *db = database::CurrentDatabase();
  return code;
}

}  // namespace kdb

int main(int argc, char** argv) {
  using namespace kdb;
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? ExitUsage : ExitOk;
  }
  currentCommand = argv[1];
  auto found = Commands().find(currentCommand);
  if (found == Commands().end()) {
    std::fprintf(stderr, "kdb: unknown command %s\n", argv[1]);
    PrintUsage(stderr);
    return ExitUsage;
  }
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) return Usage(options, error);
  database::SetWaitTime(options.waitTime);
  const int status = found->second.run(options);
  database::CloseAll();
  std::fflush(stdout);
  return status;
}
