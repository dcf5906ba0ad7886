// Helpers for the engine tests: raw database files built byte by byte (so that
// a test can break any rule), file access by native path, and a fixture that
// leaves the process's open databases and wait time as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/database_format.h"
#include "database/lock_attempt.h"
#include "database/page_cipher.h"
#include "platform/gbk.h"
#include "platform/little_endian.h"
#include "platform/test_directory.h"

namespace database::testing {

struct RawField {
  std::string name;
  int32_t type = FieldInt;
  int32_t offset = 4;
  int32_t width = 0;
};

// A database file as bytes. Counts and lengths not set are computed.
struct RawDatabase {
  std::string magic = "PKDB";
  int32_t version = database_format::CurrentVersion;
  std::optional<int32_t> recordCount;   // default: the number of records
  std::optional<int32_t> nextRecordId;  // default: records + 1
  std::optional<int32_t> recordLength;  // default: 4 + the widths of the fields
  std::optional<int32_t> fieldCount;    // default: the number of fields
  std::string password;      // encrypts everything after the magic
  std::vector<RawField> fields;
  std::vector<std::vector<uint8_t>> records;  // each padded or cut to the record length

  int32_t Length() const {
    if (recordLength) return *recordLength;
    int32_t length = 4;
    for (const RawField& f : fields) {
      FieldDefinition d;
      d.type = f.type;
      d.textWidth = f.width;
      length += d.StorageWidth();
    }
    return length;
  }

  std::vector<uint8_t> Bytes() const {
    using namespace database_format;
    std::vector<uint8_t> bytes(FieldTableOffset + fields.size() * FieldDefinitionSize, 0);
    std::memcpy(bytes.data(), magic.data(), std::min<size_t>(magic.size(), 4));
    platform::WriteI32(&bytes[VersionOffset], version);
    platform::WriteI32(&bytes[RecordCountOffset], recordCount.value_or(static_cast<int32_t>(records.size())));
    platform::WriteI32(&bytes[NextRecordIdOffset], nextRecordId.value_or(static_cast<int32_t>(records.size()) + 1));
    platform::WriteI32(&bytes[RecordLengthOffset], Length());
    if (!password.empty()) {
      const std::string check = CheckString(password);
      std::memcpy(&bytes[CheckStringOffset], check.data(), check.size());
    }
    platform::WriteI32(&bytes[FieldCountOffset], fieldCount.value_or(static_cast<int32_t>(fields.size())));
    for (size_t i = 0; i < fields.size(); ++i) {
      uint8_t* entry = &bytes[FieldTableOffset + i * FieldDefinitionSize];
      std::memcpy(entry, fields[i].name.data(), std::min<size_t>(fields[i].name.size(), 20));
      platform::WriteI32(entry + FieldTypeOffset, fields[i].type);
      platform::WriteI32(entry + FieldOffsetOffset, fields[i].offset);
      platform::WriteI32(entry + FieldWidthOffset, fields[i].width);
    }
    for (const auto& record : records) {
      std::vector<uint8_t> padded = record;
      padded.resize(static_cast<size_t>(std::max(Length(), 0)), 0);
      bytes.insert(bytes.end(), padded.begin(), padded.end());
    }
    if (!password.empty()) {
      PageCipher cipher(password);
      cipher.Transform(0, bytes.data(), bytes.size());
    }
    return bytes;
  }
};

inline std::vector<uint8_t> Int32Bytes(int32_t value) {
  std::vector<uint8_t> bytes(4);
  platform::WriteI32(bytes.data(), value);
  return bytes;
}

inline void WriteFileBytes(const std::string& gbkPath, const std::vector<uint8_t>& bytes) {
  std::ofstream out(platform::NativePath(gbkPath), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& gbkPath) {
  std::ifstream in(platform::NativePath(gbkPath), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test gets its own folder (with Chinese characters in its name) and
// ends with no database open and the wait time back at 0.
class EngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseAll();
    SetWaitTime(0);
  }
  std::string Path(const std::string& name) const { return directory_.Gbk() + "/" + name; }

  // Opens `name` with the options given and returns the code.
  int OpenFile(const std::string& name, bool readOnly = false, const std::string& password = "",
               platform::ShareMode share = platform::ShareMode::DenyNone) {
    OpenOptions options;
    options.name = Path(name);
    options.readOnly = readOnly;
    options.password = password;
    options.share = share;
    return Open(options);
  }

  platform::testing::TestDirectory directory_;
};

}  // namespace database::testing
