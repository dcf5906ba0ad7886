// Opening, creating and checking index files; the insert and move hooks.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "database/error_codes.h"
#include "database/index/index_format.h"
#include "database/index/index_test_support.h"

namespace database {
namespace {

using namespace index_format;
using testing::Int32At;
using testing::TestFields;
using testing::TestIndex;
using testing::TestRecordLength;
using testing::TestVersion;
using testing::TextKey;

// Tests index files from several sides. Open is tested by changing one header value of a freshly
// created file per case and expecting a given code. Creation is tested from records, together with
// its refusals and its clean-up. Moves whose normalised key does not change must leave the file
// byte-identical. Damaged or randomly overwritten tree pages must give codes and check problems
// rather than hangs or crashes. Each case writes its bytes with WriteBytes and then opens or
// reopens the file, so every case starts again from the same good bytes.
void WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
  std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// This copies the value's in-memory four bytes over bytes[offset]. offset + 4 must lie inside the
// vector.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) { std::memcpy(&bytes[offset], &value, 4); }

TEST(IndexFileTest, OpenChecksTheHeaderAndTheKeyFields) {
  TestIndex test;
  ASSERT_EQ(test.Create({0, 1}, 512), 0);  // 名称 (text 50), 编号 (integer): K = 54
  const std::vector<uint8_t> good = test.FileBytes();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    int code;
  };
  // Each case changes a single value of a copy of the good file, so the code expected is that of
  // the one check it trips. With K = 54 and a page of 512 bytes, M is 504 / 58 = 8.
  const Case cases[] = {
      {"sound", [](std::vector<uint8_t>&) {}, 0},
      {"short header", [](std::vector<uint8_t>& b) { b.resize(100); }, ErrNotIndexFile},
      {"magic", [](std::vector<uint8_t>& b) { b[3] = 'Y'; }, ErrNotIndexFile},
      {"version", [](std::vector<uint8_t>& b) { PutInt32(b, VersionOffset, 0x00010001); }, ErrIndexVersion},
      {"page count 1", [](std::vector<uint8_t>& b) { PutInt32(b, PageCountOffset, 1); }, ErrNotIndexFile},
      {"free count", [](std::vector<uint8_t>& b) { PutInt32(b, FreePageCountOffset, 2); }, ErrNotIndexFile},
      {"first free", [](std::vector<uint8_t>& b) { PutInt32(b, FirstFreePageOffset, 2); }, ErrNotIndexFile},
      {"root 0", [](std::vector<uint8_t>& b) { PutInt32(b, RootPageOffset, 0); }, ErrNotIndexFile},
      {"page size 511", [](std::vector<uint8_t>& b) { PutInt32(b, PageSizeOffset, 511); }, ErrNotIndexFile},
      {"key length 81", [](std::vector<uint8_t>& b) { PutInt32(b, KeyLengthOffset, 81); }, ErrNotIndexFile},
      {"nine key fields", [](std::vector<uint8_t>& b) { PutInt32(b, KeyFieldCountOffset, 9); }, ErrNotIndexFile},
      {"sizes do not add up", [](std::vector<uint8_t>& b) { PutInt32(b, KeyLengthOffset, 53); }, ErrNotIndexFile},
      {"text type given as 10", [](std::vector<uint8_t>& b) { PutInt32(b, KeyTypesOffset, 10); }, ErrNotIndexFile},
      {"text width near 2^31",  // the widths' sum must not overflow
       [](std::vector<uint8_t>& b) { PutInt32(b, KeyTypesOffset + 4, -(INT32_MAX - 7)); }, ErrNotIndexFile},
      {"name without NUL",
       [](std::vector<uint8_t>& b) { std::memset(&b[KeyNamesOffset], 'x', KeyNameSlotSize); }, ErrNotIndexFile},
      {"repeated key field",
       [](std::vector<uint8_t>& b) {
         // The second key name is copied into the first slot and the first type is made an
         // integer, so the sizes add up to 4 + 4 = 8. The only check left to fail is the duplicate
         // name.
         std::memcpy(&b[KeyNamesOffset], &b[KeyNamesOffset + KeyNameSlotSize], KeyNameSlotSize);
         PutInt32(b, KeyTypesOffset, FieldInt);
         PutInt32(b, KeyLengthOffset, 8);
       },
       ErrNotIndexFile},
      {"file shorter than its pages", [](std::vector<uint8_t>& b) { PutInt32(b, PageCountOffset, 3); },
       ErrIndexSize},
      {"field the database lacks", [](std::vector<uint8_t>& b) { b[KeyNamesOffset + KeyNameSlotSize] = 'Q'; },
       ErrKeyFieldMissing},
      {"field of another type",
       [](std::vector<uint8_t>& b) {
         // The second part becomes a byte field, with 50 + 1 = 51 as the key length. The header
         // passes its checks, but the type no longer matches the database field.
         PutInt32(b, KeyTypesOffset + 4, FieldByte);
         PutInt32(b, KeyLengthOffset, 51);
       },
       ErrKeyFieldType},
      {"text field of another width",
       [](std::vector<uint8_t>& b) {
         // The text part now claims width 49 with 49 + 4 = 53 as the key length. The header is
         // consistent, but the database field is 50 wide.
         PutInt32(b, KeyTypesOffset, -49);
         PutInt32(b, KeyLengthOffset, 53);
       },
       ErrKeyFieldSize},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    // The same path is rewritten for each case before opening.
    WriteBytes(test.NativePath(), bytes);
    std::unique_ptr<IndexFile> index;
    EXPECT_EQ(OpenIndexFile(test.Path(), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, TestVersion,
                            test.Fields(), &index),
              c.code)
        << c.what;
    // An IndexFile is handed out only when the open succeeds.
    EXPECT_EQ(index != nullptr, c.code == Ok) << c.what;
  }
  std::unique_ptr<IndexFile> index;
  // A path with no file behind it fails at the open itself.
  EXPECT_EQ(OpenIndexFile(test.Path() + ".none", platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone,
                          TestVersion, test.Fields(), &index),
            ErrOpenIndex);
}

TEST(IndexFileTest, OpenedGeometryAndFieldNamesIgnoreLetterCase) {
  TestIndex test;
  FieldTable fields = TestFields();
  fields[1].name = "Code";
  IndexCreateOptions options;
  options.pageSize = 1024;
  // No records and no reader are given, so only the empty tree is written. Field 1 is named with
  // mixed case for this.
  ASSERT_EQ(CreateIndexFile(test.Path(), TestVersion, fields, {2, 1}, options, 0, nullptr), 0);
  // The same field now differs only in letter case and must still be found.
  fields[1].name = "cODE";
  std::unique_ptr<IndexFile> index;
  ASSERT_EQ(OpenIndexFile(test.Path(), platform::FileAccess::Read, platform::ShareMode::DenyNone, TestVersion, fields,
                          &index),
            0);
  const IndexGeometry& geometry = IndexGetGeometry(*index);
  // The key is 8 bytes of field 2 followed by 4 of field 1.
  EXPECT_EQ(geometry.keyLength, 12);
  // This is (1024 - 8) / (12 + 4) = 1016 / 16, rounded down to 63.
  EXPECT_EQ(geometry.maxEntries, (1024 - 8) / 16);
  EXPECT_EQ(geometry.halfEntries, geometry.maxEntries / 2);
  EXPECT_EQ(geometry.keyFields, (std::vector<int>{2, 1}));
  EXPECT_TRUE(IndexUsesField(*index, 1));
  EXPECT_FALSE(IndexUsesField(*index, 0));
  std::vector<uint8_t> record(TestRecordLength, 0);
  // Bytes 1 to 8 land in field 2 at offset 58, and the byte 0xAA starts field 1 at offset 54. The
  // bytes 9 to 12 at offsets 66 to 69 lie outside the key.
  for (size_t i = 0; i < 12; ++i) record[58 + i] = static_cast<uint8_t>(i + 1);  // 价格 then 编号
  record[54] = 0xAA;
  std::vector<uint8_t> key;
  IndexBuildKey(*index, record.data(), &key);
  EXPECT_EQ(key, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0, 0, 0}));
}

