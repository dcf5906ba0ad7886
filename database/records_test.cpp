// Records and fields: appending, selecting, reading and writing every kind of
// field, the index hooks, and what a failure leaves behind.
#include "database/database_state.h"
#include "database/database_test_support.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace database::testing {
namespace {

// 文本 text(8) at 4, 逻辑 logic at 12, 日期 date-time at 13, 备注 memo at 21,
// 数据 byte set at 25, 数量 integer at 29: L = 33.
RawDatabase MixedDatabase(int records) {
  RawDatabase db;
  db.fields = {{"文本", FieldText, 4, 8},     {"逻辑", FieldBool, 12, 0}, {"日期", FieldDateTime, 13, 0},
               {"备注", FieldMemo, 21, 0},    {"数据", FieldBytes, 25, 0}, {"数量", FieldInt, 29, 0}};
  for (int i = 0; i < records; ++i) db.records.push_back(Int32Bytes(i + 1));
  return db;
}

class RecordsTest : public EngineTest {
 protected:
  // Writes the database and an empty auxiliary file, and opens it.
  void OpenMixed(const RawDatabase& raw) {
    WriteFileBytes(Path("混合.kdb"), raw.Bytes());
    WriteEmptyAuxiliary();
    ASSERT_EQ(OpenFile("混合.kdb"), Ok);
    db_ = CurrentDatabase();
  }
  // An empty auxiliary file for 混合.kdb, as a new database gets it.
  void WriteEmptyAuxiliary() {
    platform::DeleteFile(Path("空.kdb"));
    platform::DeleteFile(Path("空.kdt"));
    ASSERT_EQ(Create(Path("空.kdb"), {{"备注", FieldMemo, 0}}, ""), Ok);
    WriteFileBytes(Path("混合.kdt"), ReadFileBytes(Path("空.kdt")));
  }
  std::vector<uint8_t> RecordBytes(int32_t record) {
    const std::vector<uint8_t> bytes = ReadFileBytes(Path("混合.kdb"));
    const size_t start = static_cast<size_t>(Header(*db_).dataStart) + static_cast<size_t>(record) * 33;
    return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(start), bytes.begin() + static_cast<ptrdiff_t>(start) + 33);
  }
  std::string ReadText(int field) {
    std::vector<uint8_t> value;
    EXPECT_EQ(ReadField(*db_, field, &value), Ok);
    return std::string(value.begin(), value.end());
  }
  int WriteText(int field, const std::string& text) {
    return WriteField(*db_, field, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
  }

  Database* db_ = nullptr;
};

TEST_F(RecordsTest, AddRecordTakesTheNextIdAndBecomesCurrent) {
  RawDatabase raw = MixedDatabase(3);
  raw.nextRecordId = 10;
  OpenMixed(raw);
  ASSERT_EQ(AddRecord(*db_), Ok);
  EXPECT_EQ(CurrentRecord(*db_), 3);
  int32_t count = 0;
  ASSERT_EQ(RecordCount(*db_, &count), Ok);
  EXPECT_EQ(count, 4);
  const std::vector<uint8_t> bytes = ReadFileBytes(Path("混合.kdb"));
  EXPECT_EQ(platform::ReadI32(&bytes[database_format::NextRecordIdOffset]), 11);
  std::vector<uint8_t> expected(33, 0);
  expected[0] = 10;
  EXPECT_EQ(RecordBytes(3), expected);
  int32_t id = 0;
  ASSERT_EQ(ReadRecordId(*db_, &id), Ok);
  EXPECT_EQ(id, 10);
}

// The count and the next ID are read from the file at every append, so the
// header is set behind the engine's back as another process could leave it.
TEST_F(RecordsTest, AnAppendPastTheLargestIdOrCountFailsAndChangesNothing) {
  struct Case {
    int32_t count;
    int32_t nextId;
    int expected;
  } cases[] = {
      {1, INT32_MAX, ErrDatabaseSize},
      {INT32_MAX, 5, ErrDatabaseSize},
      {1, INT32_MAX - 1, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextId);
    CloseAll();
    OpenMixed(MixedDatabase(1));
    std::vector<uint8_t> counts = Int32Bytes(c.count);
    const std::vector<uint8_t> id = Int32Bytes(c.nextId);
    counts.insert(counts.end(), id.begin(), id.end());
    platform::FileFailure failure;
    auto other = platform::File::Open(Path("混合.kdb"), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone,
                                      &failure);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->WriteAt(database_format::RecordCountOffset, counts.data(), counts.size(), &failure));
    const std::vector<uint8_t> before = ReadFileBytes(Path("混合.kdb"));
    EXPECT_EQ(AddRecord(*db_), c.expected);
    const std::vector<uint8_t> after = ReadFileBytes(Path("混合.kdb"));
    if (c.expected != Ok) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(CurrentRecord(*db_), 0);
      continue;
    }
    EXPECT_EQ(platform::ReadI32(&after[database_format::NextRecordIdOffset]), INT32_MAX);
    int32_t recordId = 0;
    ASSERT_EQ(ReadRecordId(*db_, &recordId), Ok);
    EXPECT_EQ(recordId, INT32_MAX - 1);
    EXPECT_EQ(AddRecord(*db_), ErrDatabaseSize);
    EXPECT_EQ(ReadFileBytes(Path("混合.kdb")), after);
  }
}

