// Auxiliary file open, chain reading and chain writing with block allocation,
// freeing and trimming (layout in auxiliary_format.h).
#include "database/chain.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "database/auxiliary_format.h"
#include "database/database_format.h"
#include "database/error_codes.h"
#include "database/lock_attempt.h"
#include "platform/little_endian.h"

namespace database {

using namespace auxiliary_format;

namespace {

// Block 0 holds the file header, so data block n starts at n * BlockSize; the 64-bit product
// cannot overflow for any int32 block number.
uint64_t BlockPosition(int32_t block) { return static_cast<uint64_t>(block) * BlockSize; }

int FailureCode(platform::FileFailure failure) { return CodeOfFileFailure(failure); }

// The three link words stored at the front of every block: the block before it, the block after it
// (0 or below ends the chain), and how many content bytes it holds.
struct BlockHeader {
  int32_t previous = 0;
  int32_t next = 0;
  int32_t used = 0;
};

// Reads the 12-byte header of a block; a short read is a damaged chain.
int ReadBlockHeader(CipherFile& file, int32_t block, BlockHeader* header) {
  uint8_t bytes[BlockHeaderSize];
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  // A failed read reports the platform failure; a read that succeeds but returns fewer than the
  // header's bytes, as past the end of the file, is reported as damage instead.
  if (!file.ReadAt(BlockPosition(block), bytes, sizeof bytes, &done, &failure)) return FailureCode(failure);
  if (done != sizeof bytes) return ErrAccessAuxiliary;
  header->previous = platform::ReadI32(bytes + BlockPreviousOffset);
  header->next = platform::ReadI32(bytes + BlockNextOffset);
  header->used = platform::ReadI32(bytes + BlockUsedOffset);
  return Ok;
}

int WriteBlockHeader(CipherFile& file, int32_t block, const BlockHeader& header) {
  uint8_t bytes[BlockHeaderSize];
  platform::WriteI32(bytes + BlockPreviousOffset, header.previous);
  platform::WriteI32(bytes + BlockNextOffset, header.next);
  platform::WriteI32(bytes + BlockUsedOffset, header.used);
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file.WriteAt(BlockPosition(block), bytes, sizeof bytes, &failure)) return FailureCode(failure);
  return Ok;
}

// A block lock is one byte at the block's start, so locking block 0 is the same range as the
// header lock taken by LockHeader and OpenAuxiliaryFile.
int LockBlock(CipherFile& file, int32_t block) { return LockRange(file.Raw(), BlockPosition(block), 1); }
int UnlockBlock(CipherFile& file, int32_t block) { return UnlockRange(file.Raw(), BlockPosition(block), 1); }

// The state of one chain write: the header (locked and read at most once), the
// blocks this write has touched and the block locks it holds.
class ChainWriter {
 public:
  explicit ChainWriter(CipherFile& file) : file_(file) {}
  // On an early return, whatever is still locked is unlocked here. The header is unlocked without
  // being written, so the counts changed in memory by a failed write are dropped, while block
  // writes already made stay in the file.
  ~ChainWriter() {
    for (int32_t block : held_) UnlockBlock(file_, block);
    if (headerLocked_) UnlockRange(file_.Raw(), 0, 1);
  }

  int Write(const uint8_t* content, size_t length, int32_t oldFirst, int32_t* newFirst);

 private:
  void Take(int32_t block) {
    // Grows the bitmap so that any block number can be marked, including one appended past the old
    // end of the file.
    if (static_cast<size_t>(block) >= taken_.size()) taken_.resize(static_cast<size_t>(block) + 1);
    taken_[static_cast<size_t>(block)] = true;
  }
  int Hold(int32_t block) {
    if (int code = LockBlock(file_, block); code != Ok) return code;
    held_.push_back(block);
    return Ok;
  }
  // The block must be in held_: each block locked by Hold is released here exactly once, after its
  // last write.
  int Release(int32_t block) {
    held_.erase(std::find(held_.begin(), held_.end(), block));
    return UnlockBlock(file_, block);
  }
  int LockHeader();
  int FinishHeader();
  int TakeBlock(int32_t* oldNext, int32_t* block);
  int FreeLeftOver(int32_t firstLeftOver);
  int Trim();
  int UpdateLinks(int32_t block, int32_t previous, bool setPrevious, int32_t next, bool setNext);
  // A block number read from the file must name an existing data block and
  // must not come back within one write (a damaged chain could cycle).
  bool Plausible(int32_t block) const {
    // fileBlocks_ is the length measured when Write began, and once the header is locked the
    // header's count also bounds the number. Appended blocks never pass through this check.
    return block >= 1 && static_cast<uint64_t>(block) < fileBlocks_ && (!headerLocked_ || block < blockCount_);
  }
  bool Seen(int32_t block) const {
    return static_cast<size_t>(block) < taken_.size() && taken_[static_cast<size_t>(block)];
  }

