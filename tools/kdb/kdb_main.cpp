// kdb's entry: option parsing, the subcommand table, errors and opening.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "catalogue/catalogue_password.h"
#include "database/lock_attempt.h"
#include "database/names.h"
#include "kdb.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

// Runs kdb. main checks that a command name is present, handles help and version, finds the
// subcommand in a registry that KdbCommand objects fill during static initialisation, and parses
// the shared options. It then sets the lock wait time, runs the subcommand and closes every
// database before returning the subcommand's status. The registries are function-local statics, so
// they exist whenever another file's registration object is constructed, whatever the order of
// static initialisation. main sets currentCommand before parsing options, so Usage can print the
// right usage line. OpenDatabase maps kdb's file argument and options onto the engine's open
// options.
struct Entry {
  const char* usage;
  Run run;
};

std::map<std::string, Entry>& Commands() {
  // std::map keeps the commands sorted by name, so PrintUsage lists them in alphabetical order.
  static std::map<std::string, Entry> commands;
  return commands;
}

std::vector<CheckExtension>& Extensions() {
  static std::vector<CheckExtension> extensions;
  return extensions;
}

// Usage looks the command up by this name; main assigns it only after confirming the command
// exists.
std::string currentCommand;

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: kdb COMMAND ARGUMENTS [-p PASSWORD] [-i INDEX]... [-w MILLISECONDS]\n\ncommands:\n");
  for (const auto& [name, entry] : Commands()) std::fprintf(out, "  kdb %s\n", entry.usage);
}

void PrintHelp() {
  std::printf("kdb: creates, inspects and edits the record databases of Tavric (.kdb files).\n\n");
  PrintUsage(stdout);
  std::printf(
      "\n"
      "options:\n"
      "  -p PASSWORD   the database's password (none: a database without password);\n"
      "                -p ? asks for it in a dialog\n"
      "  -i INDEX      an index file to open with the database and keep up to date\n"
      "  -w MS         how long to wait for other processes' locks (default 10000,\n"
      "                -1 for no limit)\n"
      "  -h, --help    show this text;  --version  show the version\n"
      "\n"
      "FILE is a database file; a name without extension means NAME.KDB. A catalogue\n"
      "folder (one that holds data.kdb) can stand for FILE: without -p its password is\n"
      "then the catalogue password setting (TAVRIC_DB_PASSWORD, else the password in\n"
      "~/.config/tavric/tavric.ini, else the built-in one), as for kdb catalogue.\n"
      "\n"
      "Field types of kdb create NAME:TYPE[:WIDTH], by name or number:\n"
      "  1 byte (0 to 255)   2 short   3 int   4 long   5 float   6 double\n"
      "  7 bool              8 datetime (days since 1899-12-30, fractions for the time)\n"
      "  9 subptr            10 text:WIDTH (WIDTH bytes of GBK, needed)\n"
      "  11 bytes            12 memo (text of any length)\n"
      "Field names: letters, digits and Chinese characters, not starting with a digit.\n"
      "\n"
      "Values of NAME=VALUE: numbers in decimal; bool as true, false, 1 or 0; text and\n"
      "memo as UTF-8 whose characters GBK can hold (a text longer than its field is cut\n"
      "to the width, with a warning); bytes as hex digits (00ff7f). Every value is\n"
      "checked before anything is written.\n"
      "\n"
      "Texts on the command line and in the output are UTF-8; the files hold GBK.\n"
      "Exit status: 0 done, 1 an engine error (printed with its code) or problems found\n"
      "by check, 2 a usage error.\n");
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  // The loop starts at 2 because argv[1] is the command. Options may appear anywhere among the
  // subcommand's arguments.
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
      // The accepted range is -1 (no limit) up to 0x7FFFFFFF, the largest int, so the cast below
      // cannot overflow. Trailing characters such as '10s' are refused.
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

// Registering a name that already exists replaces the earlier entry.
KdbCommand::KdbCommand(const char* name, const char* usage, Run run) { Commands()[name] = {usage, run}; }
KdbCheckExtension::KdbCheckExtension(CheckExtension extension) { Extensions().push_back(extension); }
const std::vector<CheckExtension>& CheckExtensions() { return Extensions(); }

int Usage(const Options&, const std::string& message) {
  // The usage line printed belongs to the command main selected, so it always names the running
  // subcommand.
  std::fprintf(stderr, "kdb: %s\nusage: kdb %s\n", message.c_str(), Commands()[currentCommand].usage);
  return ExitUsage;
}

// Both the file name and the password are converted to GBK for the engine. Without -p the password
// field holds options.password as it is, presumably empty.
int OpenDatabase(const Options& options, const std::string& file, bool readOnly, database::Database** db) {
  database::OpenOptions open;
  open.name = platform::Utf8ToGbk(file);
  open.readOnly = readOnly;
  open.password = platform::Utf8ToGbk(options.password);
  if (platform::IsDirectory(open.name)) {
    // A catalogue folder: its database, with the catalogue's password.
    open.name += "/data.kdb";
    // Only a folder opened without -p gets the catalogue password setting; a -p value is kept, as
    // the catalogue tests show with the built-in password failing.
    if (!options.hasPassword) open.password = catalogue::CataloguePassword();
  } else if (!database::HasExtension(open.name) && !platform::FileExists(open.name + ".KDB") &&
             platform::FileExists(open.name)) {
    // This is only a warning. It appears when the name has no extension, NAME.KDB is absent and
    // NAME itself exists; the open still goes ahead and fails with file not found (-3).
    std::fprintf(stderr,
                 "kdb: %s has no extension, so it is opened as %s.KDB, which does not exist; "
                 "rename it to %s.kdb\n",
                 file.c_str(), file.c_str(), file.c_str());
  }
  // The prompt callback, which the help describes as the dialog used for -p ?.
  open.prompt = catalogue::AskForPasswordInDialog;
  for (const std::string& index : options.indexes) open.indexNames.push_back(platform::Utf8ToGbk(index));
  // A device or pipe is refused by the open (access denied); say why.
  const std::string path = database::DatabasePath(open.name);
  // This is only a message; the open still runs and returns its own error code.
  if (platform::FileExists(path) && !platform::IsRegularFile(path)) {
    std::fprintf(stderr, "kdb: %s is not a regular file\n", platform::GbkToUtf8(path).c_str());
  }
  const int code = database::Open(open);
  // Overwrites the GBK copy of the password once the open has returned, so the text does not stay
  // in this OpenOptions object.
  std::fill(open.password.begin(), open.password.end(), ' ');
  if (code == database::Ok) *db = database::CurrentDatabase();
  return code;
}

}  // namespace kdb

