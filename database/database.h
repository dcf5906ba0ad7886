// The record database engine: the process's open databases, opening with its
// checks and repairs, records and fields, byte locks, and creating databases.
// Every operation returns Ok or a negative code (error_codes.h); nothing throws.
// The runtime commands over this engine are in commands.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/error_codes.h"
#include "database/field.h"
#include "database/password_prompt.h"
#include "platform/file.h"

namespace database {

// One open database, owned by the process's list of open databases.
struct Database;

struct OpenOptions {
  std::string name;      // GBK; ".KDB" is appended to a name without extension
  std::string alias;     // empty, or letters, digits and Chinese characters
  bool readOnly = false;
  platform::ShareMode share = platform::ShareMode::DenyNone;
  std::string password;  // empty: a plain database; "?" asks the user through `prompt` (up to three times)
  PasswordPrompt prompt;  // without one, "?" opens a plain database only
  std::vector<std::string> indexNames;  // at most 10; ".KNX" and the database's folder are added as needed
};

// ---- The open databases ----
// Opens a database, checking and repairing its files, appends it to the list
// and makes it current. A failure leaves the list and the current database as
// they were and releases every file and lock the open took.
int Open(const OpenOptions& options);
// The current database (the one opened last, until it is closed), or null.
Database* CurrentDatabase();
// Finds an open database by alias, else base name, else full path, each pass
// from the most recently opened back, ignoring letter case.
Database* FindDatabase(const std::string& name);
// Releases every lock and closes the database file, the auxiliary file and the
// index files, and removes the database from the list.
void Close(Database* database);
void CloseAll();

// ---- Records and fields (positions count from 0, field indexes from 0) ----
// The header's record count, read under the header byte lock with the wait
// time raised to at least 2000 ms; a negative count reads as 0.
int RecordCount(Database& database, int32_t* count);
// Appends a blank record with the next record ID and makes it current.
int AddRecord(Database& database);
int GoToLast(Database& database);
int GoTo(Database& database, int32_t position);
int32_t CurrentRecord(const Database& database);
// Reads a field of the current record, decoded: a logic field gives one byte
// 0 or 1, a date-time field its clamped double, a text or memo field its bytes
// up to the first NUL (no NUL added), a byte-set field its content, any other
// field its stored bytes.
int ReadField(Database& database, int field, std::vector<uint8_t>* value);
// Writes a field of the current record. `bytes` is the stored form for
// numeric fields (any nonzero byte for logic), the text bytes (a NUL ends the
// text) for text and memo fields, the content for byte sets.
int WriteField(Database& database, int field, const uint8_t* bytes, size_t length);
// The record ID of the current record (under its record lock).
int ReadRecordId(Database& database, int32_t* id);

// ---- Locks of the database file (position -1: the whole file) ----
int Lock(Database& database, int64_t position);
int Unlock(Database& database, int64_t position);

// ---- What an open database holds ----
struct HeaderValues {
  bool encrypted = false;
  int32_t version = 0;
  int32_t recordCount = 0;  // as read at open (after the repair)
  int32_t nextRecordId = 0;
  int32_t recordLength = 0;
  int64_t dataStart = 0;
};
HeaderValues Header(const Database& database);
const FieldTable& Fields(const Database& database);
const std::string& FullPath(const Database& database);
const std::string& BaseName(const Database& database);
const std::string& Alias(const Database& database);
bool HasAuxiliaryFile(const Database& database);
const std::vector<std::string>& IndexNames(const Database& database);
// The index of the field named `name` (ignoring letter case), or -1.
int FindField(const Database& database, const std::string& name);

// ---- Creating databases ----
struct NewField {
  std::string name;  // GBK, a letter or Chinese character first, then letters, digits, Chinese; at most 16 bytes
  int32_t type = 0;  // FieldType
  int32_t textWidth = 0;  // text fields: at least 1
};
// Writes a new database file at `path` (".KDB" appended when it has no extension) with the fields
// in order, no records and, with a non-empty password, encrypted; and its empty auxiliary file when
// a memo or byte-set field exists. An existing file is never overwritten. Returns Ok, ErrNoFields
// (no fields), ErrFieldType, ErrFieldName, ErrFieldSize, ErrDuplicateFieldName, ErrCreateDatabase
// (the database file exists or cannot be written) or ErrCreateAuxiliary (the auxiliary file exists
// or cannot be written).
int Create(const std::string& path, const std::vector<NewField>& fields, const std::string& password);

// ---- Names and paths ----
// The path of a database file for `name` as an open resolves it (extension
// added, full path), and the path of its auxiliary file.
std::string DatabasePath(const std::string& name);
std::string AuxiliaryPath(const std::string& databasePath);

}  // namespace database
