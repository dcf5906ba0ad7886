// Helpers for the index file tests: a temporary index over a small field table.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "database/field.h"
#include "database/index/index_file.h"
#include "database/index/index_limits.h"
#include "platform/gbk.h"
#include "platform/test_directory.h"

namespace database::testing {

inline constexpr int32_t TestVersion = 0x00010000;

// Record layout of the test table: ID, 名称 (text 50), 编号 (integer),
// 价格 (double), 日期 (date-time), 标记 (logic), 短名 (text 6).
inline FieldTable TestFields() {
  FieldTable fields(6);
  fields[0] = {"名称", FieldText, 4, 50};
  fields[1] = {"编号", FieldInt, 54, 0};
  fields[2] = {"价格", FieldDouble, 58, 0};
  fields[3] = {"日期", FieldDateTime, 66, 0};
  fields[4] = {"标记", FieldBool, 74, 0};
  fields[5] = {"短名", FieldText, 75, 6};
  return fields;
}
inline constexpr size_t TestRecordLength = 81;

class TestIndex {
 public:
  TestIndex() : fields_(TestFields()), path_(directory_.Gbk() + "/索引.KNX") {}

  // Creates and opens the index; `pageSize` may go down to the header size.
  int Create(const std::vector<int>& keyFields, int32_t pageSize, int32_t textOrder = 0, int32_t flags = 0) {
    IndexCreateOptions options;
    options.pageSize = pageSize;
    options.textOrder = textOrder;
    options.textKeyFlags = flags;
    int code = CreateIndexFileWithLimit(path_, TestVersion, fields_, keyFields, options, 0, 0, nullptr);
    if (code != Ok) return code;
    return Reopen();
  }
  int Reopen() {
    index_.reset();
    return OpenIndexFileWithLimit(path_, platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone,
                                  TestVersion, fields_, 0, &index_);
  }

  IndexFile& Index() { return *index_; }
  const FieldTable& Fields() const { return fields_; }
  const std::string& Path() const { return path_; }
  std::string NativePath() const { return platform::GbkToUtf8(path_); }

  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(NativePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Problems found by the checker ("" when sound), with the key each record gives.
  std::string Check(const std::vector<std::vector<uint8_t>>* recordKeys) {
    std::vector<std::string> problems;
    const int code = CheckIndexFile(*index_, recordKeys, &problems);
    std::string text = code == Ok ? "" : "code " + std::to_string(code) + ":";
    for (const std::string& problem : problems) text += "\n" + problem;
    return text;
  }

 private:
  platform::testing::TestDirectory directory_;
  FieldTable fields_;
  std::string path_;
  std::unique_ptr<IndexFile> index_;
};

// A text key part of `width` bytes.
inline std::vector<uint8_t> TextKey(const std::string& text, size_t width) {
  std::vector<uint8_t> key(width, 0);
  std::memcpy(key.data(), text.data(), std::min(width, text.size()));
  return key;
}

inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}
inline int16_t Int16At(const std::vector<uint8_t>& bytes, size_t offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

}  // namespace database::testing
