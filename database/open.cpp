// Opening one database: the database file with its header, password, field
// table and record count repair, then the auxiliary file and the index files.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "database/chain.h"
#include "database/cipher_format.h"
#include "database/database_state.h"
#include "database/lock_attempt.h"
#include "database/names.h"
#include "platform/little_endian.h"

namespace database {

using namespace database_format;

namespace {

constexpr size_t MaxIndexFiles = 10;
// How far a record may reach past the end of its last field. Bytes there are
// never used; a larger gap can only be damage, and would make every append
// write (and allocate) the whole gap.
constexpr int64_t MaxRecordSlack = 64 * 1024;
constexpr const char* PromptPassword = "?";

int FailureCode(platform::FileFailure failure) { return CodeOfFileFailure(failure); }

// Reads exactly `length` bytes; a short read gives `shortCode`.
int ReadExactly(CipherFile& file, uint64_t position, void* buffer, size_t length, int shortCode) {
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file.ReadAt(position, buffer, length, &done, &failure)) return FailureCode(failure);
  return done == length ? Ok : shortCode;
}

bool CheckStringMatches(const uint8_t* header, const std::string& checkString) {
  if (checkString.size() != cipher_format::CheckStringLength) return false;
  const std::string stored(reinterpret_cast<const char*>(header + CheckStringOffset), checkString.size());
  return NamesEqual(stored, checkString);
}

// The state of one open while it runs; whatever it took is released when it
// fails (the files close with the Database).
class Opening {
 public:
  Opening(const OpenOptions& options, const std::string& fullPath) : options_(options), fullPath_(fullPath) {}
  int Run(std::unique_ptr<Database>* out);

 private:
  int CheckPassword();
  int PromptForPassword();
  int ReadFieldTable();
  int CheckRecordLayout();
  int RepairRecordCount();
  int CheckFieldDefinitions();
  int OpenIndexFiles();

