// The database commands of the runtime: called with value records, acting on
// the current database, keeping the calling thread's last error code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/field.h"
#include "database/password_prompt.h"
#include "runtime/value.h"

namespace database::commands {

// Arguments: file name; alias; read-only; share mode (1 deny none, 2 deny
// read, 3 deny write, 4 or any other given value exclusive); (not read);
// password ("?" asks through the prompt set by SetPasswordPrompt); then index
// file names, as texts or text arrays. Result: logic.
void OpenDatabase(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// The prompt OpenDatabase asks for a password with (null: none, and "?"
// opens a plain database only). The program sets it once at start-up.
void SetPasswordPrompt(PasswordPrompt prompt);
// Result: integer, 0 without a current database or on failure.
void GetRecordCount(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
void AddRecord(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);       // logic
void GoToLastRecord(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);  // logic
// Argument: record number from 1. Result: logic.
void GoToRecord(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// Argument: field designator (name or number from 1). Result: the field's
// value in its kind (the result's tag is set). No current database, a
// designator of another kind and a missing field end the program through
// the runtime error report.
void ReadField(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);
// Arguments: field designator; value (optional: the empty value). Result: logic.
void WriteField(runtime::ValueRecord* result, int count, runtime::ValueRecord* args);

// The value kind's tag of a field type (0 for a type outside 1 to 12).
uint32_t KindOfFieldType(int32_t type);

// The bytes WriteField stores for `value` in a field of `definition`'s type
// (the empty value when it is not given). Returns Ok or ErrValueKind when the value's
// kind does not fit the field.
int FieldBytesOfValue(const FieldDefinition& definition, const runtime::ValueRecord& value, std::vector<uint8_t>* bytes);

}  // namespace database::commands