TEST(IndexFileTest, CreationFillsOneEntryPerRecordAndRejectsBadKeys) {
  TestIndex test;
  FieldTable fields = TestFields();
  std::vector<std::vector<uint8_t>> records(500, std::vector<uint8_t>(TestRecordLength, 0));
  std::vector<std::vector<uint8_t>> keys;
  for (size_t r = 0; r < records.size(); ++r) {
    // The 500 records take only 101 distinct values, so most keys repeat and their entries are
    // ordered by record position.
    const int32_t number = static_cast<int32_t>((r * 7919) % 101);
    std::memcpy(&records[r][54], &number, 4);
    keys.push_back(std::vector<uint8_t>(records[r].begin() + 54, records[r].begin() + 58));
  }
  auto reader = [&](int32_t position, std::vector<uint8_t>* record) {
    *record = records[position];
    return Ok;
  };
  IndexCreateOptions options;
  options.pageSize = 512;
  // The index is created over field 1, which holds the 4 bytes at offset 54.
  ASSERT_EQ(CreateIndexFile(test.Path(), TestVersion, fields, {1}, options, 500, reader), 0);
  std::unique_ptr<IndexFile> index;
  ASSERT_EQ(OpenIndexFile(test.Path(), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone, TestVersion,
                          fields, &index),
            0);
  std::vector<std::string> problems;
  EXPECT_EQ(CheckIndexFile(*index, &keys, &problems), 0);
  EXPECT_TRUE(problems.empty());
  // A record that gives another key than its entry is found.
  keys[7][0] ^= 1;
  EXPECT_EQ(CheckIndexFile(*index, &keys, &problems), ErrNotIndexFile);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].find("record 7 has another key") != std::string::npos, true) << problems[0];

  // A memo field and a 40-wide text field are added for the cases below. The pair {0, 7} expects
  // ErrKeyTooLong.
  fields.push_back({"备注", FieldMemo, 81, 0});
  fields.push_back({"长名", FieldText, 85, 40});
  const std::string other = test.Path() + "2";
  struct Case {
    std::vector<int> keyFields;
    int32_t pageSize;
    int code;
  };
  // The cases cover these refusals in order: no key field, nine key fields, a position past the
  // table, a memo field, too long a key, too small a page and a field given twice.
  const Case cases[] = {
      {{}, 512, ErrTooManyKeyFields},        {{0, 1, 2, 3, 4, 5, 7, 1, 2}, 512, ErrTooManyKeyFields},
      {{9}, 512, ErrFieldNotFound},          {{1, 6}, 512, ErrKeyFieldKind},
      {{0, 7}, 512, ErrKeyTooLong},          {{1}, 511, ErrCreateIndex},
      {{1, 1}, 512, ErrCreateIndex},
  };
  for (const Case& c : cases) {
    options.pageSize = c.pageSize;
    EXPECT_EQ(CreateIndexFile(other, TestVersion, fields, c.keyFields, options, 0, nullptr), c.code)
        << c.keyFields.size() << " " << c.pageSize;
  }
  // An existing file is never overwritten; a failed fill leaves no file behind.
  options.pageSize = 512;
  const std::vector<uint8_t> existing = test.FileBytes();
  // Creating over the file already there must fail and leave its bytes as they were.
  EXPECT_EQ(CreateIndexFile(test.Path(), TestVersion, fields, {1}, options, 0, nullptr), ErrCreateIndex);
  EXPECT_EQ(test.FileBytes(), existing);
  // The read of record 300 fails partway through the fill, so the half-written file must be
  // removed.
  auto failingReader = [&](int32_t position, std::vector<uint8_t>* record) {
    *record = records[position];
    return position == 300 ? ErrReadRecord : 0;
  };
  EXPECT_EQ(CreateIndexFile(other, TestVersion, fields, {1}, options, 500, failingReader), ErrReadRecord);
  EXPECT_FALSE(platform::FileExists(other));
}