  CipherFile& file_;
  uint64_t fileBlocks_ = 0;
  bool headerLocked_ = false;
  uint8_t header_[HeaderSize] = {};
  int32_t blockCount_ = 0;
  int32_t freeCount_ = 0;
  int32_t firstFree_ = 0;
  std::vector<bool> taken_;     // by block number: filled or freed by this write
  std::vector<int32_t> held_;   // block locks held
};

int ChainWriter::LockHeader() {
  // Idempotent, so TakeBlock, FreeLeftOver and Trim can each call it. headerLocked_ is set before
  // the read, so the destructor unlocks even when the read fails.
  if (headerLocked_) return Ok;
  if (int code = LockRange(file_.Raw(), 0, 1); code != Ok) return code;
  headerLocked_ = true;
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file_.ReadAt(0, header_, HeaderSize, &done, &failure)) return FailureCode(failure);
  if (done != HeaderSize) return ErrAccessAuxiliary;
  blockCount_ = platform::ReadI32(header_ + BlockCountOffset);
  freeCount_ = platform::ReadI32(header_ + FreeBlockCountOffset);
  firstFree_ = platform::ReadI32(header_ + FirstFreeBlockOffset);
  // Only the block count is range-checked here; the free count and first free block are checked
  // through Plausible where they are used.
  if (blockCount_ < 1 || blockCount_ > BlockLimit) return ErrAccessAuxiliary;
  return Ok;
}

int ChainWriter::FinishHeader() {
  // A write that only reuses old-chain blocks, with no left-over blocks, never locks the header,
  // so the header is neither rewritten nor unlocked.
  if (!headerLocked_) return Ok;
  platform::WriteI32(header_ + BlockCountOffset, blockCount_);
  platform::WriteI32(header_ + FreeBlockCountOffset, freeCount_);
  platform::WriteI32(header_ + FirstFreeBlockOffset, firstFree_);
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file_.WriteAt(0, header_, HeaderSize, &failure)) return FailureCode(failure);
  headerLocked_ = false;
  return UnlockRange(file_.Raw(), 0, 1);
}

// Takes the block for the next part of the content and locks it: the next
// block of the old chain, else the first free block, else a new block at the
// end of the file.
int ChainWriter::TakeBlock(int32_t* oldNext, int32_t* block) {
  BlockHeader header;
  // The old chain's blocks are reused without taking the header lock; its next link is read under
  // the block lock before the block is overwritten.
  if (*oldNext > 0) {
    if (!Plausible(*oldNext) || Seen(*oldNext)) return ErrAccessAuxiliary;
    *block = *oldNext;
    if (int code = Hold(*block); code != Ok) return code;
    if (int code = ReadBlockHeader(file_, *block, &header); code != Ok) return code;
    *oldNext = header.next;
  } else {
    if (int code = LockHeader(); code != Ok) return code;
    if (freeCount_ > 0) {
      if (!Plausible(firstFree_) || Seen(firstFree_)) return ErrAccessAuxiliary;
      *block = firstFree_;
      if (int code = Hold(*block); code != Ok) return code;
      if (int code = ReadBlockHeader(file_, *block, &header); code != Ok) return code;
      // The taken block's next link becomes the new head of the free list; its previous link is
      // rewritten later, when the block is filled.
      firstFree_ = header.next > 0 ? header.next : 0;
      --freeCount_;
    } else {
      // The new block's number is the old count, so the file grows only when its bytes are
      // written; blockCount_ is already raised for FinishHeader.
      if (blockCount_ >= BlockLimit) return ErrDiskFull;
      *block = blockCount_++;
      if (int code = Hold(*block); code != Ok) return code;
    }
  }
  Take(*block);
  return Ok;
}

