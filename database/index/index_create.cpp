// Creating a new index file over chosen key fields of a database.
#include <algorithm>
#include <cstring>

#include "database/error_codes.h"
#include "database/index/index_btree.h"
#include "database/index/index_file.h"
#include "database/index/index_limits.h"
#include "database/index/index_pages.h"
#include "platform/little_endian.h"

namespace database {

using namespace index_format;

// The header and the empty root leaf of a new index file.
static int BuildFirstPages(int32_t dbVersion, const FieldTable& fields, const std::vector<int>& keyFields,
                           const IndexCreateOptions& options, int32_t minPageSize, std::vector<uint8_t>* pages) {
  // A key has from 1 to MaxKeyFields fields.
  if (keyFields.empty() || keyFields.size() > static_cast<size_t>(MaxKeyFields)) return ErrTooManyKeyFields;
  int32_t keyLength = 0;
  for (size_t i = 0; i < keyFields.size(); ++i) {
    const int f = keyFields[i];
    if (f < 0 || static_cast<size_t>(f) >= fields.size()) return ErrFieldNotFound;
    const int32_t type = fields[f].type;
    // Bytes and memo fields get their own error code; other invalid types fall through to
    // ErrCreateIndex below.
    if (type == FieldBytes || type == FieldMemo) return ErrKeyFieldKind;
    // A text field must have a width of at least 1.
    if (type < FieldByte || type > FieldMemo || (type == FieldText && fields[f].textWidth < 1)) {
      return ErrCreateIndex;
    }
    for (size_t j = 0; j < i; ++j) {
      if (keyFields[j] == f) return ErrCreateIndex;  // a field appears once in a key
    }
    // `memcpy` below copies the name without a terminator into a zeroed slot, so a name shorter
    // than the slot keeps at least one trailing zero byte.
    if (fields[f].name.empty() || fields[f].name.size() >= KeyNameSlotSize) return ErrCreateIndex;
    keyLength += fields[f].StorageWidth();
    // Checked after each field, so the sum never grows past MaxKeyLength plus one field width
    // before it is rejected.
    if (keyLength > MaxKeyLength) return ErrKeyTooLong;
  }
  const int32_t pageSize = options.pageSize;
  if (pageSize < minPageSize || pageSize > (1 << 24)) return ErrCreateIndex;
  const int32_t maxEntries = MaxEntries(pageSize, keyLength);
  // A page must hold at least 3 entries, and the entry count must fit in a 16-bit field.
  if (maxEntries < 3 || maxEntries > INT16_MAX) return ErrCreateIndex;
  if (options.textOrder < 0 || options.textOrder > 2 || options.textKeyFlags < 0 || options.textKeyFlags > 3) {
    return ErrCreateIndex;
  }

  // Two zero-filled pages: header page 0 and root page 1. The all-zero page 1 is already a valid
  // empty leaf.
  pages->assign(static_cast<size_t>(pageSize) * 2, 0);
  uint8_t* header = pages->data();
  std::memcpy(header + MagicOffset, Magic, sizeof Magic);
  platform::WriteI32(header + VersionOffset, dbVersion);
  platform::WriteI32(header + TextOrderOffset, options.textOrder);
  platform::WriteI32(header + TextKeyFlagsOffset, options.textKeyFlags);
  // A new file has two pages, root page 1 and an empty free list.
  platform::WriteI32(header + PageCountOffset, 2);
  platform::WriteI32(header + FreePageCountOffset, 0);
  platform::WriteI32(header + FirstFreePageOffset, 0);
  platform::WriteI32(header + RootPageOffset, 1);
  platform::WriteI32(header + PageSizeOffset, pageSize);
  platform::WriteI32(header + KeyLengthOffset, keyLength);
  platform::WriteI32(header + KeyFieldCountOffset, static_cast<int32_t>(keyFields.size()));
  for (size_t i = 0; i < keyFields.size(); ++i) {
    const FieldDefinition& field = fields[keyFields[i]];
    std::memcpy(header + KeyNamesOffset + i * KeyNameSlotSize, field.name.data(), field.name.size());
    // A text field is stored as its negative width (width 20 gives -20); any other field stores
    // its type code.
    const int32_t type = field.type == FieldText ? -field.textWidth : field.type;
    platform::WriteI32(header + KeyTypesOffset + i * 4, type);
  }
  // Page 1 is the root, an empty leaf (flags 0, count 0): all zero.
  return Ok;
}

// Inserts an entry for each record; one working set for the whole fill, so
// pages stay cached between inserts.
static int FillIndex(IndexFile& index, const FieldTable& fields, const std::vector<int>& keyFields,
                     int32_t recordCount, const IndexRecordReader& readRecord) {
  // With no records, no working set is opened.
  if (recordCount <= 0) return Ok;
  IndexState& state = index.State();
  WorkScope work(state);
  if (work.BeginResult() != Ok) return work.BeginResult();
  // The largest end offset of any key field. For example, a field at offset 10 with width 20 needs
  // 30 bytes. Shorter records are rejected before `IndexBuildKey` reads them.
  size_t recordNeeds = 0;  // the record bytes that the key fields cover
  for (size_t i = 0; i < keyFields.size(); ++i) {
    const FieldDefinition& field = fields[keyFields[i]];
    recordNeeds = std::max(recordNeeds, static_cast<size_t>(field.offset) + field.StorageWidth());
  }
  std::vector<uint8_t> record, key, normalised;
  int code = Ok;
  // The record position is the entry's reference; the loop stops at the first error.
  for (int32_t position = 0; position < recordCount && code == Ok; ++position) {
    code = readRecord(position, &record);
    if (code != Ok) break;
    if (record.size() < recordNeeds) {
      code = ErrReadRecord;
      break;
    }
    IndexBuildKey(index, record.data(), &key);
    // The normalised key is inserted, which is the form `CheckEntry` compares against.
    IndexNormaliseKey(index, key.data(), &normalised);
    code = TreeInsert(state, normalised.data(), position);
  }
  return work.End(code);
}

int CreateIndexFileWithLimit(const std::string& path, int32_t dbVersion, const FieldTable& fields,
                             const std::vector<int>& keyFields, const IndexCreateOptions& options,
                             int32_t minPageSize, int32_t recordCount, const IndexRecordReader& readRecord) {
  // Raised so the header always fits in page 0.
  minPageSize = std::max<int32_t>(minPageSize, HeaderSize);
  std::vector<uint8_t> pages;
  int code = BuildFirstPages(dbVersion, fields, keyFields, options, minPageSize, &pages);
  if (code != Ok) return code;
  {
    platform::FileFailure failure = platform::FileFailure::None;
    std::unique_ptr<platform::File> file = platform::File::Create(path, true, &failure);
    if (file == nullptr) return ErrCreateIndex;
    if (!file->WriteAt(0, pages.data(), pages.size(), &failure)) {
      // The handle is closed before the file is deleted.
      file.reset();
      platform::DeleteFile(path);
      return ErrCreateIndex;
    }
  }
  std::unique_ptr<IndexFile> index;
  code = OpenIndexFileWithLimit(platform::FullPath(path), platform::FileAccess::ReadWrite,
                                platform::ShareMode::Exclusive, dbVersion, fields, minPageSize, &index);
  if (code == Ok) code = FillIndex(*index, fields, keyFields, recordCount, readRecord);
  // The index is closed before any deletion, so the file can be removed.
  index.reset();
  if (code != Ok) platform::DeleteFile(path);  // no half-filled index stays behind
  return code;
}

int CreateIndexFile(const std::string& path, int32_t dbVersion, const FieldTable& fields,
                    const std::vector<int>& keyFields, const IndexCreateOptions& options, int32_t recordCount,
                    const IndexRecordReader& readRecord) {
  // Uses the standard MinPageSize as the page-size floor.
  return CreateIndexFileWithLimit(path, dbVersion, fields, keyFields, options, MinPageSize, recordCount,
                                  readRecord);
}

}  // namespace database
