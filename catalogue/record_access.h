// The catalogue record through the database commands: the fields by position and the record cursor.
#pragma once

#include <cstdint>
#include <string>

namespace catalogue {

// Field positions of a catalogue record.
enum CatalogueField : int32_t { FieldNumber = 1, FieldFileName = 2, FieldCategory = 3, FieldDescription = 4, FieldCommon = 5 };

// OpenDatabase of `name` with `password` as the sixth argument: true when opened.
bool OpenCatalogueDatabase(const char* name, const std::string& password);
int32_t RecordCount();
bool GoToRecord(int32_t number);
// ReadField of a text field of the current record (GBK; "" for empty).
std::string ReadTextField(int32_t field);

// The fields of one record that the picture overlay shows.
struct ShownRecord {
  std::string fileName;
  std::string category;
  std::string description;
};
ShownRecord ReadShownRecord(int32_t number);

}  // namespace catalogue
