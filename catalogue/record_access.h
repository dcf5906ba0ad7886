// The catalogue record: opening data.kdb, the record cursor, every field read
// and write by position, and the append of a record under the catalogue's
// append lock. The handlers reach the database only through here.
#pragma once

#include <cstdint>
#include <string>

namespace database {
struct Database;
}

namespace catalogue {

// Field positions of a catalogue record.
enum CatalogueField : int32_t { FieldNumber = 1, FieldFileName = 2, FieldCategory = 3, FieldDescription = 4, FieldCommon = 5 };

// OpenDatabase of `name` with `password` as the sixth argument: true when opened.
bool OpenCatalogueDatabase(const char* name, const std::string& password);
// Why the last open failed: the engine's code and its message.
struct OpenFailure {
  int code = 0;
  std::string message;
};
OpenFailure LastOpenFailure();

int32_t RecordCount();
bool GoToRecord(int32_t number);

// ---- Fields of the current record (ReadField, WriteField) ----
// A text field (GBK; "" for empty). A field of another kind is the runtime's
// data type mismatch, as in any assignment of the runtime.
std::string ReadTextField(int32_t field);
// A logic field; another kind is the runtime's data type mismatch.
bool ReadLogicField(int32_t field);
bool WriteTextField(int32_t field, const std::string& text);
bool WriteLogicField(int32_t field, bool value);

// The fields of one record that the picture overlay shows.
struct ShownRecord {
  std::string fileName;
  std::string category;
  std::string description;
};
ShownRecord ReadShownRecord(int32_t number);

// ---- Appending ----
// Holds the catalogue's header lock while it lives, so that no other program
// appends between a record count read under it and the record appended: the
// number counted is the number the appended record gets. Waits up to
// `waitMilliseconds` for a program that holds it.
class AppendLock {
 public:
  explicit AppendLock(int waitMilliseconds);
  ~AppendLock();
  AppendLock(const AppendLock&) = delete;
  AppendLock& operator=(const AppendLock&) = delete;
  bool Held() const { return held_; }
  // The number (from 1) of the record appended last, the current record after AppendRecord.
  int32_t AppendedNumber() const;

 private:
  database::Database* database_ = nullptr;
  bool held_ = false;
};

// GoToLastRecord, then AddRecord: true when the record was appended.
bool AppendRecord();

}  // namespace catalogue