TEST(IndexFileTest, MoveWithAnUnchangedNormalisedKeyWritesNothing) {
  TestIndex test;
  // Flags 1 | 2 make normalising ignore letter case and blanks.
  ASSERT_EQ(test.Create({0}, 512, 0, 1 | 2), 0);  // ignore letter case and blanks
  for (int32_t record = 0; record < 3; ++record) {
    ASSERT_EQ(IndexInsertEntry(test.Index(), record, TextKey("abc", 50).data()), 0);
  }
  const std::vector<uint8_t> before = test.FileBytes();
  // The first three moves keep the same normalised key. The first has identical raw keys, the
  // second differs in case only, and the third differs only in what the flags drop.
  EXPECT_EQ(IndexMoveEntry(test.Index(), 1, TextKey("abc", 50).data(), TextKey("abc", 50).data()), 0);
  EXPECT_EQ(IndexMoveEntry(test.Index(), 1, TextKey("abc", 50).data(), TextKey("AbC", 50).data()), 0);
  EXPECT_EQ(IndexMoveEntry(test.Index(), 1, TextKey("abc", 50).data(), TextKey("a b\xA1\xA1" "c", 50).data()), 0);
  EXPECT_EQ(test.FileBytes(), before);
  // A real change moves the entry.
  EXPECT_EQ(IndexMoveEntry(test.Index(), 1, TextKey("abc", 50).data(), TextKey("abd", 50).data()), 0);
  EXPECT_NE(test.FileBytes(), before);
  // The check compares normalised keys, so these spellings match the entries of records 0, 1 and
  // 2.
  std::vector<std::vector<uint8_t>> keys = {TextKey("abc", 50), TextKey("ABD", 50), TextKey("ABC", 50)};
  EXPECT_EQ(test.Check(&keys), "");

  // Without the flag a case-only change is a change.
  TestIndex plain;
  // Without flags, "abc" and "Abc" normalise differently, so the move must delete and reinsert.
  ASSERT_EQ(plain.Create({0}, 512), 0);
  ASSERT_EQ(IndexInsertEntry(plain.Index(), 0, TextKey("abc", 50).data()), 0);
  const std::vector<uint8_t> plainBefore = plain.FileBytes();
  EXPECT_EQ(IndexMoveEntry(plain.Index(), 0, TextKey("abc", 50).data(), TextKey("Abc", 50).data()), 0);
  EXPECT_NE(plain.FileBytes(), plainBefore);
}

