// Opening databases: every rule of the header, field table and auxiliary file
// fed broken, the repairs, the password check and the open list.
#include <functional>

#include "database/auxiliary_format.h"
#include "database/database_test_support.h"
#include "database/index/index_file.h"
#include "platform/little_endian.h"
#include "platform/system.h"
#include "platform/test_process.h"

namespace database::testing {
namespace {

// Two records of a text field (width 8) and an integer field: L = 16.
RawDatabase SmallDatabase() {
  RawDatabase db;
  // The text field takes bytes 4 to 11 and the integer field bytes 12 to 15, which leaves bytes 0
  // to 3 for the record ID; the refusal cases below are built by shifting these numbers.
  db.fields = {{"名称", FieldText, 4, 8}, {"数量", FieldInt, 12, 0}};
  // Each list gives a record's leading bytes: the ID bytes 1,0,0,0 or 2,0,0,0, then text at offset
  // 4, so record 0 holds "abc", which PasswordCheck reads back.
  db.records = {{1, 0, 0, 0, 'a', 'b', 'c'}, {2, 0, 0, 0, 'x'}};
  return db;
}

// A database with a memo field and its auxiliary file bytes.
RawDatabase MemoDatabase() {
  RawDatabase db;
  // The memo field sits right after the ID, so opening this database also needs its auxiliary
  // file; the auxiliary tests fail the open when that file is missing.
  db.fields = {{"备注", FieldMemo, 4, 0}};
  // Record ID 1, followed by zero bytes where the memo field lies.
  db.records = {{1, 0, 0, 0, 0, 0, 0, 0}};
  return db;
}

// Builds an auxiliary file of blockCount zeroed blocks whose first block carries the "PKDT" magic
// and four 32-bit header fields; tests pass inconsistent values to provoke each refusal.
std::vector<uint8_t> AuxiliaryHeader(int32_t blockCount, int32_t freeCount, int32_t firstFree,
                                     int32_t version = database_format::CurrentVersion) {
  // At least one block is allocated, so a block count of 0 or below still leaves room for the
  // header fields written next.
  std::vector<uint8_t> block(auxiliary_format::BlockSize * static_cast<size_t>(std::max(blockCount, 1)), 0);
  std::memcpy(block.data(), "PKDT", 4);
  platform::WriteI32(&block[auxiliary_format::VersionOffset], version);
  platform::WriteI32(&block[auxiliary_format::BlockCountOffset], blockCount);
  platform::WriteI32(&block[auxiliary_format::FreeBlockCountOffset], freeCount);
  platform::WriteI32(&block[auxiliary_format::FirstFreeBlockOffset], firstFree);
  return block;
}

// Takes the vector by value and resizes that copy: a shorter length cuts it, and a longer one
// would pad it with zeros.
std::vector<uint8_t> Prefix(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

class OpenTest : public EngineTest {};

// One corruption of SmallDatabase. breakRaw edits the description before it is serialised, and
// breakBytes edits the serialised bytes; either may be null.
struct BrokenCase {
  const char* what;
  std::function<void(RawDatabase&)> breakRaw;
  std::function<void(std::vector<uint8_t>&)> breakBytes;
  bool readOnly;
  int expected;
};

TEST_F(OpenTest, BrokenDatabaseFilesFailWithTheirCodes) {
  // Offsets refer to SmallDatabase: an integer at 14 would end at byte 17 of a 16-byte record. A
  // count of 5 against two stored records is refused read-only, whereas a read-write open repairs
  // it, as RecordCountRepair shows.
  const BrokenCase cases[] = {
      {"short header", nullptr, [](auto& b) { b.resize(50); }, false, ErrNotDatabaseFile},
      {"unknown magic", [](RawDatabase& d) { d.magic = "XKDB"; }, nullptr, false, ErrNotDatabaseFile},
      {"field count 0", [](RawDatabase& d) { d.fieldCount = 0; }, nullptr, false, ErrNotDatabaseFile},
      {"field table past the end", [](RawDatabase& d) { d.fieldCount = 1000000; }, nullptr, false, ErrNotDatabaseFile},
      {"name without NUL", [](RawDatabase& d) { d.fields[0].name = "ABCDEFGHIJKLMNOPQRST"; }, nullptr, false,
       ErrNotDatabaseFile},
      {"negative field offset", [](RawDatabase& d) { d.fields[1].offset = -4; }, nullptr, false, ErrNotDatabaseFile},
      {"field type 0", [](RawDatabase& d) { d.fields[1].type = 0; }, nullptr, false, ErrNotDatabaseFile},
      {"field type 13", [](RawDatabase& d) { d.fields[1].type = 13; }, nullptr, false, ErrNotDatabaseFile},
      {"text width 0", [](RawDatabase& d) { d.fields[0].width = 0; }, nullptr, false, ErrNotDatabaseFile},
      {"field past the record", [](RawDatabase& d) { d.fields[1].offset = 14; }, nullptr, false, ErrNotDatabaseFile},
      {"record length 0", [](RawDatabase& d) { d.recordLength = 0; }, nullptr, false, ErrNotDatabaseFile},
      {"negative record count", [](RawDatabase& d) { d.recordCount = -1000; }, nullptr, false, ErrNotDatabaseFile},
      {"next record ID 0", [](RawDatabase& d) { d.nextRecordId = 0; }, nullptr, false, ErrNotDatabaseFile},
      {"version too high", [](RawDatabase& d) { d.version = 0x00010001; }, nullptr, false, ErrVersionTooHigh},
      {"read-only, records missing", [](RawDatabase& d) { d.recordCount = 5; }, nullptr, true, ErrDatabaseSize},
      {"plain file, password given", nullptr, nullptr, false, ErrPassword},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    RawDatabase raw = SmallDatabase();
    // The raw edit must run before Bytes() and the byte edit after it, since one changes the
    // description and the other the finished file.
    if (c.breakRaw) c.breakRaw(raw);
    std::vector<uint8_t> bytes = raw.Bytes();
    if (c.breakBytes) c.breakBytes(bytes);
    WriteFileBytes(Path("坏.kdb"), bytes);
    // Only the plain-file case, which leaves the database unbroken, passes a password; every other
    // case opens without one.
    const std::string password = c.expected == ErrPassword ? "x" : "";
    EXPECT_EQ(OpenFile("坏.kdb", c.readOnly, password), c.expected);
    // A refused open must leave no database current.
    EXPECT_EQ(CurrentDatabase(), nullptr);
  }
}

TEST_F(OpenTest, BrokenAuxiliaryFilesFailWithTheirCodes) {
  struct AuxiliaryCase {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no file
    bool readOnly;
    int expected;
  };
  // Overwrites the fourth magic byte, so only the magic is wrong while the header values stay
  // consistent.
  std::vector<uint8_t> badMagic = AuxiliaryHeader(1, 0, 0);
  badMagic[3] = 'X';
  // With 2 blocks, a free count of 2 and a first free block of 2 are both refused. A header
  // claiming 3 blocks over 1024 bytes is refused read-only but repaired by a read-write open, as
  // the next test shows.
  const AuxiliaryCase cases[] = {
      {"missing", {}, false, ErrReadAuxiliary},
      {"short header", Prefix(AuxiliaryHeader(1, 0, 0), 20), false, ErrReadAuxiliary},
      {"bad magic", badMagic, false, ErrReadAuxiliary},
      {"block count 0", AuxiliaryHeader(0, 0, 0), false, ErrReadAuxiliary},
      {"free count too high", AuxiliaryHeader(2, 2, 1), false, ErrReadAuxiliary},
      {"negative free count", AuxiliaryHeader(2, -1, 0), false, ErrReadAuxiliary},
      {"first free out of range", AuxiliaryHeader(2, 1, 2), false, ErrReadAuxiliary},
      {"other version", AuxiliaryHeader(1, 0, 0, 0x00009000), false, ErrAuxiliaryVersion},
      {"read-only, blocks missing", Prefix(AuxiliaryHeader(3, 0, 0), 1024), true, ErrNotAuxiliaryFile},
  };
  for (const AuxiliaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The auxiliary file is deleted before every case, because a case with empty bytes writes none
    // and would otherwise find the previous case's file.
    platform::DeleteFile(Path("备注.kdt"));
    WriteFileBytes(Path("备注.kdb"), MemoDatabase().Bytes());
    if (!c.bytes.empty()) WriteFileBytes(Path("备注.kdt"), c.bytes);
    EXPECT_EQ(OpenFile("备注.kdb", c.readOnly), c.expected);
    EXPECT_EQ(CurrentDatabase(), nullptr);
  }
}

TEST_F(OpenTest, ReadWriteOpenRepairsBlockCount) {
  WriteFileBytes(Path("备注.kdb"), MemoDatabase().Bytes());
  std::vector<uint8_t> aux = AuxiliaryHeader(3, 0, 0);
  aux.resize(2 * 512 + 100);  // two whole blocks and a part
  WriteFileBytes(Path("备注.kdt"), aux);
  ASSERT_EQ(OpenFile("备注.kdb"), Ok);
  const std::vector<uint8_t> after = ReadFileBytes(Path("备注.kdt"));
  // The read-write open counts only the whole blocks present, so the claimed 3 becomes 2; the
  // trailing partial block stays.
  EXPECT_EQ(platform::ReadI32(&after[auxiliary_format::BlockCountOffset]), 2);
  EXPECT_EQ(after.size(), aux.size());  // not cut
}

TEST_F(OpenTest, RecordCountRepair) {
  RawDatabase raw = SmallDatabase();
  // A third record with ID 3, so the file now holds three whole 16-byte records.
  raw.records.push_back({3});
  raw.recordCount = 5;  // room for only 3
  WriteFileBytes(Path("计数.kdb"), raw.Bytes());
  // A read-only open refuses the mismatch instead of repairing it.
  EXPECT_EQ(OpenFile("计数.kdb", true), ErrDatabaseSize);
  // The read-write open sets the count to the number of whole records the file holds, 3, both in
  // memory and in the header on disk.
  ASSERT_EQ(OpenFile("计数.kdb"), Ok);
  int32_t count = 0;
  ASSERT_EQ(RecordCount(*CurrentDatabase(), &count), Ok);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Header(*CurrentDatabase()).recordCount, 3);
  CloseAll();
  const std::vector<uint8_t> bytes = ReadFileBytes(Path("计数.kdb"));
  EXPECT_EQ(platform::ReadI32(&bytes[database_format::RecordCountOffset]), 3);
  // 116 header bytes, two 72-byte field entries and three 16-byte records: 116 + 144 + 48 = 308
  // bytes, so the repair changed the count and cut nothing.
  EXPECT_EQ(bytes.size(), 116 + 2 * 72 + 3 * 16u);
}

// A record length far beyond the fields is damage: refused before the count
// repair could cut the file by it. Up to 64 KiB past the last field is kept.
TEST_F(OpenTest, RecordLengthFarBeyondTheFieldsIsRefusedUntouched) {
  // The last field ends at byte 16, so 16 + 65536 is the longest record length accepted; one byte
  // more is refused by both open modes.
  struct Case {
    int32_t recordLength;
    bool readOnly;
    int expected;
  } cases[] = {
      {0x7FFFFFFF, false, ErrNotDatabaseFile},
      {16 + 65536 + 1, false, ErrNotDatabaseFile},
      {16 + 65536 + 1, true, ErrNotDatabaseFile},
      {16 + 65536, false, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordLength);
    RawDatabase raw = SmallDatabase();
    raw.records.clear();
    raw.recordLength = c.recordLength;
    raw.recordCount = 1;  // a read-write open would cut the file to no records
    std::vector<uint8_t> bytes = raw.Bytes();
    // 100 trailing bytes of 0x11, less than one record, which a count repair would cut away, so
    // any write shows in the comparison below.
    bytes.resize(bytes.size() + 100, 0x11);
    WriteFileBytes(Path("长.kdb"), bytes);
    EXPECT_EQ(OpenFile("长.kdb", c.readOnly), c.expected);
    CloseAll();
    // Only refused files are compared; the accepted length goes through the count repair and may
    // be cut.
    if (c.expected != Ok) {
      EXPECT_EQ(ReadFileBytes(Path("长.kdb")), bytes);
    }
  }
}

// The record ID and the fields must lie apart inside the record. A refused
// file is refused before the count repair: it stays byte for byte as it was.
TEST_F(OpenTest, FieldsOverlappingTheIdEachOtherOrTheRecordEndAreRefusedUntouched) {
  // Bytes 0 to 3 hold the record ID. A bool takes one byte and an integer four, as the packed case
  // of length 9 shows, and the fields' order in the table does not matter.
  struct Case {
    const char* what;
    std::vector<RawField> fields;
    int32_t recordLength;
    int expected;
  } cases[] = {
      {"one field right after the ID", {{"A", FieldInt, 4}}, 8, Ok},
      {"packed fields", {{"A", FieldBool, 4}, {"B", FieldInt, 5}}, 9, Ok},
      {"fields out of table order", {{"A", FieldInt, 5}, {"B", FieldBool, 4}}, 9, Ok},
      {"gaps between and after the fields", {{"A", FieldBool, 6}, {"B", FieldDouble, 12}}, 24, Ok},
      {"field ending at the record's end", {{"A", FieldText, 4, 3}, {"B", FieldFloat, 7}}, 11, Ok},
      {"record shorter than its ID", {{"A", FieldBool, 0}}, 2, ErrNotDatabaseFile},
      {"record of the ID alone", {{"A", FieldBool, 4}}, 4, ErrNotDatabaseFile},
      {"field on the ID's first byte", {{"A", FieldBool, 0}}, 5, ErrNotDatabaseFile},
      {"field on the ID's last byte", {{"A", FieldInt, 3}}, 8, ErrNotDatabaseFile},
      {"two fields sharing a byte", {{"A", FieldInt, 4}, {"B", FieldBool, 7}}, 9, ErrNotDatabaseFile},
      {"two fields at one offset", {{"A", FieldBool, 4}, {"B", FieldBool, 4}}, 6, ErrNotDatabaseFile},
      {"text one byte past the end", {{"A", FieldText, 4, 8}}, 11, ErrNotDatabaseFile},
      {"block number past the end", {{"A", FieldMemo, 6}}, 9, ErrNotDatabaseFile},
      {"text width reaching past 2^31", {{"A", FieldText, 4, 0x7FFFFFFF}}, 100, ErrNotDatabaseFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawDatabase raw;
    raw.fields = c.fields;
    raw.recordLength = c.recordLength;
    raw.recordCount = 3;  // the file holds none: a read-write open repairs the count to 0
    std::vector<uint8_t> bytes = raw.Bytes();
    bytes.resize(bytes.size() + 1, 0x22);  // a partial record that the repair would cut
    WriteFileBytes(Path("布局.kdb"), bytes);
    // Refused layouts are refused by a read-only open as well; accepted ones are opened only
    // read-write, so that the repair can be seen.
    if (c.expected != Ok) {
      EXPECT_EQ(OpenFile("布局.kdb", true), c.expected);
    }
    EXPECT_EQ(OpenFile("布局.kdb"), c.expected);
    CloseAll();
    if (c.expected != Ok) {
      EXPECT_EQ(ReadFileBytes(Path("布局.kdb")), bytes);
    } else {
      // An accepted layout goes through the count repair: the count of 3 becomes 0, and the one
      // trailing byte is cut.
      EXPECT_EQ(ReadFileBytes(Path("布局.kdb")).size(), bytes.size() - 1);
    }
  }
}

TEST_F(OpenTest, TrailingPartialRecordIsCutOnlyByReadWriteOpen) {
  std::vector<uint8_t> bytes = SmallDatabase().Bytes();
  const size_t whole = bytes.size();
  // Seven bytes of 0xEE, less than one 16-byte record, form a partial record.
  bytes.resize(whole + 7, 0xEE);
  WriteFileBytes(Path("尾.kdb"), bytes);
  ASSERT_EQ(OpenFile("尾.kdb", true), Ok);
  CloseAll();
  // The read-only open leaves the partial record in place.
  EXPECT_EQ(ReadFileBytes(Path("尾.kdb")).size(), whole + 7);
  ASSERT_EQ(OpenFile("尾.kdb"), Ok);
  CloseAll();
  // The read-write open cuts the file back to its whole records.
  EXPECT_EQ(ReadFileBytes(Path("尾.kdb")).size(), whole);
}

TEST_F(OpenTest, RepairMadeBeforeALaterFailureStays) {
  // The record count is repaired before the field definitions are checked.
  RawDatabase raw = SmallDatabase();
  raw.recordCount = 9;
  raw.fields[1].type = 13;
  WriteFileBytes(Path("坏.kdb"), raw.Bytes());
  EXPECT_EQ(OpenFile("坏.kdb"), ErrNotDatabaseFile);
  const std::vector<uint8_t> bytes = ReadFileBytes(Path("坏.kdb"));
  // The open failed on field type 13, yet the count written earlier stays repaired to the two
  // records present.
  EXPECT_EQ(platform::ReadI32(&bytes[database_format::RecordCountOffset]), 2);
}

TEST_F(OpenTest, PasswordCheck) {
  RawDatabase raw = SmallDatabase();
  // The PCDB magic marks a file that opens only with its password; the magic itself stays readable
  // in the serialised bytes.
  raw.magic = "PCDB";
  raw.password = "Peq9Cu4Rn9Qier1Be";
  const std::vector<uint8_t> bytes = raw.Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PCDB");
  WriteFileBytes(Path("密.kdb"), bytes);
  EXPECT_EQ(OpenFile("密.kdb", false, ""), ErrPassword);
  // The password is compared with its case, unlike the stored check string, whose comparison
  // ignores case as CheckStringComparisonIgnoresCase shows.
  EXPECT_EQ(OpenFile("密.kdb", false, "pen8uq1pq3dqji6fx"), ErrPassword);
  ASSERT_EQ(OpenFile("密.kdb", false, "Peq9Cu4Rn9Qier1Be"), Ok);
  std::vector<uint8_t> value;
  ASSERT_EQ(GoTo(*CurrentDatabase(), 0), Ok);
  // Field 0 of record 0 reads back as the "abc" written by SmallDatabase, so the records were
  // deciphered and not just the header.
  ASSERT_EQ(ReadField(*CurrentDatabase(), 0, &value), Ok);
  EXPECT_EQ(std::string(value.begin(), value.end()), "abc");
}

TEST_F(OpenTest, SamePasswordSameBytes) {
  const std::vector<NewField> fields = {{"名称", FieldText, 8}, {"备注", FieldMemo, 0}};
  // Creating is deterministic: the same fields and password give byte-for-byte equal database and
  // auxiliary files, and another password changes both.
  ASSERT_EQ(Create(Path("甲.kdb"), fields, "同一个"), Ok);
  ASSERT_EQ(Create(Path("乙.kdb"), fields, "同一个"), Ok);
  ASSERT_EQ(Create(Path("丙.kdb"), fields, "另一个"), Ok);
  for (const char* extension : {".kdb", ".kdt"}) {
    const std::vector<uint8_t> first = ReadFileBytes(Path(std::string("甲") + extension));
    EXPECT_EQ(first, ReadFileBytes(Path(std::string("乙") + extension)));
    EXPECT_NE(first, ReadFileBytes(Path(std::string("丙") + extension)));
    // The magic of each file stays plain, even in an encrypted database.
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), extension == std::string(".kdb") ? "PCDB" : "PKDT");
  }
}

TEST_F(OpenTest, CheckStringComparisonIgnoresCase) {
  RawDatabase raw = SmallDatabase();
  raw.magic = "PCDB";
  raw.password = "abc";
  std::vector<uint8_t> bytes = raw.Bytes();
  // Rewrite the check string in capitals, encrypted as the header is.
  std::string upper = CheckString("abc");
  // CheckString yields lowercase hexadecimal digits, so only the letters a to f change.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  PageCipher cipher("abc");
  std::vector<uint8_t> stored(upper.begin(), upper.end());
  // XOR with the page stream at the check string's own file position gives the encryption the
  // header has, because Transform depends only on position and password.
  cipher.Transform(database_format::CheckStringOffset, stored.data(), stored.size());
  std::copy(stored.begin(), stored.end(), bytes.begin() + database_format::CheckStringOffset);
  WriteFileBytes(Path("大写.kdb"), bytes);
  EXPECT_EQ(OpenFile("大写.kdb", false, "abc"), Ok);
}

TEST_F(OpenTest, SameFileTwiceAndTheOpenList) {
  WriteFileBytes(Path("一.kdb"), SmallDatabase().Bytes());
  WriteFileBytes(Path("二.KDB"), SmallDatabase().Bytes());
  ASSERT_EQ(OpenFile("一.kdb"), Ok);
  Database* first = CurrentDatabase();
  ASSERT_NE(first, nullptr);
  // The base name is the file name without its extension.
  EXPECT_EQ(BaseName(*first), "一");
  const std::string saved = platform::CurrentDirectory();
  // From inside the test folder, a relative name with a capital extension is still treated by the
  // open list as the file already open.
  ASSERT_TRUE(platform::SetCurrentDirectory(directory_.Gbk()));
  OpenOptions relative;
  relative.name = "一.KDB";
  EXPECT_EQ(Open(relative), ErrDatabaseAlreadyOpen);
  platform::SetCurrentDirectory(saved);
  // The refused second open leaves the first database current.
  EXPECT_EQ(CurrentDatabase(), first);
  // A name without extension gets ".KDB".
  ASSERT_EQ(OpenFile("二"), Ok);
  EXPECT_NE(CurrentDatabase(), first);
  // FindDatabase finds the first database by its base name.
  EXPECT_EQ(FindDatabase("一"), first);
  Close(CurrentDatabase());
  // Closing the current database makes the earlier one current again.
  EXPECT_EQ(CurrentDatabase(), first);
}

TEST_F(OpenTest, NamesAndAliases) {
  // Options without a name find no file.
  EXPECT_EQ(Open(OpenOptions{}), ErrFileNotFound);
  EXPECT_EQ(OpenFile("没有.kdb"), ErrFileNotFound);
  WriteFileBytes(Path("别.kdb"), SmallDatabase().Bytes());
  // Aliases that start with a digit or hold a space, an underscore or a full-width comma are
  // refused.
  for (const char* alias : {"1abc", "a b", "a_b", "，"}) {
    OpenOptions options;
    options.name = Path("别.kdb");
    options.alias = alias;
    EXPECT_EQ(Open(options), ErrAlias) << alias;
  }
  OpenOptions options;
  options.name = Path("别.kdb");
  // Chinese characters, full-width letters and digits, and ASCII digits after the first character
  // are all accepted.
  options.alias = "别名Ａ1２";
  ASSERT_EQ(Open(options), Ok);
  EXPECT_EQ(FindDatabase("别名ａ12"), nullptr);  // full-width letters keep their case
  EXPECT_EQ(FindDatabase("别名Ａ1２"), CurrentDatabase());
}

TEST_F(OpenTest, IndexNames) {
  WriteFileBytes(Path("索.kdb"), SmallDatabase().Bytes());
  OpenOptions options;
  options.name = Path("索.kdb");
  // Eleven names are too many; this is reported before any name is looked up, since none of the
  // "i" files exists.
  options.indexNames.assign(11, "i");
  EXPECT_EQ(Open(options), ErrTooManyIndexes);
  options.indexNames = {"没有"};
  EXPECT_EQ(Open(options), ErrOpenIndex);

  FieldTable fields = {{"名称", FieldText, 4, 8}, {"数量", FieldInt, 12, 0}};
  // Builds an index on field 1, the integer field, over 2 records, each supplied by the callback
  // as 16 zero bytes.
  ASSERT_EQ(CreateIndexFile(Path("数量.KNX"), database_format::CurrentVersion, fields, {1}, IndexCreateOptions{}, 2,
                            [](int32_t, std::vector<uint8_t>* record) {
                              record->assign(16, 0);
                              return Ok;
                            }),
            Ok);
  // By a bare name in the database's folder, and by its full path.
  options.indexNames = {"数量", Path("数量.KNX")};
  // The bare name and the full path name the same index file, so the second is a duplicate.
  EXPECT_EQ(Open(options), ErrIndexAlreadyOpen);
  options.indexNames = {"数量"};
  ASSERT_EQ(Open(options), Ok);
  ASSERT_EQ(IndexNames(*CurrentDatabase()).size(), 1u);
  // The index keeps its name as given, without folder or extension.
  EXPECT_EQ(IndexNames(*CurrentDatabase())[0], "数量");
}

// Another process holds a lock inside the whole-file range (its own open's
// header lock while it counts or appends, or its whole-file lock while it opens)
// for a while: this open waits for it up to the short-step wait time, even
// with the process's wait time at 0.
TEST_F(OpenTest, OpenWaitsForAnotherProcessesLock) {
  struct Case {
    const char* what;
    int64_t position;
    uint32_t holdMilliseconds;
    int expected;
  };
  const Case cases[] = {
      {"header byte for a moment", database_format::HeaderLockPosition, 400, Ok},
      {"whole file for a moment", database_format::WholeFile, 400, Ok},
      {"header byte past the wait", database_format::HeaderLockPosition, ShortStepWaitTime + 3000, ErrLockViolation},
  };
  WriteFileBytes(Path("共.kdb"), SmallDatabase().Bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The child opens the same file, takes the lock at the case's position, signals, holds it for
    // the case's time, then returns; a failed open or lock returns 1, which is checked when the
    // child is waited for.
    platform::testing::ChildProcess holder([&](platform::testing::ChildProcess& self) {
      if (OpenFile("共.kdb") != Ok || Lock(*CurrentDatabase(), c.position) != Ok) return 1;
      self.SignalReady();
      platform::Sleep(c.holdMilliseconds);
      return 0;
    });
    // Waiting for the signal makes sure the lock is held before the timed open starts.
    ASSERT_TRUE(holder.WaitReady());
    const uint32_t start = platform::TickCount();
    EXPECT_EQ(OpenFile("共.kdb"), c.expected);
    if (c.expected != Ok) {
      // A refused open has waited at least the short-step wait time.
      EXPECT_GE(platform::TickCount() - start, static_cast<uint32_t>(ShortStepWaitTime));
    }
    // The wait inside the open leaves the process's wait time at 0.
    EXPECT_EQ(WaitTime(), 0);
    CloseAll();
    EXPECT_EQ(holder.Wait(), 0);
  }
}

}  // namespace
}  // namespace database::testing