// A record much longer than one piece of the blank written by an append: its
// ID first, zeros after, the whole length and nothing more.
TEST_F(RecordsTest, ALongBlankRecordIsWrittenWhole) {
  RawDatabase raw;
  raw.fields = {{"数量", FieldInt, 4, 0}};
  raw.recordLength = 8 + 65536;
  raw.records = {Int32Bytes(1)};
  raw.records[0].resize(static_cast<size_t>(*raw.recordLength), 0x22);
  WriteFileBytes(Path("长.kdb"), raw.Bytes());
  ASSERT_EQ(OpenFile("长.kdb"), Ok);
  ASSERT_EQ(AddRecord(*CurrentDatabase()), Ok);
  const std::vector<uint8_t> bytes = ReadFileBytes(Path("长.kdb"));
  const size_t start = 116 + 72 + static_cast<size_t>(*raw.recordLength);
  ASSERT_EQ(bytes.size(), start + static_cast<size_t>(*raw.recordLength));
  EXPECT_EQ(platform::ReadI32(&bytes[start]), 2);
  EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<ptrdiff_t>(start) + 4, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(RecordsTest, GoToClampsAndAnEmptyDatabaseHasNoRecordToUse) {
  OpenMixed(MixedDatabase(3));
  struct Case {
    int32_t position;
    int32_t current;
  };
  for (const Case c : {Case{-6, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}}) {
    ASSERT_EQ(GoTo(*db_, c.position), Ok);
    EXPECT_EQ(CurrentRecord(*db_), c.current) << c.position;
  }
  CloseAll();
  OpenMixed(MixedDatabase(0));
  ASSERT_EQ(GoToLast(*db_), Ok);
  EXPECT_EQ(CurrentRecord(*db_), 0);
  std::vector<uint8_t> value{1};
  EXPECT_EQ(ReadField(*db_, 0, &value), ErrSeek);
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(WriteText(0, "x"), ErrNoCurrentRecord);
  EXPECT_EQ(ReadField(*db_, 6, &value), ErrNoSuchField);
}

TEST_F(RecordsTest, AHugeFieldWidthReadsNothingPastTheFile) {
  RawDatabase raw;
  raw.fields = {{"巨大", FieldText, 4, 0x7FFF0000}};
  WriteFileBytes(Path("巨大.kdb"), raw.Bytes());
  ASSERT_EQ(OpenFile("巨大.kdb"), Ok);
  std::vector<uint8_t> value;
  EXPECT_EQ(ReadField(*CurrentDatabase(), 0, &value), ErrSeek);
  EXPECT_EQ(value.capacity(), 0u);
}

TEST_F(RecordsTest, TextFieldsArePaddedOrCut) {
  OpenMixed(MixedDatabase(1));
  ASSERT_EQ(WriteText(0, "abc"), Ok);
  const std::vector<uint8_t> record = RecordBytes(0);
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + 4, record.begin() + 12),
            (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}));
  EXPECT_EQ(ReadText(0), "abc");
  ASSERT_EQ(WriteText(0, "0123456789"), Ok);
  EXPECT_EQ(ReadText(0), "01234567");
  // A text cut to the width ends before a two-byte character that would not
  // fit whole; the rest of the field stays NUL.
  struct Case {
    const char* text;
    const char* stored;
  } cuts[] = {
      {"a一二三四", "a一二三"},   // the fourth character would end past byte 8
      {"一二三四五", "一二三四"},  // whole characters fill the field exactly
      {"abcdefg一", "abcdefg"},   // a lead byte in the last place is not kept alone
      {"ab一二三", "ab一二三"},   // exactly the width, not cut
  };
  for (const Case& c : cuts) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(WriteText(0, "12345678"), Ok);
    ASSERT_EQ(WriteText(0, c.text), Ok);
    EXPECT_EQ(ReadText(0), c.stored);
    const std::vector<uint8_t> stored = RecordBytes(0);
    EXPECT_TRUE(std::all_of(stored.begin() + 4 + static_cast<ptrdiff_t>(std::strlen(c.stored)), stored.begin() + 12,
                            [](uint8_t b) { return b == 0; }));
  }
  // An empty value may come without any bytes (a sanitizer build checks the copy).
  ASSERT_EQ(WriteField(*db_, 0, nullptr, 0), Ok);
  EXPECT_EQ(ReadText(0), "");
}

