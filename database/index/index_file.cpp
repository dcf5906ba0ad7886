// Opening an index file with its database, and the hooks the engine calls.
#include "database/index/index_file.h"

#include <algorithm>
#include <cstring>

#include "database/error_codes.h"
#include "database/index/index_btree.h"
#include "database/index/index_limits.h"
#include "database/index/index_pages.h"
#include "database/lock_attempt.h"
#include "database/names.h"
#include "platform/little_endian.h"

namespace database {

using namespace index_format;

// Opens an index file by locking it whole, reading its header and checking it against the database
// version and field table, then unlocking. On success an IndexState holds the derived geometry,
// the key layout and the record offsets of the key fields, and the returned IndexFile owns it. The
// engine hooks normalise keys through that layout and run each tree change or read inside a
// WorkScope over the same state. The result of each tree routine is passed through the scope's
// End, which gives the final code. The accessors only read the geometry and never touch the file.
IndexFile::IndexFile(std::unique_ptr<IndexState> state) : state_(std::move(state)) {}
// The header only forward-declares IndexState, so the destructor is defaulted here. That lets
// unique_ptr<IndexState> be destroyed in this file, where the type is complete.
IndexFile::~IndexFile() = default;

// Checks the header of an index file; fills the geometry.
static int CheckHeader(const uint8_t* header, int32_t dbVersion, int32_t minPageSize, uint64_t fileLength,
                       const FieldTable& fields, IndexState* state) {
  // The magic is compared first, so a file of another kind is turned away before any other header
  // value is trusted.
  if (std::memcmp(header + MagicOffset, Magic, sizeof Magic) != 0) return ErrNotIndexFile;
  if (platform::ReadI32(header + VersionOffset) != dbVersion) return ErrIndexVersion;
  const int32_t pageCount = platform::ReadI32(header + PageCountOffset);
  const int32_t freeCount = platform::ReadI32(header + FreePageCountOffset);
  const int32_t firstFree = platform::ReadI32(header + FirstFreePageOffset);
  const int32_t root = platform::ReadI32(header + RootPageOffset);
  const int32_t pageSize = platform::ReadI32(header + PageSizeOffset);
  const int32_t keyLength = platform::ReadI32(header + KeyLengthOffset);
  const int32_t keyFieldCount = platform::ReadI32(header + KeyFieldCountOffset);
  // Page 0 holds the header, so a file needs at least two pages. The root and the first free page
  // must name pages 1 to pageCount - 1, and the free count can never exceed the number of
  // non-header pages. firstFree may be 0, which these bounds allow.
  if (pageCount < 2 || freeCount < 0 || freeCount > pageCount - 1 || firstFree < 0 || firstFree > pageCount - 1 ||
      root < 1 || root > pageCount - 1 || pageSize < minPageSize || keyLength < 1 || keyLength > MaxKeyLength ||
      keyFieldCount < 1 || keyFieldCount > MaxKeyFields) {
    return ErrNotIndexFile;
  }
  // Positions stay below 2^31, and a page's count is an int16.
  const int32_t maxEntries = MaxEntries(pageSize, keyLength);
  // The product is formed in 64 bits, so a huge page count times the page size cannot overflow
  // before the comparison.
  if (static_cast<int64_t>(pageCount) * pageSize > MaxFileLength || maxEntries < 3 || maxEntries > INT16_MAX) {
    return ErrNotIndexFile;
  }
  std::vector<std::string> names;
  std::vector<int32_t> types;
  int32_t total = 0;
  for (int i = 0; i < keyFieldCount; ++i) {
    // Each name sits in a fixed slot and must end with a NUL inside that slot; the bytes before
    // the NUL become the name.
    const uint8_t* slot = header + KeyNamesOffset + i * KeyNameSlotSize;
    const void* nul = std::memchr(slot, 0, KeyNameSlotSize);
    if (nul == nullptr) return ErrNotIndexFile;
    names.emplace_back(reinterpret_cast<const char*>(slot), static_cast<const uint8_t*>(nul) - slot);
    const int32_t type = platform::ReadI32(header + KeyTypesOffset + i * 4);
    // A negative type means text whose width is its magnitude. A width of 0 marks a type that is
    // not accepted.
    const int32_t width = KeyPartWidth(type);
    if (width == 0 || width > MaxKeyLength) return ErrNotIndexFile;  // the sum below stays small
    total += width;
    // The running total is checked after each field, so an early field cannot push the sum past
    // MaxKeyLength unnoticed.
    if (total > MaxKeyLength) return ErrNotIndexFile;
    for (int j = 0; j < i; ++j) {
      if (NamesEqual(names[j], names[i])) return ErrNotIndexFile;
    }
    types.push_back(type);
  }
  // The widths must add up exactly to the stored key length; for example, text 50 plus an integer
  // of 4 needs 54.
  if (total != keyLength) return ErrNotIndexFile;
  // This check runs only after the header is structurally sound. For example, 3 pages of 512 bytes
  // need a file of at least 1536 bytes.
  if (fileLength < static_cast<uint64_t>(pageCount) * static_cast<uint64_t>(pageSize)) return ErrIndexSize;

  // If a field match below fails, the geometry is left half-filled. The caller then drops the
  // whole state, so that partial state is never used.
  IndexGeometry& geometry = state->geometry;
  for (int i = 0; i < keyFieldCount; ++i) {
    int found = -1;
    // This takes the first field whose name matches by NamesEqual, which the tests show ignores
    // letter case.
    for (size_t f = 0; f < fields.size() && found < 0; ++f) {
      if (NamesEqual(fields[f].name, names[i])) found = static_cast<int>(f);
    }
    if (found < 0) return ErrKeyFieldMissing;
    const FieldDefinition& field = fields[found];
    // A text key part must match a text field of exactly that width; for example, type -50 needs
    // textWidth 50.
    if (types[i] < 0) {
      if (field.type != FieldText) return ErrKeyFieldType;
      if (field.textWidth != -types[i]) return ErrKeyFieldSize;
    } else if (field.type != types[i]) {
      return ErrKeyFieldType;
    }
    // keyFields and fieldOffsets stay parallel, one element per key part in header order, and
    // IndexBuildKey relies on this.
    geometry.keyFields.push_back(found);
    state->fieldOffsets.push_back(field.offset);
  }
  geometry.keyTypes = types;
  geometry.textOrder = platform::ReadI32(header + TextOrderOffset);
  geometry.textKeyFlags = platform::ReadI32(header + TextKeyFlagsOffset);
  geometry.pageSize = pageSize;
  geometry.keyLength = keyLength;
  geometry.maxEntries = maxEntries;
  // H is M halved and rounded down; for example, 63 gives 31.
  geometry.halfEntries = maxEntries / 2;
  state->layout.types = types;
  state->layout.length = keyLength;
  state->layout.textOrder = geometry.textOrder;
  state->layout.textKeyFlags = geometry.textKeyFlags;
  state->version = dbVersion;
  return Ok;
}

int OpenIndexFileWithLimit(const std::string& fullPath, platform::FileAccess access, platform::ShareMode share,
                           int32_t dbVersion, const FieldTable& fields, int32_t minPageSize,
                           std::unique_ptr<IndexFile>* out) {
  // Page 0 must hold the whole header, so no caller limit below HeaderSize is accepted.
  minPageSize = std::max<int32_t>(minPageSize, HeaderSize);  // page 0 holds the header
  auto state = std::make_unique<IndexState>();
  // Any failure to open the file becomes ErrOpenIndex. The state is freed on return.
  if (OpenWithRetry(fullPath, access, share, &state->file) != Ok) return ErrOpenIndex;
  state->fullPath = fullPath;
  // The whole file stays locked while the header is read, so another process writing it cannot be
  // seen half-done.
  int code = LockRange(*state->file, 0, platform::WholeFileLockLength);
  if (code != Ok) return code;
  uint8_t header[HeaderSize];
  size_t done = 0;
  uint64_t length = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  // A read that gives fewer than HeaderSize bytes counts as not an index file.
  if (!state->file->ReadAt(0, header, HeaderSize, &done, &failure) || done != HeaderSize) {
    code = ErrNotIndexFile;
  } else if (!state->file->Length(&length, &failure)) {
    code = CodeOfFileFailure(failure);
  } else {
    code = CheckHeader(header, dbVersion, minPageSize, length, fields, state.get());
  }
  // The unlock runs whatever the checks gave. Its failure is reported only when everything before
  // it succeeded, so the first error wins.
  const int unlocked = UnlockRange(*state->file, 0, platform::WholeFileLockLength);
  if (code == Ok) code = unlocked;
  if (code != Ok) return code;
  *out = std::make_unique<IndexFile>(std::move(state));
  return Ok;
}

int OpenIndexFile(const std::string& fullPath, platform::FileAccess access, platform::ShareMode share,
                  int32_t dbVersion, const FieldTable& fields, std::unique_ptr<IndexFile>* out) {
  return OpenIndexFileWithLimit(fullPath, access, share, dbVersion, fields, MinPageSize, out);
}

const std::string& IndexFullPath(const IndexFile& index) { return index.State().fullPath; }

bool IndexUsesField(const IndexFile& index, int fieldIndex) {
  for (int f : index.State().geometry.keyFields) {
    if (f == fieldIndex) return true;
  }
  return false;
}

int IndexKeyLength(const IndexFile& index) { return index.State().geometry.keyLength; }

const IndexGeometry& IndexGetGeometry(const IndexFile& index) { return index.State().geometry; }

// The key is each key part's stored bytes, taken at the field's record offset with the width of
// its type, and appended in header order. For example, key fields {2, 1} give 8 bytes of field 2
// followed by 4 bytes of field 1. The record must reach every such offset plus its width.
void IndexBuildKey(const IndexFile& index, const uint8_t* record, std::vector<uint8_t>* key) {
  const IndexState& state = index.State();
  key->clear();
  for (size_t i = 0; i < state.geometry.keyFields.size(); ++i) {
    const int32_t width = KeyPartWidth(state.geometry.keyTypes[i]);
    const uint8_t* bytes = record + state.fieldOffsets[i];
    key->insert(key->end(), bytes, bytes + width);
  }
}

// out is resized to the key length, and the input key is read as a key of that many bytes.
void IndexNormaliseKey(const IndexFile& index, const uint8_t* key, std::vector<uint8_t>* out) {
  const IndexState& state = index.State();
  out->resize(static_cast<size_t>(state.geometry.keyLength));
  NormaliseKey(state.layout, key, out->data());
}

// Inserts or deletes (TreeInsert or TreeDelete) the entry of the normalised
// key inside a working set of its own.
static int ChangeEntry(IndexFile& index, int32_t recordPosition, const uint8_t* key,
                       int (*change)(IndexState&, const uint8_t*, int32_t)) {
  // The key is normalised before the working set begins. If BeginResult fails, the tree is not
  // touched and that code is returned.
  IndexState& state = index.State();
  std::vector<uint8_t> normalised;
  IndexNormaliseKey(index, key, &normalised);
  WorkScope work(state);
  if (work.BeginResult() != Ok) return work.BeginResult();
  return work.End(change(state, normalised.data(), recordPosition));
}

int IndexInsertEntry(IndexFile& index, int32_t recordPosition, const uint8_t* key) {
  return ChangeEntry(index, recordPosition, key, TreeInsert);
}

int IndexDeleteEntry(IndexFile& index, int32_t recordPosition, const uint8_t* key) {
  return ChangeEntry(index, recordPosition, key, TreeDelete);
}

int IndexMoveEntry(IndexFile& index, int32_t recordPosition, const uint8_t* oldKey, const uint8_t* newKey) {
  IndexState& state = index.State();
  const size_t k = static_cast<size_t>(state.geometry.keyLength);
  // Identical raw keys leave nothing to do and are caught before any normalising.
  if (std::memcmp(oldKey, newKey, k) == 0) return Ok;
  std::vector<uint8_t> oldNormalised, newNormalised;
  IndexNormaliseKey(index, oldKey, &oldNormalised);
  IndexNormaliseKey(index, newKey, &newNormalised);
  // For example, with letter case ignored, "abc" to "AbC" leaves the file untouched.
  if (oldNormalised == newNormalised) return Ok;  // they differ only in what normalising drops
  WorkScope work(state);
  if (work.BeginResult() != Ok) return work.BeginResult();
  // The insert is attempted whatever the delete gave, and the insert's code passed through End is
  // the result.
  TreeDelete(state, oldNormalised.data(), recordPosition);  // a missing old entry is no failure
  return work.End(TreeInsert(state, newNormalised.data(), recordPosition));
}

int IndexReadEntries(IndexFile& index, const uint8_t* key, size_t maxCount, std::vector<IndexEntry>* out) {
  IndexState& state = index.State();
  out->clear();
  std::vector<uint8_t> normalised;
  // A null key leaves normalised empty and makes TreeSeek start at the first entry.
  if (key != nullptr) IndexNormaliseKey(index, key, &normalised);
  WorkScope work(state);
  if (work.BeginResult() != Ok) return work.BeginResult();
  TreePath path;
  int code = TreeSeek(state, key != nullptr ? normalised.data() : nullptr, &path);
  // The loop steps forward only while more entries are wanted. When exactly maxCount entries are
  // found, it stops without moving past the last one. With maxCount 0 no entry is read and the
  // seek's code is returned.
  while (code == Ok && out->size() < maxCount) {
    IndexEntry entry;
    code = TreeEntry(state, path, &entry.record, &entry.key);
    if (code != Ok) break;
    out->push_back(std::move(entry));
    if (out->size() < maxCount) code = TreeNext(state, &path);
  }
  // A code that ends the stepping early is returned with the entries collected so far still in
  // out.
  return work.End(code);
}

}  // namespace database