// Damaged pages are reported as codes and problems; nothing loops or crashes.
TEST(IndexFileTest, DamagedPagesGiveCodes) {
  TestIndex test;
  // (224 - 8) / (50 + 4) = 4 entries per page.
  ASSERT_EQ(test.Create({0}, 224), 0);  // four entries per page
  for (int32_t record = 0; record < 60; ++record) {
    // The 60 entries over 17 distinct keys overflow a single page of 4, so the root becomes an
    // internal page.
    ASSERT_EQ(IndexInsertEntry(test.Index(), record, TextKey(std::to_string(record % 17), 50).data()), 0);
  }
  const std::vector<uint8_t> good = test.FileBytes();
  const int32_t root = Int32At(good, RootPageOffset);
  const int32_t pageCount = Int32At(good, PageCountOffset);
  // A page starts with its kind as an int16, followed by its entry count at offset 2. The first
  // child number sits at offset 4.
  ASSERT_EQ(testing::Int16At(good, root * 224), InternalPage);
  const int32_t firstChild = Int32At(good, root * 224 + 4);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* problem;
  };
  const Case cases[] = {
      {"root of an unknown kind", [&](std::vector<uint8_t>& b) { b[root * 224] = 7; }, "is not a leaf or internal"},
      {"entry count above M", [&](std::vector<uint8_t>& b) { b[firstChild * 224 + 2] = 100; },
       "is not a leaf or internal"},
      {"child outside the file", [&](std::vector<uint8_t>& b) { PutInt32(b, root * 224 + 4, 9999); },
       "page number 9999 outside the file"},
      {"child that is the root itself",
       [&](std::vector<uint8_t>& b) {
         // Child numbers repeat every K + 4 = 54 bytes from offset 4, one more than the entry
         // count. Every one of them is pointed back at the root.
         for (int i = 0; i <= testing::Int16At(b, root * 224 + 2); ++i) PutInt32(b, root * 224 + 4 + i * 54, root);
       },
       "is referenced twice"},
      {"free list through a tree page",
       [&](std::vector<uint8_t>& b) {
         // The free list is made to start at a page that the tree still uses.
         PutInt32(b, FreePageCountOffset, 1);
         PutInt32(b, FirstFreePageOffset, firstChild);
       },
       "is also in the tree"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    WriteBytes(test.NativePath(), bytes);
    ASSERT_EQ(test.Reopen(), 0) << c.what;
    const std::string problems = test.Check(nullptr);
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.what << problems;
    std::vector<IndexEntry> entries;
    const int read = IndexReadEntries(test.Index(), nullptr, 100, &entries);
    const int inserted = IndexInsertEntry(test.Index(), 99, TextKey("0", 50).data());
    // In the free-list case the expected problem is checked, but the read and insert codes are not
    // asserted.
    if (std::string(c.what) != "free list through a tree page") {
      EXPECT_EQ(read, ErrAccessIndexEntry) << c.what;
      EXPECT_EQ(inserted, ErrAccessIndexEntry) << c.what;
    }
  }
  // Random bytes over any page: every operation ends with Ok or a code.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> bytes = good;
    // The page is chosen from 1 to pageCount - 1, so the header is never overwritten and the file
    // still opens.
    const size_t page = 1 + random() % static_cast<uint32_t>(pageCount - 1);
    for (int i = 0; i < 24; ++i) bytes[page * 224 + random() % 224] = static_cast<uint8_t>(random());
    WriteBytes(test.NativePath(), bytes);
    ASSERT_EQ(test.Reopen(), 0);
    std::vector<IndexEntry> entries;
    for (int code : {IndexReadEntries(test.Index(), nullptr, 100, &entries),
                     IndexMoveEntry(test.Index(), 5, TextKey("5", 50).data(), TextKey("x", 50).data()),
                     IndexInsertEntry(test.Index(), 77, TextKey("3", 50).data())}) {
      // Each code must be Ok or a failure code in the range the test allows.
      EXPECT_TRUE(code <= 0 && code >= -80) << code;
    }
    // The check's result is not asserted; it only has to return.
    test.Check(nullptr);
  }
}

}  // namespace
}  // namespace database
