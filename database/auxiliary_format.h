// On-disk layout of the auxiliary file that holds memo and byte-set contents.
#pragma once

#include <cstddef>
#include <cstdint>

namespace database::auxiliary_format {

// The auxiliary file (database path with extension "KDT") is a sequence of
// 512-byte blocks; block b occupies b * 512 to b * 512 + 511. It exists exactly
// when some field has type 11 (byte set) or 12 (memo).
//
// Block 0, the header (only its first 32 bytes carry data):
//   OFFSET SIZE DESCRIPTION
//        0    4 magic "PKDT"; never encrypted
//        4    4 format version, int32, equal to the database file's
//        8    8 reserved
//       16    4 block count, int32, >= 1, block 0 included; the next block
//               added at the end of the file gets this number
//       20    4 free block count, int32, 0 to block count - 1
//       24    4 first free block, int32, 0 to block count - 1; 0 when none
//       28  484 never interpreted
//
// Every other block is a data block:
//   OFFSET SIZE DESCRIPTION
//        0    4 previous block of the same chain, int32; 0 in a chain's first
//        4    4 next block of the same chain, int32; 0 in its last
//        8    4 content bytes used, 1 to 500; 0 in a free block
//       12  500 content bytes; the unused tail is zero
//
// A field's content is the used bytes of its chain's blocks along the next
// links; every block but the last is full. Free blocks form a second chain
// through the same links, headed by the first free block; the first free
// block's previous link is not relied upon.
inline constexpr char Magic[4] = {'P', 'K', 'D', 'T'};
inline constexpr size_t BlockSize = 512;
inline constexpr size_t HeaderSize = 32;
inline constexpr size_t MagicOffset = 0;
inline constexpr size_t VersionOffset = 4;
inline constexpr size_t BlockCountOffset = 16;
inline constexpr size_t FreeBlockCountOffset = 20;
inline constexpr size_t FirstFreeBlockOffset = 24;

inline constexpr size_t BlockPreviousOffset = 0;
inline constexpr size_t BlockNextOffset = 4;
inline constexpr size_t BlockUsedOffset = 8;
inline constexpr size_t BlockHeaderSize = 12;
inline constexpr size_t BlockContentSize = 500;
static_assert(FirstFreeBlockOffset + 4 <= HeaderSize);
static_assert(BlockHeaderSize + BlockContentSize == BlockSize);

// Block numbers stay below 2^31 / 512 so that every block position is a valid
// file position.
inline constexpr int32_t BlockLimit = 0x7FFFFFFF / static_cast<int32_t>(BlockSize);

}  // namespace database::auxiliary_format
