// The bulk reader against the per-record path: the same records, values and
// failures on plain and encrypted databases, every field type, memo and
// byte-set chains, deleted records, pieces and pages crossed, files cut short.
#include "database/bulk_reader.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "database/database_state.h"
#include "database/database_test_support.h"

namespace database::testing {
namespace {

struct Read {
  std::vector<ScannedRecord> records;
  int code = Ok;
};

bool operator==(const ScannedRecord& a, const ScannedRecord& b) {
  return a.position == b.position && a.id == b.id && a.values == b.values;
}

// What reading record by record gives: the count, then for each record
// GoTo, ReadRecordId and ReadField of each field, up to the first failure.
Read PerRecord(Database& db, std::vector<int> fields, int32_t first = 0, int32_t limit = -1) {
  if (fields.empty()) {
    for (size_t f = 0; f < Fields(db).size(); ++f) fields.push_back(static_cast<int>(f));
  }
  Read read;
  int32_t count = 0;
  if ((read.code = RecordCount(db, &count)) != Ok) return read;
  first = std::max(first, 0);
  const int64_t end = limit < 0 ? count : std::min<int64_t>(count, int64_t{first} + limit);
  for (int32_t position = first; position < end; ++position) {
    ScannedRecord record;
    record.position = position;
    if ((read.code = GoTo(db, position)) != Ok) return read;
    if ((read.code = ReadRecordId(db, &record.id)) != Ok) return read;
    record.values.resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      if ((read.code = ReadField(db, fields[i], &record.values[i])) != Ok) return read;
    }
    read.records.push_back(record);
  }
  return read;
}

Read Bulk(Database& db, std::vector<int> fields, int32_t first = 0, int32_t limit = -1) {
  Read read;
  ScanOptions options;
  options.fields = std::move(fields);
  options.first = first;
  options.limit = limit;
  read.code = ScanRecords(db, options, [&](const ScannedRecord& record) {
    read.records.push_back(record);
    return true;
  });
  return read;
}

void ExpectSameReads(Database& db, const std::vector<int>& fields = {}, int32_t first = 0, int32_t limit = -1) {
  const Read bulk = Bulk(db, fields, first, limit);
  const Read single = PerRecord(db, fields, first, limit);
  EXPECT_EQ(bulk.code, single.code);
  ASSERT_EQ(bulk.records.size(), single.records.size());
  for (size_t i = 0; i < bulk.records.size(); ++i) {
    EXPECT_TRUE(bulk.records[i] == single.records[i]) << "record " << i;
  }
  // The scan leaves no lock behind and the current record as it was.
  EXPECT_EQ(db.locks.Size(), 0u);
}

// Every fixed-width field type and two texts, one of them without room for
// a NUL; records filled with random bytes (dates out of range, NaN, logic
// bytes other than 0 and 1, texts with and without NUL), every third one
// deleted (a negative ID).
RawDatabase RandomDatabase(int records, uint32_t seed) {
  RawDatabase db;
  db.fields = {{"字节", FieldByte, 4},      {"短", FieldShort, 5},      {"整数", FieldInt, 7},
               {"长", FieldLong, 11},       {"小数", FieldFloat, 19},   {"双精度", FieldDouble, 23},
               {"逻辑", FieldBool, 31},     {"日期", FieldDateTime, 32}, {"子程序", FieldSubPointer, 40},
               {"名称", FieldText, 44, 20}, {"说明", FieldText, 64, 200}, {"满", FieldText, 264, 3}};
  std::mt19937 random(seed);
  const double dates[] = {0.0, -657435.0, 2958466.5, 45000.25, std::nan(""), -1e300};
  for (int i = 0; i < records; ++i) {
    std::vector<uint8_t> record(267 + 5);  // five bytes of slack after the last field
    for (uint8_t& b : record) b = static_cast<uint8_t>(random());
    platform::WriteI32(record.data(), i % 3 == 2 ? -(i + 1) : i + 1);
    std::memcpy(&record[32], &dates[random() % 6], 8);
    record[44 + random() % 21] = 0;  // a NUL somewhere in the name, or just past it
    if (i % 2) record[64 + random() % 200] = 0;
    db.records.push_back(record);
  }
  db.recordLength = 272;
  return db;
}

class BulkReaderTest : public EngineTest {};

TEST_F(BulkReaderTest, SameRecordsAsThePerRecordPath) {
  struct Case {
    const char* what;
    int records;
    std::string password;
  } cases[] = {
      {"no records", 0, ""},
      {"one record", 1, ""},
      {"plain, several pieces", 2500, ""},
      {"encrypted, several pieces", 2500, "口令"},
      {"encrypted, one record", 1, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawDatabase raw = RandomDatabase(c.records, 7);
    raw.password = c.password;
    if (!c.password.empty()) raw.magic = "PCDB";
    WriteFileBytes(Path("随机.kdb"), raw.Bytes());
    ASSERT_EQ(OpenFile("随机.kdb", true, c.password), Ok);
    Database& db = *CurrentDatabase();
    ExpectSameReads(db);
    ExpectSameReads(db, {11, 0, 9, 9, 6});  // some fields, out of order, one twice
    ExpectSameReads(db, {}, 961, 30);        // a page from the middle
    ExpectSameReads(db, {}, c.records - 1, 5);
    ExpectSameReads(db, {}, -4, 2);
    CloseAll();
  }
}

TEST_F(BulkReaderTest, MemoAndByteSetChainsAsThePerRecordPath) {
  for (const std::string password : {"", "备注口令"}) {
    SCOPED_TRACE(password);
    platform::DeleteFile(Path("链.kdb"));
    platform::DeleteFile(Path("链.kdt"));
    ASSERT_EQ(Create(Path("链.kdb"), {{"备注", FieldMemo, 0}, {"编号", FieldInt, 0}, {"数据", FieldBytes, 0}}, password),
              Ok);
    ASSERT_EQ(OpenFile("链.kdb", false, password), Ok);
    Database& db = *CurrentDatabase();
    const size_t lengths[] = {0, 1, 499, 500, 501, 1200, 3000};
    std::mt19937 random(3);
    for (size_t length : lengths) {
      ASSERT_EQ(AddRecord(db), Ok);
      std::vector<uint8_t> memo(length);
      for (uint8_t& b : memo) b = static_cast<uint8_t>('a' + random() % 26);
      memo.push_back(0);
      std::vector<uint8_t> bytes(length * 2);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      ASSERT_EQ(WriteField(db, 0, memo.data(), memo.size()), Ok);
      ASSERT_EQ(WriteField(db, 2, bytes.data(), bytes.size()), Ok);
      const std::vector<uint8_t> number = Int32Bytes(static_cast<int32_t>(length));
      ASSERT_EQ(WriteField(db, 1, number.data(), number.size()), Ok);
    }
    ExpectSameReads(db);
    const Read bulk = Bulk(db, {0});
    ASSERT_EQ(bulk.records.size(), std::size(lengths));
    EXPECT_EQ(bulk.records[5].values[0].size(), 1200u);
    CloseAll();
  }
}

// A read-only open leaves the file as it is; cut afterwards, the file ends
// inside a record: both paths fail at the same record with the same code.
TEST_F(BulkReaderTest, FileCutShortFailsWhereThePerRecordPathFails) {
  // 整数 at 4, 名称 text(8) at 8, 逻辑 at 16: L = 17; records at 260, 277, 294.
  RawDatabase raw;
  raw.fields = {{"整数", FieldInt, 4}, {"名称", FieldText, 8, 8}, {"逻辑", FieldBool, 16}};
  for (int i = 0; i < 3; ++i) raw.records.push_back({static_cast<uint8_t>(i + 1), 0, 0, 0, 9, 0, 0, 0, 'a', 'b'});
  const std::vector<uint8_t> bytes = raw.Bytes();
  const size_t third = bytes.size() - 17;
  struct Case {
    size_t cut;  // bytes of the third record that are left
    int expected;
  } cases[] = {{0, ErrReadRecord}, {3, ErrReadRecord}, {4, ErrSeek}, {6, ErrReadField},
               {8, ErrSeek},       {12, ErrReadField}, {16, ErrSeek}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    WriteFileBytes(Path("短.kdb"), bytes);
    ASSERT_EQ(OpenFile("短.kdb", true), Ok);
    std::filesystem::resize_file(platform::NativePath(Path("短.kdb")), third + c.cut);
    Database& db = *CurrentDatabase();
    ExpectSameReads(db);
    const Read bulk = Bulk(db, {});
    EXPECT_EQ(bulk.code, c.expected);
    EXPECT_EQ(bulk.records.size(), 2u);
    CloseAll();
  }
}

TEST_F(BulkReaderTest, VisitorEndsTheScanAndBadFieldsAreRefusedFirst) {
  WriteFileBytes(Path("随机.kdb"), RandomDatabase(40, 1).Bytes());
  ASSERT_EQ(OpenFile("随机.kdb"), Ok);
  Database& db = *CurrentDatabase();
  ASSERT_EQ(GoTo(db, 17), Ok);
  int visited = 0;
  ScanOptions options;
  EXPECT_EQ(ScanRecords(db, options, [&](const ScannedRecord& record) { return ++visited < 5 && record.id != 0; }), Ok);
  EXPECT_EQ(visited, 5);
  EXPECT_EQ(CurrentRecord(db), 17);
  for (int bad : {-1, 12}) {
    options.fields = {0, bad};
    visited = 0;
    EXPECT_EQ(ScanRecords(db, options, [&](const ScannedRecord&) { return ++visited > 0; }), ErrNoSuchField);
    EXPECT_EQ(visited, 0);
  }
  EXPECT_EQ(db.locks.Size(), 0u);
}

}  // namespace
}  // namespace database::testing
