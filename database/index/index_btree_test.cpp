// The page tree of an index file: splits, deletes, stepping, page allocation and the cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/error_codes.h"
#include "database/index/index_btree.h"
#include "database/index/index_format.h"
#include "database/index/index_pages.h"
#include "database/index/index_test_support.h"

namespace database {
namespace {

using namespace index_format;
using testing::Int16At;
using testing::Int32At;
using testing::TestIndex;
using testing::TextKey;

constexpr int NameField = 0;
constexpr int32_t NameWidth = 50;
// One text key of 50 bytes: M = (224 - 8) / 54 = 4, H = 2.
constexpr int32_t FourPerPage = 224;

std::vector<int32_t> Records(IndexFile& index) {
  std::vector<IndexEntry> entries;
  EXPECT_EQ(IndexReadEntries(index, nullptr, 1 << 20, &entries), ErrLastIndexEntry);
  std::vector<int32_t> records;
  for (const IndexEntry& entry : entries) records.push_back(entry.record);
  return records;
}

TEST(IndexTreeTest, FullLeafSplitsTwoAndThreeWithTheLeftLastKeyInTheNewRoot) {
  TestIndex test;
  ASSERT_EQ(test.Create({NameField}, FourPerPage), 0);
  ASSERT_EQ(IndexGetGeometry(test.Index()).maxEntries, 4);
  for (const char* name : {"e", "b", "d", "a"}) {
    ASSERT_EQ(IndexInsertEntry(test.Index(), name[0] - 'a', TextKey(name, NameWidth).data()), 0);
  }
  std::vector<uint8_t> file = test.FileBytes();
  ASSERT_EQ(file.size(), 2u * FourPerPage);
  EXPECT_EQ(Int16At(file, FourPerPage + 2), 4);

  ASSERT_EQ(IndexInsertEntry(test.Index(), 2, TextKey("c", NameWidth).data()), 0);
  file = test.FileBytes();
  ASSERT_EQ(file.size(), 4u * FourPerPage);
  EXPECT_EQ(Int32At(file, PageCountOffset), 4);
  EXPECT_EQ(Int32At(file, RootPageOffset), 3);
  const size_t left = FourPerPage, right = 2 * FourPerPage, root = 3 * FourPerPage;
  EXPECT_EQ(Int16At(file, left), LeafPage);
  EXPECT_EQ(Int16At(file, left + 2), 2);  // a, b stay
  EXPECT_EQ(Int32At(file, left + 4), 0);
  EXPECT_EQ(Int32At(file, left + 4 + 54), 1);
  EXPECT_EQ(Int16At(file, right + 2), 3);  // c, d, e move
  EXPECT_EQ(Int32At(file, right + 4), 2);
  EXPECT_EQ(Int32At(file, right + 4 + 2 * 54), 4);
  EXPECT_EQ(Int16At(file, root), InternalPage);
  EXPECT_EQ(Int16At(file, root + 2), 1);
  EXPECT_EQ(Int32At(file, root + 4), 1);
  EXPECT_EQ(file[root + 8], 'b');  // the left leaf's last key
  EXPECT_EQ(Int32At(file, root + 8 + NameWidth), 2);
  EXPECT_EQ(Records(test.Index()), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(test.Check(nullptr), "");
}

TEST(IndexTreeTest, ZeroKeyEntriesFollowRecordOrderThroughManySplits) {
  TestIndex test;
  ASSERT_EQ(test.Create({NameField}, FourPerPage), 0);
  const std::vector<uint8_t> zero(NameWidth, 0);
  std::vector<int32_t> expected;
  for (int32_t record = 0; record < 300; ++record) {
    ASSERT_EQ(IndexInsertEntry(test.Index(), record, zero.data()), 0);
    expected.push_back(record);
  }
  // Inserting an existing (key, record) pair changes nothing.
  const std::vector<uint8_t> before = test.FileBytes();
  ASSERT_EQ(IndexInsertEntry(test.Index(), 150, zero.data()), 0);
  EXPECT_EQ(test.FileBytes(), before);
  EXPECT_EQ(Records(test.Index()), expected);
  std::vector<std::vector<uint8_t>> keys(300, zero);
  EXPECT_EQ(test.Check(&keys), "");
}

TEST(IndexTreeTest, SearchSteppingAndMissingEntries) {
  TestIndex test;
  ASSERT_EQ(test.Create({NameField}, FourPerPage), 0);
  for (int32_t record = 0; record < 40; ++record) {
    const std::string name(1, static_cast<char>('A' + record / 2));  // two records per key
    ASSERT_EQ(IndexInsertEntry(test.Index(), record, TextKey(name, NameWidth).data()), 0);
  }
  std::vector<IndexEntry> entries;
  ASSERT_EQ(IndexReadEntries(test.Index(), TextKey("K", NameWidth).data(), 3, &entries), 0);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].record, 20);
  EXPECT_EQ(entries[1].record, 21);
  EXPECT_EQ(entries[2].record, 22);
  // From between two keys: the first larger one; past the last entry: ErrLastIndexEntry.
  ASSERT_EQ(IndexReadEntries(test.Index(), TextKey("KA", NameWidth).data(), 100, &entries), ErrLastIndexEntry);
  EXPECT_EQ(entries.size(), 18u);
  EXPECT_EQ(entries.front().record, 22);
  EXPECT_EQ(IndexReadEntries(test.Index(), TextKey("ZZ", NameWidth).data(), 5, &entries), ErrLastIndexEntry);
  EXPECT_TRUE(entries.empty());