int ChainWriter::Write(const uint8_t* content, size_t length, int32_t oldFirst, int32_t* newFirst) {
  uint64_t fileLength = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file_.Length(&fileLength, &failure)) return FailureCode(failure);
  // Taken once per write. A link at or past this count cannot name a block that existed before the
  // write.
  fileBlocks_ = fileLength / BlockSize;

  int32_t oldNext = oldFirst > 0 ? oldFirst : 0;
  int32_t first = 0;
  // A block is written only once its successor's number is known, so the next link can go in the
  // same write. The last block keeps the 0 left by memset. Example: 1200 bytes give blocks of 500,
  // 500 and 200 used bytes, each one written as the following block is taken.
  int32_t pending = 0;  // the filled block that waits for its successor's number
  uint8_t pendingBytes[BlockSize];
  for (size_t offset = 0; offset < length;) {
    int32_t block = 0;
    if (int code = TakeBlock(&oldNext, &block); code != Ok) return code;
    if (pending > 0) {
      platform::WriteI32(pendingBytes + BlockNextOffset, block);
      if (!file_.WriteAt(BlockPosition(pending), pendingBytes, BlockSize, &failure)) return FailureCode(failure);
      if (int code = Release(pending); code != Ok) return code;
    }
    // used is at least 1 for every written block, so a used count of 0 can mark a free block
    // elsewhere in this file.
    const size_t used = std::min(BlockContentSize, length - offset);
    std::memset(pendingBytes, 0, BlockSize);
    // previous is the block filled just before, or 0 for the first block, which keeps the chain
    // doubly linked.
    platform::WriteI32(pendingBytes + BlockPreviousOffset, pending);
    platform::WriteI32(pendingBytes + BlockUsedOffset, static_cast<int32_t>(used));
    std::memcpy(pendingBytes + BlockHeaderSize, content + offset, used);
    offset += used;
    pending = block;
    if (first == 0) first = block;
  }
  // For empty content the loop never runs: first stays 0 and the whole old chain, still in
  // oldNext, is freed below.
  if (pending > 0) {
    if (!file_.WriteAt(BlockPosition(pending), pendingBytes, BlockSize, &failure)) return FailureCode(failure);
    if (int code = Release(pending); code != Ok) return code;
  }
  // A positive oldNext means the old chain had more blocks than the new content filled.
  if (oldNext > 0) {
    if (int code = FreeLeftOver(oldNext); code != Ok) return code;
  }
  if (int code = FinishHeader(); code != Ok) return code;
  *newFirst = first;
  return Ok;
}

// Gives the old chain's blocks from `firstLeftOver` on back to the free list,
// in front of the blocks already free, and trims the file if the last block
// was among them.
int ChainWriter::FreeLeftOver(int32_t firstLeftOver) {
  if (int code = LockHeader(); code != Ok) return code;
  // The free list's head is read before it changes, so the freed run can be placed in front of it.
  const int32_t oldFirstFree = freeCount_ > 0 ? firstFree_ : 0;
  int32_t block = firstLeftOver;
  int32_t last = 0;
  int32_t freed = 0;
  bool freedLastBlock = false;
  while (block > 0) {
    // Marking the block before locking it makes a chain that loops back fail on its second visit
    // instead of looping forever.
    if (!Plausible(block) || Seen(block)) return ErrAccessAuxiliary;
    Take(block);
    if (int code = Hold(block); code != Ok) return code;
    BlockHeader header;
    if (int code = ReadBlockHeader(file_, block, &header); code != Ok) return code;
    const int32_t next = header.next;
    // The chain's own inner links are kept. Only its first block loses its predecessor, as the new
    // list head, and its last block points on to the old free list. Example: with block 1 free,
    // freeing 2 and 3 gives the list 2, 3, 1.
    if (block == firstLeftOver) header.previous = 0;
    if (next <= 0) header.next = oldFirstFree;
    header.used = 0;
    if (int code = WriteBlockHeader(file_, block, header); code != Ok) return code;
    if (int code = Release(block); code != Ok) return code;
    if (block == blockCount_ - 1) freedLastBlock = true;
    last = block;
    ++freed;
    block = next;
  }
  // Completes the back link of the spliced list; UpdateLinks refuses the rewrite if that block
  // holds content.
  if (oldFirstFree > 0) {
    if (!Plausible(oldFirstFree) || Seen(oldFirstFree)) return ErrAccessAuxiliary;
    if (int code = UpdateLinks(oldFirstFree, last, true, 0, false); code != Ok) return code;
  }
  firstFree_ = firstLeftOver;
  freeCount_ += freed;
  return freedLastBlock ? Trim() : Ok;
}

