// Index files opened with a database: the add-record and write-field hooks,
// creation from existing records and the open rules for index names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "database/database.h"
#include "database/database_state.h"
#include "database/error_codes.h"
#include "database/index/index_file.h"
#include "database/index/index_test_support.h"
#include "database/lock_attempt.h"

namespace database {
namespace {

class IndexEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Create(Path("图片"), {{"名称", FieldText, 20}, {"数量", FieldInt, 0}, {"备注", FieldMemo, 0}}, ""), 0);
  }
  void TearDown() override { CloseAll(); }
  std::string Path(const std::string& name) const { return directory_.Gbk() + "/" + name; }

  int OpenWith(const std::vector<std::string>& indexNames) {
    CloseAll();
    OpenOptions options;
    options.name = Path("图片");
    options.indexNames = indexNames;
    return Open(options);
  }
  // Creates index `name` over `keyFields` through an open of the database alone.
  int MakeIndex(const std::string& name, const std::vector<int>& keyFields, int32_t flags = 0) {
    int code = OpenWith({});
    if (code != Ok) return code;
    IndexCreateOptions options;
    options.pageSize = 512;
    options.textKeyFlags = flags;
    code = CreateIndex(*CurrentDatabase(), name, keyFields, options);
    CloseAll();
    return code;
  }
  std::vector<uint8_t> IndexBytes(const std::string& name) const {
    std::ifstream in(platform::GbkToUtf8(Path(name)), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string CheckAll() {
    std::vector<std::string> problems;
    const int code = CheckIndexes(*CurrentDatabase(), &problems);
    std::string text = code == Ok ? "" : std::to_string(code);
    for (const std::string& line : problems) text += "\n" + line;
    return text;
  }
  int WriteText(int field, const std::string& text) {
    return WriteField(*CurrentDatabase(), field, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
  }

  platform::testing::TestDirectory directory_;
};

TEST_F(IndexEngineTest, AppendedRecordsGetZeroKeyEntriesInRecordOrder) {
  ASSERT_EQ(MakeIndex("名称", {0}), 0);
  ASSERT_EQ(MakeIndex("数量", {1, 0}), 0);
  ASSERT_EQ(OpenWith({"名称", "数量"}), 0);
  Database& db = *CurrentDatabase();
  ASSERT_EQ(db.indexes.size(), 2u);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(AddRecord(db), 0);
  EXPECT_EQ(CheckAll(), "");
  for (auto& index : db.indexes) {
    std::vector<IndexEntry> entries;
    ASSERT_EQ(IndexReadEntries(*index, nullptr, 1000, &entries), ErrLastIndexEntry);
    ASSERT_EQ(entries.size(), 120u);
    for (int32_t i = 0; i < 120; ++i) {
      EXPECT_EQ(entries[i].record, i);
      EXPECT_EQ(entries[i].key, std::vector<uint8_t>(IndexKeyLength(*index), 0));
    }
  }
}

TEST_F(IndexEngineTest, RewritingKeyFieldsMovesEntriesAndUnchangedValuesWriteNothing) {
  ASSERT_EQ(OpenWith({}), 0);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(AddRecord(*CurrentDatabase()), 0);
  for (int32_t i = 0; i < 30; ++i) {
    ASSERT_EQ(GoTo(*CurrentDatabase(), i), 0);
    ASSERT_EQ(WriteText(0, std::string(1, static_cast<char>('z' - i % 10))), 0);
  }
  // Creation fills the index from the existing records; the case-folding index ignores letter case.
  ASSERT_EQ(MakeIndex("名称", {0}), 0);
  ASSERT_EQ(MakeIndex("大写", {0}, 1), 0);
  ASSERT_EQ(OpenWith({"名称", "大写"}), 0);
  Database& db = *CurrentDatabase();
  EXPECT_EQ(CheckAll(), "");
  std::vector<IndexEntry> entries;
  ASSERT_EQ(IndexReadEntries(*db.indexes[0], nullptr, 3, &entries), 0);
  EXPECT_EQ(entries[0].record, 9);  // "q" is the smallest name, records 9, 19, 29
  EXPECT_EQ(entries[1].record, 19);

  ASSERT_EQ(GoTo(db, 4), 0);
  const std::vector<uint8_t> plainBefore = IndexBytes("名称.KNX");
  const std::vector<uint8_t> foldedBefore = IndexBytes("大写.KNX");
  ASSERT_EQ(WriteText(0, "v"), 0);  // its current value
  int32_t count = 7;
  ASSERT_EQ(WriteField(db, 1, reinterpret_cast<const uint8_t*>(&count), 4), 0);  // not a key field
  EXPECT_EQ(IndexBytes("名称.KNX"), plainBefore);
  EXPECT_EQ(IndexBytes("大写.KNX"), foldedBefore);

  ASSERT_EQ(WriteText(0, "V"), 0);  // case only: the folding index stays as it is
  EXPECT_NE(IndexBytes("名称.KNX"), plainBefore);
  EXPECT_EQ(IndexBytes("大写.KNX"), foldedBefore);
  EXPECT_EQ(CheckAll(), "");

  ASSERT_EQ(WriteText(0, "a"), 0);
  ASSERT_EQ(IndexReadEntries(*db.indexes[1], nullptr, 1, &entries), 0);
  EXPECT_EQ(entries[0].record, 4);
  EXPECT_EQ(CheckAll(), "");
}

TEST_F(IndexEngineTest, IndexNamesAtOpen) {
  ASSERT_EQ(MakeIndex("名称", {0}), 0);
  // A bare name lies in the database's folder; the same file twice is refused.
  EXPECT_EQ(OpenWith({"名称", Path("名称.knx")}), ErrIndexAlreadyOpen);
  EXPECT_EQ(OpenWith(std::vector<std::string>(11, "名称")), ErrTooManyIndexes);
  EXPECT_EQ(OpenWith({"没有"}), ErrOpenIndex);
  EXPECT_EQ(OpenWith({Path("名称.KNX")}), 0);
  EXPECT_EQ(IndexNames(*CurrentDatabase()), std::vector<std::string>{"名称"});
  // A memo field cannot be a key.
  EXPECT_EQ(MakeIndex("备注", {2}), ErrKeyFieldKind);
}

}  // namespace
}  // namespace database