  EXPECT_EQ(IndexDeleteEntry(test.Index(), 5, TextKey("A", NameWidth).data()), ErrIndexEntryMissing);
  EXPECT_EQ(IndexDeleteEntry(test.Index(), 5, TextKey("C", NameWidth).data()), 0);
  EXPECT_EQ(IndexDeleteEntry(test.Index(), 5, TextKey("C", NameWidth).data()), ErrIndexEntryMissing);
  // A move whose old entry is missing still inserts the new one.
  EXPECT_EQ(IndexMoveEntry(test.Index(), 5, TextKey("C", NameWidth).data(), TextKey("B", NameWidth).data()), 0);
  ASSERT_EQ(IndexReadEntries(test.Index(), TextKey("B", NameWidth).data(), 3, &entries), 0);
  EXPECT_EQ(entries[0].record, 2);
  EXPECT_EQ(entries[1].record, 3);
  EXPECT_EQ(entries[2].record, 5);
  EXPECT_EQ(test.Check(nullptr), "");
}

// Deleting every entry in several orders passes through every way of removing
// a child reference (merging into either sibling, borrowing from either,
// collapsing the root) and must keep the tree sound at each step.
TEST(IndexTreeTest, DeletingEveryEntryKeepsTheTreeSoundAndShrinksTheFile) {
  const int count = 160;
  auto keyOf = [](int i) { return TextKey(std::string(1, static_cast<char>('0' + i / 16)) +
                                          static_cast<char>('a' + i % 16), NameWidth); };
  std::vector<std::vector<int>> orders(3);
  for (int i = 0; i < count; ++i) orders[0].push_back(i);
  orders[1] = orders[0];
  std::reverse(orders[1].begin(), orders[1].end());
  for (int i = 0; i < count; ++i) orders[2].push_back((i * 37) % count);  // 37 is prime to 160
  for (size_t o = 0; o < orders.size(); ++o) {
    TestIndex test;
    ASSERT_EQ(test.Create({NameField}, FourPerPage), 0);
    for (int i = 0; i < count; ++i) ASSERT_EQ(IndexInsertEntry(test.Index(), i, keyOf(i).data()), 0);
    ASSERT_EQ(test.Check(nullptr), "");
    for (size_t step = 0; step < orders[o].size(); ++step) {
      const int i = orders[o][step];
      ASSERT_EQ(IndexDeleteEntry(test.Index(), i, keyOf(i).data()), 0) << o << " " << step;
      ASSERT_EQ(test.Check(nullptr), "") << "order " << o << " after deleting " << i;
    }
    // Only the root is left, an empty leaf; every other page is free or cut off.
    const std::vector<uint8_t> file = test.FileBytes();
    const int32_t pageCount = Int32At(file, PageCountOffset);
    EXPECT_EQ(Int32At(file, FreePageCountOffset), pageCount - 2) << o;
    EXPECT_EQ(file.size(), static_cast<size_t>(pageCount) * FourPerPage) << o;
    const size_t root = static_cast<size_t>(Int32At(file, RootPageOffset)) * FourPerPage;
    EXPECT_EQ(Int16At(file, root), LeafPage) << o;
    EXPECT_EQ(Int16At(file, root + 2), 0) << o;
  }
}

TEST(IndexTreeTest, ReleasedLastPageShrinksTheFileAnotherJoinsTheFreeList) {
  TestIndex test;
  ASSERT_EQ(test.Create({NameField}, 512), 0);
  IndexState& state = test.Index().State();
  const std::vector<uint8_t> emptyLeaf(512, 0);
  ASSERT_EQ(BeginWork(state), 0);
  for (int32_t expected : {2, 3, 4}) {
    int32_t page = 0;
    ASSERT_EQ(AllocatePage(state, &page), 0);
    ASSERT_EQ(page, expected);
    ASSERT_EQ(WritePage(state, page, emptyLeaf), 0);
  }
  ASSERT_EQ(EndWork(state, 0), 0);
  EXPECT_EQ(test.FileBytes().size(), 5u * 512);

  ASSERT_EQ(BeginWork(state), 0);
  ASSERT_EQ(ReleasePage(state, 3), 0);
  ASSERT_EQ(ReleasePage(state, 2), 0);
  ASSERT_EQ(EndWork(state, 0), 0);
  std::vector<uint8_t> file = test.FileBytes();
  EXPECT_EQ(file.size(), 5u * 512);
  EXPECT_EQ(Int32At(file, FreePageCountOffset), 2);
  EXPECT_EQ(Int32At(file, FirstFreePageOffset), 2);
  EXPECT_EQ(Int16At(file, 2 * 512), FreePage);
  EXPECT_EQ(Int32At(file, 2 * 512 + FreeNextOffset), 3);
  EXPECT_EQ(Int32At(file, 3 * 512 + FreePreviousOffset), 2);

  // The next page allocated is the first free one.
  ASSERT_EQ(BeginWork(state), 0);
  int32_t page = 0;
  ASSERT_EQ(AllocatePage(state, &page), 0);
  EXPECT_EQ(page, 2);
  ASSERT_EQ(WritePage(state, page, emptyLeaf), 0);
  // Releasing the last page drops it and the free pages below it (3), down to a page in use.
  ASSERT_EQ(ReleasePage(state, 4), 0);
  EXPECT_EQ(test.FileBytes().size(), 3u * 512);
  ASSERT_EQ(EndWork(state, 0), 0);
  file = test.FileBytes();
  EXPECT_EQ(Int32At(file, PageCountOffset), 3);
  EXPECT_EQ(Int32At(file, FreePageCountOffset), 0);
  EXPECT_EQ(Int32At(file, FirstFreePageOffset), 0);
}

TEST(IndexTreeTest, CacheWritesAndDropsItsThreeOldestPagesWhenFull) {
  TestIndex test;
  ASSERT_EQ(test.Create({NameField}, 512), 0);
  IndexState& state = test.Index().State();
  ASSERT_EQ(BeginWork(state), 0);
  std::vector<uint8_t> page(512, 0);
  for (int32_t i = 0; i < 18; ++i) {
    int32_t number = 0;
    ASSERT_EQ(AllocatePage(state, &number), 0);
    page[100] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(WritePage(state, number, page), 0);
  }
  ASSERT_EQ(state.cache.size(), 18u);
  EXPECT_EQ(test.FileBytes().size(), 2u * 512);  // nothing written yet
  int32_t number = 0;
  ASSERT_EQ(AllocatePage(state, &number), 0);
  ASSERT_EQ(WritePage(state, number, page), 0);
  EXPECT_EQ(state.cache.size(), 16u);
  EXPECT_EQ(state.cache.front().number, 5);
  // Pages 2 to 4 reached the file; the header waits for the end.
  std::vector<uint8_t> file = test.FileBytes();
  ASSERT_EQ(file.size(), 5u * 512);
  EXPECT_EQ(file[4 * 512 + 100], 3);
  EXPECT_EQ(Int32At(file, PageCountOffset), 2);

  // An inner working set writes the header back; the pages wait for the outermost end.
  ASSERT_EQ(BeginWork(state), 0);
  ASSERT_EQ(AllocatePage(state, &number), 0);
  ASSERT_EQ(EndWork(state, 0), 0);
  file = test.FileBytes();
  EXPECT_EQ(Int32At(file, PageCountOffset), 22);
  EXPECT_EQ(file.size(), 5u * 512);
  ASSERT_EQ(WritePage(state, number, page), 0);
  ASSERT_EQ(EndWork(state, 0), 0);
  EXPECT_EQ(test.FileBytes().size(), 22u * 512);
  EXPECT_TRUE(state.cache.empty());
}

}  // namespace
}  // namespace database