  const OpenOptions& options_;
  const std::string& fullPath_;
  std::unique_ptr<Database> db_ = std::make_unique<Database>();
  platform::FileAccess access_ = platform::FileAccess::ReadWrite;
  std::string password_;  // the password that opened the file
  int32_t recordCount_ = 0;
  uint64_t fileLength_ = 0;
};

int Opening::Run(std::unique_ptr<Database>* out) {
  Database& db = *db_;
  // The alias.
  if (!options_.alias.empty() && !IsValidName(options_.alias)) return ErrAlias;
  // Access, share mode and prompt mode.
  access_ = options_.readOnly ? platform::FileAccess::Read : platform::FileAccess::ReadWrite;
  const bool prompt = options_.password == PromptPassword;
  password_ = prompt ? std::string() : options_.password;
  db.exclusive = options_.share == platform::ShareMode::Exclusive;
  db.locks = LockList(db.exclusive);
  // The database file.
  if (int code = CipherFile::Open(fullPath_, access_, options_.share, password_, &db.file); code != Ok) return code;
  // Held whole while it is checked and repaired (Lock skips an exclusive open).
  // Another program that is opening, counting or appending holds a lock inside
  // that range for a moment, so the lock waits for it (and the auxiliary and
  // index files' whole-file locks below) as the record count does.
  RaisedWaitTime wait(ShortStepWaitTime);
  if (int code = db.locks.Lock(db.file->Raw(), WholeFile); code != Ok) return code;
  auto steps = [&]() -> int {
    // The header.
    if (int code = ReadExactly(*db.file, 0, db.header, HeaderSize, ErrNotDatabaseFile); code != Ok) return code;
    // Magic and password.
    if (std::memcmp(db.header, PlainMagic, 4) == 0) {
      if (!password_.empty()) return ErrPassword;
    } else if (std::memcmp(db.header, EncryptedMagic, 4) == 0) {
      if (int code = prompt ? PromptForPassword() : CheckPassword(); code != Ok) return code;
    } else {
      return ErrNotDatabaseFile;
    }
    // Header rules, then the version.
    recordCount_ = platform::ReadI32(db.header + RecordCountOffset);
    db.recordLength = platform::ReadI32(db.header + RecordLengthOffset);
    db.version = platform::ReadI32(db.header + VersionOffset);
    if (recordCount_ < 0 || platform::ReadI32(db.header + NextRecordIdOffset) < 1 || db.recordLength < 1) {
      return ErrNotDatabaseFile;
    }
    if (db.version > CurrentVersion) return ErrVersionTooHigh;
    // The field table, the record count against the file length, every field definition.
    if (int code = ReadFieldTable(); code != Ok) return code;
    if (int code = CheckRecordLayout(); code != Ok) return code;
    if (int code = RepairRecordCount(); code != Ok) return code;
    if (int code = CheckFieldDefinitions(); code != Ok) return code;
    // The auxiliary file, with the password that opened the database file.
    const bool needsAuxiliary = std::any_of(db.fields.begin(), db.fields.end(), [](const FieldDefinition& f) {
      return f.type == FieldBytes || f.type == FieldMemo;
    });
    if (needsAuxiliary) {
      if (int code = OpenAuxiliaryFile(AuxiliaryPath(fullPath_), access_, options_.share, password_, db.version,
                                       &db.auxiliary);
          code != Ok) {
        return code;
      }
    }
    // The index files.
    return OpenIndexFiles();
  };
  const int code = steps();
  // The whole-file lock ends with the checks, whatever their outcome.
  const int unlockCode = db.locks.Unlock(db.file->Raw(), WholeFile);
  std::fill(password_.begin(), password_.end(), ' ');
  if (code != Ok) return code;
  if (unlockCode != Ok) return unlockCode;
  // The open database takes over.
  db.fullPath = fullPath_;
  db.baseName = BaseNameOf(fullPath_);
  db.alias = options_.alias;
  db.currentRecord = 0;
  db.currentIndex = db.indexes.empty() ? -1 : 0;
  *out = std::move(db_);
  return Ok;
}

int Opening::CheckPassword() {
  if (password_.empty()) return ErrPassword;
  return CheckStringMatches(db_->header, db_->file->CheckString()) ? Ok : ErrPassword;
}

// Up to three attempts through the caller's prompt (none: the user cannot be
// asked, as when the first is cancelled). Each entered text keys the file
// layer, the header is read again and checked.
int Opening::PromptForPassword() {
  Database& db = *db_;
  for (int attempt = 0; attempt < PasswordAttempts; ++attempt) {
    std::string entered;
    if (!options_.prompt || !options_.prompt(attempt, PasswordMessageLine(attempt), &entered)) return ErrPassword;
    db.file->SetPassword(entered);
    int code = ReadExactly(*db.file, 0, db.header, HeaderSize, ErrNotDatabaseFile);
    const bool accepted = code == Ok && !entered.empty() && CheckStringMatches(db.header, db.file->CheckString());
    if (accepted) password_ = entered;
    std::fill(entered.begin(), entered.end(), ' ');
    if (code != Ok) return code;
    if (accepted) return Ok;
  }
  return ErrPassword;
}

// The field count and the field table; a short table or a count below 1
// is not a database file. The table is checked against the file length
// before anything is allocated for it.
int Opening::ReadFieldTable() {
  Database& db = *db_;
  uint8_t countBytes[4];
  if (int code = ReadExactly(*db.file, FieldCountOffset, countBytes, 4, ErrNotDatabaseFile); code != Ok) return code;
  const int32_t count = platform::ReadI32(countBytes);
  if (count < 1) return ErrNotDatabaseFile;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!db.file->Length(&fileLength_, &failure)) return FailureCode(failure);
  const uint64_t tableSize = static_cast<uint64_t>(count) * FieldDefinitionSize;
  if (FieldTableOffset + tableSize > fileLength_) return ErrNotDatabaseFile;
  std::vector<uint8_t> table;
  try {
    table.resize(tableSize);
    db.fields.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return ErrAllocation;
  }
  if (int code = ReadExactly(*db.file, FieldTableOffset, table.data(), table.size(), ErrNotDatabaseFile); code != Ok) {
    return code;
  }
  for (size_t i = 0; i < db.fields.size(); ++i) {
    const uint8_t* entry = table.data() + i * FieldDefinitionSize;
    FieldDefinition& field = db.fields[i];
    const void* nul = std::memchr(entry + FieldNameOffset, 0, FieldNameMaxLength + 1);
    // A name without its NUL in place is caught by the definition check.
    field.name = nul ? std::string(reinterpret_cast<const char*>(entry + FieldNameOffset))
                     : std::string(reinterpret_cast<const char*>(entry + FieldNameOffset), FieldNameMaxLength + 1);
    field.type = platform::ReadI32(entry + FieldTypeOffset);
    field.offset = platform::ReadI32(entry + FieldOffsetOffset);
    field.textWidth = platform::ReadI32(entry + FieldWidthOffset);
  }
  db.dataStart = static_cast<int64_t>(FieldTableOffset + tableSize);
  return Ok;
}