TEST_F(RecordsTest, StoredBytesAreDecoded) {
  RawDatabase raw = MixedDatabase(1);
  std::vector<uint8_t>& record = raw.records[0];
  record.resize(33, 0);
  record[12] = 2;  // logic
  const double early = -1e7;
  std::memcpy(&record[13], &early, 8);
  OpenMixed(raw);
  std::vector<uint8_t> value;
  ASSERT_EQ(ReadField(*db_, 1, &value), Ok);
  EXPECT_EQ(value, std::vector<uint8_t>{1});
  ASSERT_EQ(ReadField(*db_, 2, &value), Ok);
  double date;
  std::memcpy(&date, value.data(), 8);
  EXPECT_EQ(date, -657434.0);
  const double late = 1e9;
  ASSERT_EQ(WriteField(*db_, 2, reinterpret_cast<const uint8_t*>(&late), 8), Ok);
  ASSERT_EQ(ReadField(*db_, 2, &value), Ok);
  std::memcpy(&date, value.data(), 8);
  EXPECT_EQ(date, 2958465.0);
  // A logic value is stored as 1 for any nonzero byte.
  const uint8_t truth[4] = {0, 0, 7, 0};
  ASSERT_EQ(WriteField(*db_, 1, truth, 4), Ok);
  EXPECT_EQ(RecordBytes(0)[12], 1);
}

TEST_F(RecordsTest, MemoAndByteSetFieldsLiveInChains) {
  OpenMixed(MixedDatabase(2));
  const std::string memo(1200, 'm');
  ASSERT_EQ(WriteText(3, memo), Ok);
  const int32_t first = platform::ReadI32(&RecordBytes(0)[21]);
  EXPECT_GT(first, 0);
  EXPECT_EQ(ReadText(3), memo);
  const std::vector<uint8_t> set = {0, 1, 2, 0, 255};
  ASSERT_EQ(WriteField(*db_, 4, set.data(), set.size()), Ok);
  std::vector<uint8_t> value;
  ASSERT_EQ(ReadField(*db_, 4, &value), Ok);
  EXPECT_EQ(value, set);
  // Rewriting reuses the chain; an empty text frees it.
  ASSERT_EQ(WriteText(3, std::string(400, 'n')), Ok);
  EXPECT_EQ(platform::ReadI32(&RecordBytes(0)[21]), first);
  ASSERT_EQ(WriteText(3, ""), Ok);
  EXPECT_EQ(platform::ReadI32(&RecordBytes(0)[21]), 0);
  EXPECT_EQ(ReadText(3), "");
  // The other record's fields are untouched.
  ASSERT_EQ(GoTo(*db_, 1), Ok);
  EXPECT_EQ(ReadText(3), "");
}

TEST_F(RecordsTest, FailuresReleaseTheRecordLockAndLeaveTheRecord) {
  OpenMixed(MixedDatabase(1));
  ASSERT_EQ(WriteText(0, "old"), Ok);
  static std::string databasePath;
  databasePath = FullPath(*db_);
  platform::SetFileFaultHook([](platform::FileOperation operation, const std::string& path, uint64_t, size_t*) {
    return path == databasePath && (operation == platform::FileOperation::Write || operation == platform::FileOperation::Read)
               ? platform::FileFailure::DiskFull
               : platform::FileFailure::None;
  });
  EXPECT_EQ(WriteText(0, "new"), ErrDiskFull);
  std::vector<uint8_t> value;
  EXPECT_EQ(ReadField(*db_, 0, &value), ErrDiskFull);
  EXPECT_EQ(AddRecord(*db_), ErrRecordCount);
  platform::SetFileFaultHook(nullptr);
  EXPECT_EQ(ReadText(0), "old");
  int32_t count = 0;
  ASSERT_EQ(RecordCount(*db_, &count), Ok);
  EXPECT_EQ(count, 1);
  // Another open of the file can take the record and header bytes.
  platform::FileFailure failure;
  auto other = platform::File::Open(Path("混合.kdb"), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->Lock(static_cast<uint64_t>(Header(*db_).dataStart), 1, &failure));
  EXPECT_TRUE(other->Lock(database_format::HeaderLockPosition, 1, &failure));
}