int main(int argc, char** argv) {
  using namespace kdb;
  if (argc < 2) {
    std::fprintf(stderr, "kdb: a command is needed (kdb --help tells more)\n");
    PrintUsage(stderr);
    return ExitUsage;
  }
  // Help is recognised here only as the first argument. After a command name, -h prints that
  // command's usage instead, in the loop below.
  if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintHelp();
    return ExitOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("kdb %s\n", TAVRIC_VERSION);
    return ExitOk;
  }
  currentCommand = argv[1];
  auto found = Commands().find(currentCommand);
  if (found == Commands().end()) {
    std::fprintf(stderr, "kdb: unknown command %s\n", argv[1]);
    PrintUsage(stderr);
    return ExitUsage;
  }
  // This scan runs before ParseOptions, so 'kdb append --help' works even if the other arguments
  // would not parse. Option values are skipped, so in '-p -h' the -h is taken as the password.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "-p") == 0 || std::strcmp(argv[i], "-i") == 0 || std::strcmp(argv[i], "-w") == 0) {
      ++i;  // the option's value
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: kdb %s\n(kdb --help tells about options, field types and values)\n",
                  found->second.usage);
      return ExitOk;
    }
  }
  Options options;
  std::string error;
  // A parse error returns usage status 2 without running the command.
  if (!ParseOptions(argc, argv, &options, &error)) return Usage(options, error);
  // The wait time is set process-wide before any open, so every lock wait in this run uses it.
  database::SetWaitTime(options.waitTime);
  const int status = found->second.run(options);
  // Databases are closed even when the command failed, and stdout is flushed so the output is
  // complete before the status is returned.
  database::CloseAll();
  std::fflush(stdout);
  return status;
}