// The record layout, before the count repair would cut the file by a record
// length that is only damage: the record ID and every field lie inside the
// record without overlapping, and the record reaches at most MaxRecordSlack
// past its last field. A field whose type or text width is broken has no
// extent here; the definition check refuses it.
int Opening::CheckRecordLayout() {
  const Database& db = *db_;
  if (db.recordLength < static_cast<int32_t>(RecordIdSize)) return ErrNotDatabaseFile;
  std::vector<std::pair<int64_t, int64_t>> extents;  // [begin, end) of each field
  try {
    extents.reserve(db.fields.size());
  } catch (const std::bad_alloc&) {
    return ErrAllocation;
  }
  for (const FieldDefinition& field : db.fields) {
    const int32_t width = field.StorageWidth();
    if (width < 1) continue;
    extents.emplace_back(field.offset, int64_t{field.offset} + width);
  }
  std::sort(extents.begin(), extents.end());
  int64_t used = RecordIdSize;  // the end of what lies before the next field
  for (const auto& [begin, end] : extents) {
    if (begin < used || end > db.recordLength) return ErrNotDatabaseFile;
    used = end;
  }
  return db.recordLength > used + MaxRecordSlack ? ErrNotDatabaseFile : Ok;
}

// The number of whole records in the file against the header's count: a
// longer file loses its partial or extra record, a shorter one gets the count
// of what it holds (read-write only).
int Opening::RepairRecordCount() {
  Database& db = *db_;
  const int64_t whole = (static_cast<int64_t>(fileLength_) - db.dataStart) / db.recordLength;
  platform::FileFailure failure = platform::FileFailure::None;
  if (whole < recordCount_) {
    if (access_ == platform::FileAccess::Read) return ErrDatabaseSize;
    uint8_t repaired[4];
    platform::WriteI32(repaired, static_cast<int32_t>(whole));
    if (!db.file->WriteAt(RecordCountOffset, repaired, 4, &failure)) return FailureCode(failure);
    platform::WriteI32(db.header + RecordCountOffset, static_cast<int32_t>(whole));
    recordCount_ = static_cast<int32_t>(whole);
  }
  const uint64_t end = static_cast<uint64_t>(db.RecordPosition(recordCount_));
  if (access_ == platform::FileAccess::ReadWrite && fileLength_ != end) {
    if (!db.file->SetLength(end, &failure)) return FailureCode(failure);
    fileLength_ = end;
  }
  return Ok;
}

// Every field definition (where each lies was checked with the layout).
int Opening::CheckFieldDefinitions() {
  const Database& db = *db_;
  for (const FieldDefinition& field : db.fields) {
    if (field.name.size() > FieldNameMaxLength) return ErrNotDatabaseFile;
    if (field.offset < 0 || field.type < FieldByte || field.type > FieldMemo) return ErrNotDatabaseFile;
    if (field.type == FieldText && field.textWidth < 1) return ErrNotDatabaseFile;
  }
  return Ok;
}

// Each named index file: default extension, the database's folder for a
// bare name, no file twice, then its header and key fields checked.
int Opening::OpenIndexFiles() {
  Database& db = *db_;
  if (options_.indexNames.size() > MaxIndexFiles) return ErrTooManyIndexes;
  const std::string folder = FolderOf(fullPath_);
  std::vector<std::string> opened;
  for (const std::string& name : options_.indexNames) {
    std::string path = WithDefaultExtension(name, "KNX");
    if (LastSeparator(path) == std::string::npos) path = folder + path;
    const std::string full = platform::FullPath(path);
    if (full.empty()) return ErrOpenIndex;
    for (const std::string& other : opened) {
      if (NamesEqual(other, full)) return ErrIndexAlreadyOpen;
    }
    std::unique_ptr<IndexFile> index;
    if (int code = OpenIndexFile(full, access_, options_.share, db.version, db.fields, &index); code != Ok) {
      return code;
    }
    db.indexes.push_back(std::move(index));
    db.indexNames.push_back(BaseNameOf(full));
    opened.push_back(full);
  }
  return Ok;
}

}  // namespace

Database::~Database() {
  if (file) locks.ReleaseAll(file->Raw());
  file.reset();
  auxiliary.reset();
  indexes.clear();
}

int OpenDatabaseFiles(const OpenOptions& options, const std::string& fullPath, std::unique_ptr<Database>* out) {
  Opening opening(options, fullPath);
  return opening.Run(out);
}

}  // namespace database