TEST_F(RecordsTest, ALockedRecordWaitsOrFails) {
  OpenMixed(MixedDatabase(1));
  platform::FileFailure failure;
  auto other = platform::File::Open(Path("混合.kdb"), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
  ASSERT_TRUE(other);
  const uint64_t record = static_cast<uint64_t>(Header(*db_).dataStart);
  ASSERT_TRUE(other->Lock(record, 1, &failure));
  std::vector<uint8_t> value;
  EXPECT_EQ(ReadField(*db_, 0, &value), ErrLockViolation);
  // With a wait time, the read goes through once the other open lets go (a
  // wait time long enough for the releasing thread on a loaded machine).
  SetWaitTime(30000);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    platform::FileFailure ignored;
    other->Unlock(record, 1, &ignored);
  });
  EXPECT_EQ(ReadField(*db_, 0, &value), Ok);
  release.join();
}

TEST_F(RecordsTest, RecordCountWaitsForTheHeaderEvenWithoutAWaitTime) {
  OpenMixed(MixedDatabase(2));
  platform::FileFailure failure;
  auto other = platform::File::Open(Path("混合.kdb"), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, &failure);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->Lock(database_format::HeaderLockPosition, 1, &failure));
  EXPECT_EQ(AddRecord(*db_), ErrLockViolation);  // no wait time: at once
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    platform::FileFailure ignored;
    other->Unlock(database_format::HeaderLockPosition, 1, &ignored);
  });
  int32_t count = 0;
  EXPECT_EQ(RecordCount(*db_, &count), Ok);
  EXPECT_EQ(count, 2);
  release.join();
  EXPECT_EQ(WaitTime(), 0);
}

TEST_F(RecordsTest, IndexesFollowAddedAndWrittenRecords) {
  RawDatabase raw = MixedDatabase(0);
  WriteFileBytes(Path("混合.kdb"), raw.Bytes());
  FieldTable fields;
  for (const RawField& f : raw.fields) fields.push_back({f.name, f.type, f.offset, f.width});
  ASSERT_EQ(CreateIndexFile(Path("数量.KNX"), database_format::CurrentVersion, fields, {5}, IndexCreateOptions{}, 0,
                            [](int32_t, std::vector<uint8_t>*) { return Ok; }),
            Ok);
  WriteEmptyAuxiliary();
  OpenOptions options;
  options.name = Path("混合.kdb");
  options.indexNames = {"数量"};
  ASSERT_EQ(Open(options), Ok);
  db_ = CurrentDatabase();
  for (int32_t n : {30, 10, 20}) {
    ASSERT_EQ(AddRecord(*db_), Ok);
    ASSERT_EQ(WriteField(*db_, 5, reinterpret_cast<const uint8_t*>(&n), 4), Ok);
  }
  std::vector<IndexEntry> entries;
  IndexReadEntries(*db_->indexes[0], nullptr, 10, &entries);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].record, 1);
  EXPECT_EQ(entries[1].record, 2);
  EXPECT_EQ(entries[2].record, 0);
  // An unchanged key value is not written at all.
  static std::string databasePath;
  databasePath = FullPath(*db_);
  platform::SetFileFaultHook([](platform::FileOperation operation, const std::string& path, uint64_t, size_t*) {
    return path == databasePath && operation == platform::FileOperation::Write ? platform::FileFailure::DiskFull
                                                                               : platform::FileFailure::None;
  });
  const int32_t same = 20;
  EXPECT_EQ(WriteField(*db_, 5, reinterpret_cast<const uint8_t*>(&same), 4), Ok);
  const int32_t other = 21;
  EXPECT_EQ(WriteField(*db_, 5, reinterpret_cast<const uint8_t*>(&other), 4), ErrDiskFull);
  platform::SetFileFaultHook(nullptr);
}

}  // namespace
}  // namespace database::testing
