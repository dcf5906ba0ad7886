// The catalogue record through the database commands.
#include "catalogue/record_access.h"

#include "database/database_commands.h"
#include "runtime/runtime.h"

namespace catalogue {

namespace db = database::commands;
using runtime::ValueRecord;

bool OpenCatalogueDatabase(const char* name, const std::string& password) {
  ValueRecord args[6] = {ValueRecord::TextValue(name)};
  args[5] = ValueRecord::TextValue(password.empty() ? nullptr : password.c_str());
  return runtime::CallCommand(db::OpenDatabase, 6, args).Int() != 0;
}

int32_t RecordCount() { return runtime::CallCommand(db::GetRecordCount, 0, nullptr).Int(); }

bool GoToRecord(int32_t number) {
  ValueRecord argument = ValueRecord::Integer(number);
  return runtime::CallCommand(db::GoToRecord, 1, &argument).Int() != 0;
}

std::string ReadTextField(int32_t field) {
  ValueRecord argument = ValueRecord::Integer(field);
  ValueRecord value = runtime::CallCommand(db::ReadField, 1, &argument);
  // A catalogue text field of another kind is a data type mismatch, as in any assignment of the runtime.
  if (value.tag != runtime::TagText) runtime::RaiseRuntimeError(runtime::ErrorTypeMismatch, nullptr);
  char* text = value.TextPointer();
  std::string bytes = runtime::TextOrEmpty(text);
  runtime::RuntimeFree(text);
  return bytes;
}

ShownRecord ReadShownRecord(int32_t number) {
  GoToRecord(number);
  ShownRecord record;
  record.fileName = ReadTextField(FieldFileName);
  record.category = ReadTextField(FieldCategory);
  record.description = ReadTextField(FieldDescription);
  return record;
}

}  // namespace catalogue
