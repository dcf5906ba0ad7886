// On-disk layout of an index file: the header page, the leaf, internal and free pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace database::index_format {

// An index file is a sequence of pages of one size S; page p occupies
// positions p * S to p * S + S - 1. Page 0 holds the 224-byte header (the rest
// of page 0 is zero). All integers are little-endian.
//
// Header (page 0):
//   OFFSET SIZE DESCRIPTION
//        0    4 magic "PKNX"
//        4    4 format version, int32, equal to the database file's version
//        8    8 reserved, zero
//       16    4 text order: 0 byte order, 1 pinyin order, 2 reverse pinyin order
//       20    4 text key flags: bit 0 ignore the case of Latin letters, bit 1 ignore blanks
//       24    4 page count, page 0 included, at least 2; the file holds at least
//               page count * S bytes
//       28    4 free page count, 0 to page count - 1
//       32    4 first free page, 0 to page count - 1 (0 when none)
//       36    4 root page, 1 to page count - 1
//       40    4 page size S, at least 512
//       44    4 key length K, 1 to 80
//       48    4 number of key fields k, 1 to 8
//       52  136 eight 17-byte slots: the first k hold the key fields' names, NUL-terminated
//      188   32 eight int32 slots: the first k hold the key fields' types, the
//               field type (1 to 9) or the negative of a text field's width
//      220    4 reserved
inline constexpr char Magic[4] = {'P', 'K', 'N', 'X'};
inline constexpr size_t HeaderSize = 224;
inline constexpr size_t MagicOffset = 0;
inline constexpr size_t VersionOffset = 4;
inline constexpr size_t TextOrderOffset = 16;
inline constexpr size_t TextKeyFlagsOffset = 20;
inline constexpr size_t PageCountOffset = 24;
inline constexpr size_t FreePageCountOffset = 28;
inline constexpr size_t FirstFreePageOffset = 32;
inline constexpr size_t RootPageOffset = 36;
inline constexpr size_t PageSizeOffset = 40;
inline constexpr size_t KeyLengthOffset = 44;
inline constexpr size_t KeyFieldCountOffset = 48;
inline constexpr size_t KeyNamesOffset = 52;
inline constexpr size_t KeyNameSlotSize = 17;
inline constexpr size_t KeyTypesOffset = 188;
inline constexpr size_t ReservedOffset = 220;
inline constexpr int MaxKeyFields = 8;
inline constexpr int32_t MaxKeyLength = 80;
inline constexpr int32_t MinPageSize = 512;
static_assert(KeyNamesOffset + MaxKeyFields * KeyNameSlotSize == KeyTypesOffset);
static_assert(KeyTypesOffset + MaxKeyFields * 4 == ReservedOffset);
static_assert(ReservedOffset + 4 == HeaderSize);

// The header words that an operation changes; everything from PageSizeOffset
// on is fixed at creation.
inline constexpr size_t MutableHeaderEnd = PageSizeOffset;

// Pages other than page 0 (n is the entry or key count, K the key length):
//   OFFSET SIZE        LEAF (flags 0)        INTERNAL (flags 1)        FREE (flags 2)
//        0    2        flags 0               flags 1                   flags 2
//        2    2        entry count n, int16  key count n, int16        0
//        4    ...      n entries of K + 4:   child c0 (int32), then    previous free page
//                      record position       n times key i (K bytes)   (int32, 0 for the
//                      (int32, from 0) then  and child c(i+1) (int32)  first), next free
//                      the key                                         page (int32, 0 for
//                                                                      the last), then zero
// Unused bytes after the last entry are zero. In an internal page key i is
// the largest key in the subtree of child c(i); keys greater than every
// separator lie under the last child. There are no links between leaves.
// A page holds at most M = (S - 8) / (K + 4) entries or keys, and H = M / 2.
inline constexpr uint16_t LeafPage = 0;
inline constexpr uint16_t InternalPage = 1;
inline constexpr uint16_t FreePage = 2;
inline constexpr size_t PageFlagsOffset = 0;
inline constexpr size_t PageCountFieldOffset = 2;
inline constexpr size_t PageBodyOffset = 4;
inline constexpr size_t FreePreviousOffset = 4;
inline constexpr size_t FreeNextOffset = 8;
// (S - 8) rather than (S - 4): an internal page holds its first child besides its keys.
inline constexpr size_t PageOverhead = 8;

inline constexpr int32_t MaxEntries(int32_t pageSize, int32_t keyLength) {
  return (pageSize - static_cast<int32_t>(PageOverhead)) / (keyLength + 4);
}
// The smallest page that a tree can work with holds four entries: a split
// then leaves at least two on each side.
inline constexpr int32_t MinEntriesPerPage = 4;
static_assert(MaxEntries(MinPageSize, MaxKeyLength) >= MinEntriesPerPage);

// The working set keeps at most this many pages; a full cache writes and drops
// its three oldest pages before it takes another.
inline constexpr size_t CachePages = 18;
inline constexpr size_t CacheEvictCount = 3;

// Positions and lengths stay below 2^31.
inline constexpr int64_t MaxFileLength = 0x7FFFFFFF;

}  // namespace database::index_format
