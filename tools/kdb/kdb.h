// kdb: subcommands, their options and the helpers they share. A subcommand
// lives in its own file and registers itself with a static KdbCommand.
#pragma once

#include <string>
#include <vector>

#include "database/database.h"

namespace kdb {

// Options of every subcommand. Texts are as given on the command line (UTF-8).
struct Options {
  bool hasPassword = false;
  std::string password;              // -p PASSWORD ("?" asks)
  std::vector<std::string> indexes;  // -i INDEX, repeatable
  int waitTime = 10000;              // -w MILLISECONDS (-1: no limit)
  std::vector<std::string> arguments;  // everything else, in order
};

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // an engine error, or problems found by check
inline constexpr int ExitUsage = 2;

using Run = int (*)(const Options& options);

// Registers a subcommand; define one as a static object in the subcommand's file.
struct KdbCommand {
  KdbCommand(const char* name, const char* usage, Run run);
};

// Checks that subcommands other than `check` add (for instance for index
// files): each appends its problems and returns Ok, or a code when it could
// not run. Called by `kdb check` after its own checks, with the database open.
using CheckExtension = int (*)(const Options& options, database::Database& db, std::vector<std::string>* problems);
struct KdbCheckExtension {
  explicit KdbCheckExtension(CheckExtension extension);
};
const std::vector<CheckExtension>& CheckExtensions();

// Prints what failed, on which file, and why, then returns ExitFailed:
// "kdb: FILE: OPERATION: error CODE MESSAGE (GLOSS)", the engine's Chinese
// message with an English gloss, and ": DETAIL" (a NAME=VALUE, say) when given.
// FILE and DETAIL are UTF-8.
int Fail(int code, const std::string& file, const char* operation, const std::string& detail = "");
// The English gloss of an engine code ("file not found").
const char* GlossOfCode(int code);
// The full path of the open database, as FILE for Fail.
std::string FileOf(database::Database& db);
// The full path (UTF-8) that OpenDatabase opens for FILE: the catalogue
// folder's data.kdb, or the name with its default extension.
std::string OpenedPath(const std::string& file);
// Prints "kdb: MESSAGE" and the subcommand's usage, and returns ExitUsage.
int Usage(const Options& options, const std::string& message);

// Opens FILE (UTF-8) with the options' password and index names; the
// database becomes current. Returns Ok or the engine's code.
int OpenDatabase(const Options& options, const std::string& file, bool readOnly, database::Database** db);

// ---- Values (kdb_values.cpp) ----
// The bytes WriteField stores for `text` in `field`: numbers in decimal
// (date-times as days since 1899-12-30), logic as true/false/1/0, text and memo
// as UTF-8, byte sets as hex digits. Returns Ok or ErrValueKind when the text does not
// fit the field's type.
int ParseFieldValue(const database::FieldDefinition& field, const std::string& text, std::vector<uint8_t>* bytes);
// A field value as ReadField gives it, as JSON.
std::string FieldValueJson(const database::FieldDefinition& field, const std::vector<uint8_t>& value);
// A JSON string of GBK text.
std::string JsonString(const std::string& gbk);
// Field type by number (1 to 12) or name; 0 when unknown.
int32_t ParseFieldType(const std::string& text);
const char* FieldTypeName(int32_t type);

}  // namespace kdb
