// The catalogue record through the database commands, and the append lock through the engine.
#include "catalogue/record_access.h"

#include "catalogue/command_access.h"
#include "database/database.h"
#include "database/database_commands.h"
#include "database/database_format.h"
#include "database/error_codes.h"
#include "database/lock_attempt.h"
#include "runtime/runtime.h"

namespace catalogue {

namespace db = database::commands;
using runtime::ValueRecord;

// Builds six arguments: the name first, the password sixth, and the four between left as default
// ValueRecords. An empty password goes as a null text rather than "". Any nonzero Int from the
// command counts as opened.
bool OpenCatalogueDatabase(const char* name, const std::string& password) {
  ValueRecord args[6] = {ValueRecord::TextValue(name)};
  args[5] = ValueRecord::TextValue(password.empty() ? nullptr : password.c_str());
  return runtime::CallCommand(db::OpenDatabase, 6, args).Int() != 0;
}

// Reads the engine's error code once, so the message returned is the one for that same code.
OpenFailure LastOpenFailure() {
  const int code = database::LastErrorCode();
  return {code, database::MessageOfCode(code)};
}

int32_t RecordCount() { return runtime::CallCommand(db::GetRecordCount, 0, nullptr).Int(); }

bool GoToRecord(int32_t number) {
  ValueRecord argument = ValueRecord::Integer(number);
  return runtime::CallCommand(db::GoToRecord, 1, &argument).Int() != 0;
}

std::string ReadTextField(int32_t field) {
  ValueRecord argument = ValueRecord::Integer(field);
  ValueRecord value = runtime::CallCommand(db::ReadField, 1, &argument);
  // ReadField gives whatever kind the field holds, so a non-text value is turned into the
  // runtime's type mismatch error instead of being read as text.
  if (value.tag != runtime::TagText) runtime::RaiseRuntimeError(runtime::ErrorTypeMismatch, nullptr);
  return TakeText(value);
}

bool ReadLogicField(int32_t field) {
  ValueRecord argument = ValueRecord::Integer(field);
  ValueRecord value = runtime::CallCommand(db::ReadField, 1, &argument);
  if (value.tag != runtime::TagBool) runtime::RaiseRuntimeError(runtime::ErrorTypeMismatch, nullptr);
  return value.Int() != 0;
}

bool WriteTextField(int32_t field, const std::string& text) {
  ValueRecord args[2] = {ValueRecord::Integer(field), TextArgument(text)};
  return runtime::CallCommand(db::WriteField, 2, args).Int() != 0;
}

bool WriteLogicField(int32_t field, bool value) {
  ValueRecord args[2] = {ValueRecord::Integer(field), ValueRecord::Bool(value)};
  return runtime::CallCommand(db::WriteField, 2, args).Int() != 0;
}

// Moves the cursor first because ReadField reads the current record; the cursor is left where
// GoToRecord put it.
ShownRecord ReadShownRecord(int32_t number) {
  GoToRecord(number);
  ShownRecord record;
  record.fileName = ReadTextField(FieldFileName);
  record.category = ReadTextField(FieldCategory);
  record.description = ReadTextField(FieldDescription);
  return record;
}

// With no current database, no lock is tried and Held() stays false. The raised wait time lives
// only until the constructor ends, so it covers just this Lock attempt.
AppendLock::AppendLock(int waitMilliseconds) : database_(database::CurrentDatabase()) {
  if (!database_) return;
  database::RaisedWaitTime wait(waitMilliseconds);
  held_ = database::Lock(*database_, database::database_format::HeaderLockPosition) == database::Ok;
}

// Unlocks only a lock this object took, so a failed attempt never releases another program's lock.
AppendLock::~AppendLock() {
  if (held_) database::Unlock(*database_, database::database_format::HeaderLockPosition);
}

// Adds one to the engine's current record position, e.g. position 4 gives record 5. It
// dereferences database_, so it needs a lock built while a database was current.
int32_t AppendLock::AppendedNumber() const { return database::CurrentRecord(*database_) + 1; }

// GoToLastRecord's result is not checked; only AddRecord's result decides the return.
bool AppendRecord() {
  runtime::CallCommand(db::GoToLastRecord, 0, nullptr);
  return runtime::CallCommand(db::AddRecord, 0, nullptr).Int() != 0;
}

}  // namespace catalogue
