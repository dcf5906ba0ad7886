// What one open database holds (internal to the engine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/cipher_file.h"
#include "database/database.h"
#include "database/database_format.h"
#include "database/index/index_file.h"
#include "database/lock_list.h"

namespace database {

struct Database {
  std::unique_ptr<CipherFile> file;
  bool exclusive = false;
  std::string fullPath;
  std::string baseName;
  std::string alias;
  uint8_t header[database_format::HeaderSize] = {};
  int32_t version = 0;
  int32_t recordLength = 0;
  FieldTable fields;
  int64_t dataStart = 0;
  int32_t currentRecord = 0;
  std::unique_ptr<CipherFile> auxiliary;
  std::vector<std::unique_ptr<IndexFile>> indexes;
  std::vector<std::string> indexNames;
  int currentIndex = -1;
  LockList locks{false};

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  int64_t RecordPosition(int32_t record) const {
    return dataStart + static_cast<int64_t>(record) * recordLength;
  }
};

// Turns a field's stored bytes (`value` holds exactly its storage width) into
// what ReadField gives: logic 0 or 1, a clamped date-time, the chain of a memo
// or byte-set field (ErrReadField without an auxiliary file, or the chain's
// code), a text or memo cut at its first NUL.
int DecodeStoredField(Database& db, const FieldDefinition& definition, std::vector<uint8_t>* value);

// Opens one database as the manager's open asks (steps after the path has
// been resolved and checked against the open databases). `fullPath` is the
// resolved path of the database file.
int OpenDatabaseFiles(const OpenOptions& options, const std::string& fullPath, std::unique_ptr<Database>* out);

}  // namespace database
