// A field of a database's field table, as the engine and the index files see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace database {

// Field types as stored in the field table (1 to 12).
enum FieldType : int32_t {
  FieldByte = 1,
  FieldShort = 2,
  FieldInt = 3,
  FieldLong = 4,
  FieldFloat = 5,
  FieldDouble = 6,
  FieldBool = 7,
  FieldDateTime = 8,
  FieldSubPointer = 9,
  FieldText = 10,
  FieldBytes = 11,
  FieldMemo = 12,
};

struct FieldDefinition {
  std::string name;     // GBK, at most 16 bytes
  int32_t type = 0;     // FieldType
  int32_t offset = 0;   // of the field's bytes within the record (4 and above)
  int32_t textWidth = 0;  // width of a text field; unused by other types

  // Bytes the field occupies in the record: the text width for text, else the type's width.
  int32_t StorageWidth() const {
    switch (type) {
      case FieldByte: case FieldBool: return 1;
      case FieldShort: return 2;
      case FieldInt: case FieldFloat: case FieldSubPointer: case FieldBytes: case FieldMemo: return 4;
      case FieldLong: case FieldDouble: case FieldDateTime: return 8;
      case FieldText: return textWidth;
      default: return 0;
    }
  }
};

using FieldTable = std::vector<FieldDefinition>;

}  // namespace database