// Rewrites the links of one free block under its lock. A block in use there
// means a damaged free list: its links are left alone, or a chain would break.
int ChainWriter::UpdateLinks(int32_t block, int32_t previous, bool setPrevious, int32_t next, bool setNext) {
  if (int code = Hold(block); code != Ok) return code;
  BlockHeader header;
  if (int code = ReadBlockHeader(file_, block, &header); code != Ok) return code;
  // Checked before anything is written, so a damaged link fails the write without changing a block
  // in use.
  if (header.used != 0) return ErrAccessAuxiliary;
  if (setPrevious) header.previous = previous;
  if (setNext) header.next = next;
  if (int code = WriteBlockHeader(file_, block, header); code != Ok) return code;
  return Release(block);
}

// Unlinks the free blocks at the end of the file from the free list, going
// down from the last block to the first one in use, and cuts the file after
// the highest block still in use.
int ChainWriter::Trim() {
  // Walks down from the highest block. Each free block is unlinked by patching its neighbours, or
  // by moving the list head when it is the first free block. Example: blocks 1 to 3 all free with
  // a count of 4 leave block at 0, a count of 1 and a file of one block.
  int32_t block = blockCount_ - 1;
  for (; block >= 1; --block) {
    if (int code = Hold(block); code != Ok) return code;
    BlockHeader header;
    if (int code = ReadBlockHeader(file_, block, &header); code != Ok) return code;
    // The lock is released right after the read, so the later UpdateLinks calls on neighbouring
    // blocks can take their own locks.
    if (int code = Release(block); code != Ok) return code;
    if (header.used != 0) break;
    const int32_t previous = header.previous > 0 ? header.previous : 0;
    const int32_t next = header.next > 0 ? header.next : 0;
    // A link to itself would make UpdateLinks rewrite the block being removed.
    if (next > 0 && (!Plausible(next) || next == block)) return ErrAccessAuxiliary;
    if (block == firstFree_) {
      // The first free block has no predecessor, whatever its link says.
      firstFree_ = next;
      if (next > 0) {
        if (int code = UpdateLinks(next, 0, true, 0, false); code != Ok) return code;
      }
    } else {
      if (previous > 0) {
        if (!Plausible(previous) || previous == block) return ErrAccessAuxiliary;
        if (int code = UpdateLinks(previous, 0, false, next, true); code != Ok) return code;
      }
      if (next > 0) {
        if (int code = UpdateLinks(next, previous, true, 0, false); code != Ok) return code;
      }
    }
    --freeCount_;
  }
  // block is the highest block in use, or 0 when every data block was free, which leaves only the
  // header block.
  blockCount_ = block + 1;
  // Keeps the header consistent if the stored free count was lower than the number of free blocks
  // found.
  if (freeCount_ <= 0) {
    freeCount_ = 0;
    firstFree_ = 0;
  }
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file_.SetLength(BlockPosition(blockCount_), &failure)) return FailureCode(failure);
  return Ok;
}

}  // namespace

int OpenAuxiliaryFile(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                      const std::string& password, int32_t databaseVersion, std::unique_ptr<CipherFile>* out) {
  std::unique_ptr<CipherFile> file;
  if (int code = CipherFile::Open(path, access, share, password, &file); code != Ok) {
    // A missing file or bad path is reported as an unreadable auxiliary file rather than as the
    // file-level code.
    return code == ErrFileNotFound || code == ErrBadPath ? ErrReadAuxiliary : code;
  }
  if (int code = LockRange(file->Raw(), 0, database_format::CheckLockLength); code != Ok) return code;
  // The checks run in a lambda, so the check lock is released on every path. A failed check is
  // reported ahead of a failed unlock.
  auto check = [&]() -> int {
    uint8_t header[HeaderSize];
    size_t done = 0;
    platform::FileFailure failure = platform::FileFailure::None;
    if (!file->ReadAt(0, header, HeaderSize, &done, &failure)) return FailureCode(failure);
    if (done != HeaderSize || std::memcmp(header + MagicOffset, Magic, sizeof Magic) != 0) return ErrReadAuxiliary;
    const int32_t blockCount = platform::ReadI32(header + BlockCountOffset);
    const int32_t freeCount = platform::ReadI32(header + FreeBlockCountOffset);
    const int32_t firstFree = platform::ReadI32(header + FirstFreeBlockOffset);
    // Block 0 is the header, so at most blockCount - 1 blocks can be free and a free block number
    // can be at most blockCount - 1.
    if (blockCount < 1 || freeCount < 0 || freeCount > blockCount - 1 || firstFree < 0 ||
        firstFree > blockCount - 1) {
      return ErrReadAuxiliary;
    }
    if (platform::ReadI32(header + VersionOffset) != databaseVersion) return ErrAuxiliaryVersion;
    uint64_t length = 0;
    if (!file->Length(&length, &failure)) return FailureCode(failure);
    const uint64_t blocks = length / BlockSize;
    if (blocks < static_cast<uint64_t>(blockCount)) {
      if (access == platform::FileAccess::Read) return ErrNotAuxiliaryFile;
      // A file cut inside block 1 still keeps its header block.
      uint8_t repaired[4];
      // Example: a 1000-byte file holds one whole block, so a header count of 4 is rewritten as 1.
      // A file shorter than one block is still given a count of 1. Only the count word is changed.
      platform::WriteI32(repaired, static_cast<int32_t>(std::max<uint64_t>(blocks, 1)));
      if (!file->WriteAt(BlockCountOffset, repaired, sizeof repaired, &failure)) return FailureCode(failure);
    }
    return Ok;
  };
  const int code = check();
  const int unlockCode = UnlockRange(file->Raw(), 0, database_format::CheckLockLength);
  if (code != Ok) return code;
  if (unlockCode != Ok) return unlockCode;
  *out = std::move(file);
  return Ok;
}

