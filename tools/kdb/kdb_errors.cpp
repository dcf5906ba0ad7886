// kdb's error lines: the file, the operation, the engine's code and message,
// and an English gloss of the message for readers of the terminal.
#include <cstdio>

#include "database/names.h"
#include "kdb.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

// Turns engine error codes into kdb's one-line error messages and works out which path those
// messages should name. Glosses pairs each negative engine code with an English phrase.
// GlossOfCode searches that table in order and falls back to the first entry for any code not
// listed, such as -77 or a positive code. Fail prints a single stderr line made of the path, the
// operation, the code, the engine's own message converted from GBK, the gloss and an optional
// detail, and then returns the failure exit status. FileOf and OpenedPath produce the UTF-8 path
// that callers hand to Fail.
struct Gloss {
  int code;
  const char* text;
};

// Entries run from -1 downward, and GlossOfCode relies on entry 0 being the generic phrase that
// unlisted codes receive.
constexpr Gloss Glosses[] = {
    {-1, "unknown error"},
    {-2, "cannot create the database"},
    {-3, "file not found"},
    {-4, "invalid path"},
    {-5, "too many open files"},
    {-6, "access denied"},
    {-7, "invalid file handle"},
    {-8, "cannot remove the current directory"},
    {-9, "too many directories"},
    {-10, "seek failed"},
    {-11, "hardware fault while accessing the file"},
    {-12, "sharing violation: another program holds the file"},
    {-13, "lock failed: another program holds a lock"},
    {-14, "disk full"},
    {-15, "end of file reached"},
    {-16, "there must be at least one field"},
    {-17, "invalid field type"},
    {-18, "invalid field name"},
    {-19, "invalid field size"},
    {-20, "duplicate field name"},
    {-21, "cannot open the database"},
    {-22, "not a database file"},
    {-23, "database version too new"},
    {-24, "invalid alias"},
    {-25, "before the first record"},
    {-26, "after the last record"},
    {-27, "no database open"},
    {-28, "lock failed"},
    {-29, "unlock failed"},
    {-30, "cannot open the index file"},
    {-31, "not an index file, or a damaged one"},
    {-32, "index file version differs from the database"},
    {-33, "index file already open"},
    {-34, "too many index files for one database"},
    {-35, "cannot read the auxiliary file"},
    {-36, "auxiliary file version differs from the database"},
    {-37, "not an auxiliary file, or a damaged one"},
    {-38, "database already open"},
    {-39, "too many key fields"},
    {-40, "field not found"},
    {-41, "cannot create the index file"},
    {-42, "memo and bytes fields cannot be keys"},
    {-43, "key field missing"},
    {-44, "no such record"},
    {-45, "allocation failed"},
    {-46, "cannot read the field"},
    {-47, "cannot write the field"},
    {-48, "wrong database file size"},
    {-49, "wrong index file size"},
    {-50, "cannot create the auxiliary file"},
    {-51, "cannot add the index entry"},
    {-52, "cannot access the index entry"},
    {-53, "key field size differs from the database"},
    {-54, "key field type differs from the database"},
    {-55, "out of memory"},
    {-56, "key too long"},
    {-57, "last index entry reached"},
    {-58, "index entry of the record not found"},
    {-59, "cannot access the auxiliary file"},
    {-60, "no current record"},
    {-61, "no such field"},
    {-62, "cannot read the record"},
    {-63, "cannot write the record"},
    {-64, "cannot change the index"},
    {-65, "cannot count the records"},
    {-66, "database not open"},
    {-67, "no current database"},
    {-68, "index not found"},
    {-69, "no current index"},
    {-70, "wrong field type"},
    {-71, "no field given, or a wrong field type"},
    {-72, "the value does not suit the field's type"},
    {-73, "wrong number of search values"},
    {-74, "the database is not opened exclusively"},
    {-75, "expression failed"},
    {-76, "wrong expression type"},
    {-78, "no password, or a wrong one"},
    {-79, "cannot update the data for the new password"},
    {-80, "invalid password text"},
};

}  // namespace

// Each code appears at most once in the table, so the first match is the only match and the scan
// stops there.
const char* GlossOfCode(int code) {
  for (const Gloss& gloss : Glosses) {
    if (gloss.code == code) return gloss.text;
  }
  // An unlisted code gets the 'unknown error' text rather than a null pointer, so the %s in Fail
  // always has a string to print.
  return Glosses[0].text;
}

// For example, Fail(-44, path, "cannot set", "record 9") prints 'kdb: PATH: cannot set: error -44
// MESSAGE (no such record): record 9'. With an empty detail the ': ' separator is dropped as well,
// so the line ends at the closing parenthesis.
int Fail(int code, const std::string& file, const char* operation, const std::string& detail) {
  // The engine's message is GBK, like the files, and is converted here so the whole terminal line
  // is UTF-8.
  std::fprintf(stderr, "kdb: %s: %s: error %d %s (%s)%s%s\n", file.c_str(), operation, code,
               platform::GbkToUtf8(database::MessageOfCode(code)).c_str(), GlossOfCode(code),
               detail.empty() ? "" : ": ", detail.c_str());
  // Subcommands return this value directly as the process status, which the help text gives as 1
  // for an engine error.
  return ExitFailed;
}

// FullPath gives the engine's GBK path of an open database, and it is converted back to UTF-8 for
// printing.
std::string FileOf(database::Database& db) { return platform::GbkToUtf8(database::FullPath(db)); }

// Rebuilds the path an open would have used for a name that failed to open, so the error line can
// name it. A directory counts as a catalogue folder holding data.kdb, the same rule OpenDatabase
// applies.
std::string OpenedPath(const std::string& file) {
  std::string name = platform::Utf8ToGbk(file);
  if (platform::IsDirectory(name)) name += "/data.kdb";
  // DatabasePath can change the name; the tests show 'noext' reported as 'noext.KDB'. When it
  // yields an empty string, the name as given is reported instead.
  const std::string path = database::DatabasePath(name);
  return platform::GbkToUtf8(path.empty() ? name : path);
}

}  // namespace kdb
