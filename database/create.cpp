// Creating a new database file (and its auxiliary file) from field definitions.
#include <cstring>

#include "database/chain.h"
#include "database/database.h"
#include "database/database_format.h"
#include "database/names.h"
#include "platform/little_endian.h"

namespace database {

using namespace database_format;

namespace {

// Validates field definitions and creates a new database. CheckFields computes the record length
// as the ID size plus each field's storage width. NewDatabaseBytes lays out the header and the
// field table, adding up each field's offset in the same order. Create writes that header through
// a CipherFile keyed with the password and, when a byte-set or memo field exists, writes an empty
// auxiliary file. When a write fails, the files created so far are deleted.
int CheckFields(const std::vector<NewField>& fields, int32_t* recordLength) {
  if (fields.empty()) return ErrNoFields;
  int64_t length = RecordIdSize;
  for (size_t i = 0; i < fields.size(); ++i) {
    const NewField& field = fields[i];
    if (field.type < FieldByte || field.type > FieldMemo) return ErrFieldType;
    if (!IsValidName(field.name) || field.name.size() > FieldNameMaxLength) return ErrFieldName;
    for (size_t j = 0; j < i; ++j) {
      if (NamesEqual(fields[j].name, field.name)) return ErrDuplicateFieldName;
    }
    FieldDefinition definition;
    definition.type = field.type;
    definition.textWidth = field.textWidth;
    // Checked before the width is added, so a text field below width 1 never counts toward the
    // length.
    if (field.type == FieldText && field.textWidth < 1) return ErrFieldSize;
    length += definition.StorageWidth();
    // Checked after each field, so the total always fits an int32_t; fields whose widths sum past
    // 0x7FFFFFFF fail with ErrFieldSize.
    if (length > 0x7FFFFFFF) return ErrFieldSize;
  }
  *recordLength = static_cast<int32_t>(length);
  return Ok;
}

// Header, field count and field table of a database without records.
std::vector<uint8_t> NewDatabaseBytes(const std::vector<NewField>& fields, int32_t recordLength,
                                      const std::string& checkString) {
  // Zero-filled, so name bytes after a name and any header bytes not written below stay 0.
  std::vector<uint8_t> bytes(FieldTableOffset + fields.size() * FieldDefinitionSize, 0);
  std::memcpy(bytes.data() + MagicOffset, checkString.empty() ? PlainMagic : EncryptedMagic, 4);
  platform::WriteI32(bytes.data() + VersionOffset, CurrentVersion);
  platform::WriteI32(bytes.data() + RecordCountOffset, 0);
  // Record IDs start at 1; the consistency check reports an ID of 0 as a problem.
  platform::WriteI32(bytes.data() + NextRecordIdOffset, 1);
  platform::WriteI32(bytes.data() + RecordLengthOffset, recordLength);
  std::memcpy(bytes.data() + CheckStringOffset, checkString.data(), checkString.size());
  platform::WriteI32(bytes.data() + FieldCountOffset, static_cast<int32_t>(fields.size()));
  int32_t offset = RecordIdSize;
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* entry = bytes.data() + FieldTableOffset + i * FieldDefinitionSize;
    std::memcpy(entry + FieldNameOffset, fields[i].name.data(), fields[i].name.size());
    platform::WriteI32(entry + FieldTypeOffset, fields[i].type);
    platform::WriteI32(entry + FieldOffsetOffset, offset);
    FieldDefinition definition;
    definition.type = fields[i].type;
    definition.textWidth = fields[i].textWidth;
    // Only text fields store a width; every other type has 0 here.
    platform::WriteI32(entry + FieldWidthOffset, fields[i].type == FieldText ? fields[i].textWidth : 0);
    offset += definition.StorageWidth();
  }
  return bytes;
}

}  // namespace

int Create(const std::string& path, const std::vector<NewField>& fields, const std::string& password) {
  int32_t recordLength = 0;
  if (int code = CheckFields(fields, &recordLength); code != Ok) return code;
  const std::string fullPath = DatabasePath(path);
  if (fullPath.empty()) return ErrCreateDatabase;
  bool needsAuxiliary = false;
  for (const NewField& field : fields) needsAuxiliary = needsAuxiliary || field.type == FieldBytes || field.type == FieldMemo;
  const std::string auxiliaryPath = AuxiliaryPath(fullPath);
  // Both existence checks run before anything is created, so an existing file is never
  // overwritten.
  if (platform::FileExists(fullPath)) return ErrCreateDatabase;
  if (needsAuxiliary && platform::FileExists(auxiliaryPath)) return ErrCreateAuxiliary;

  platform::FileFailure failure = platform::FileFailure::None;
  std::unique_ptr<platform::File> created = platform::File::Create(fullPath, true, &failure);
  if (!created) return ErrCreateDatabase;
  CipherFile file(std::move(created), password);
  // The check string comes from the cipher, so it is empty without a password and the plain magic
  // is written.
  const std::vector<uint8_t> bytes = NewDatabaseBytes(fields, recordLength, file.CheckString());
  if (!file.WriteAt(0, bytes.data(), bytes.size(), &failure) || !file.Raw().Flush(&failure)) {
    platform::DeleteFile(fullPath);
    return ErrCreateDatabase;
  }
  if (needsAuxiliary) {
    std::unique_ptr<platform::File> createdAuxiliary = platform::File::Create(auxiliaryPath, true, &failure);
    bool written = false;
    if (createdAuxiliary) {
      CipherFile auxiliary(std::move(createdAuxiliary), password);
      written = WriteEmptyAuxiliaryHeader(auxiliary, CurrentVersion, &failure) && auxiliary.Raw().Flush(&failure);
      // A failed auxiliary file is deleted, and the database file is deleted below as well, so a
      // failed create leaves neither file.
      if (!written) platform::DeleteFile(auxiliaryPath);
    }
    if (!written) {
      platform::DeleteFile(fullPath);
      return ErrCreateAuxiliary;
    }
  }
  return Ok;
}

}  // namespace database