int ReadChain(CipherFile& auxiliary, int32_t first, std::vector<uint8_t>* content) {
  content->clear();
  if (first <= 0) return Ok;
  uint64_t fileLength = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!auxiliary.Length(&fileLength, &failure)) return FailureCode(failure);
  // A chain cannot hold more blocks than the file; more steps mean a cycle.
  const uint64_t fileBlocks = fileLength / BlockSize;
  uint64_t steps = 0;
  int32_t held = 0;
  int code = Ok;
  uint8_t bytes[BlockSize];
  for (int32_t block = first; block > 0;) {
    if (block >= BlockLimit || ++steps > fileBlocks) {
      code = ErrAccessAuxiliary;
      break;
    }
    // Locks are taken hand over hand: the previous block is unlocked before the next one is
    // locked, so a failure leaves at most the current block locked.
    if (held > 0) {
      code = UnlockBlock(auxiliary, held);
      held = 0;
      if (code != Ok) break;
    }
    if ((code = LockBlock(auxiliary, block)) != Ok) break;
    held = block;
    size_t done = 0;
    if (!auxiliary.ReadAt(BlockPosition(block), bytes, BlockSize, &done, &failure)) {
      code = FailureCode(failure);
      break;
    }
    const int32_t used = platform::ReadI32(bytes + BlockUsedOffset);
    // A link past the end of the file shows up here as a short read. Bounding used keeps the copy
    // inside the block buffer.
    if (done != BlockSize || used < 0 || used > static_cast<int32_t>(BlockContentSize)) {
      code = ErrAccessAuxiliary;
      break;
    }
    try {
      content->insert(content->end(), bytes + BlockHeaderSize, bytes + BlockHeaderSize + used);
    } catch (const std::bad_alloc&) {
      code = ErrAllocation;
      break;
    }
    block = platform::ReadI32(bytes + BlockNextOffset);
  }
  if (held > 0) {
    const int unlockCode = UnlockBlock(auxiliary, held);
    if (code == Ok) code = unlockCode;
  }
  // On any failure the caller gets empty content, never part of a chain.
  if (code != Ok) content->clear();
  return code;
}

int WriteChain(CipherFile& auxiliary, const uint8_t* content, size_t length, int32_t oldFirst, int32_t* newFirst) {
  // The writer's destructor releases any block or header lock that Write left held, on success and
  // on failure alike.
  ChainWriter writer(auxiliary);
  return writer.Write(content, length, oldFirst, newFirst);
}

bool WriteEmptyAuxiliaryHeader(CipherFile& auxiliary, int32_t version, platform::FileFailure* failure) {
  // The zeroed block leaves the free count and first free block at 0, and writing the full block
  // makes the file exactly one block long.
  uint8_t block[BlockSize] = {};
  std::memcpy(block + MagicOffset, Magic, sizeof Magic);
  platform::WriteI32(block + VersionOffset, version);
  platform::WriteI32(block + BlockCountOffset, 1);
  return auxiliary.WriteAt(0, block, BlockSize, failure);
}

}  // namespace database
