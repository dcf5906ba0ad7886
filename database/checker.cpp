// The consistency check of a database's files.
#include "database/checker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "database/auxiliary_format.h"
#include "database/database_state.h"
#include "database/lock_attempt.h"
#include "platform/little_endian.h"

namespace database {

using namespace database_format;

namespace {

// Checks an open database's files for consistency, appending each problem found as one line of
// text and returning Ok unless a read, length query or lock fails. CheckFiles reads the record
// count and next record ID from the header and compares the file length with where that many
// records would end. It then reads each record the file holds, checking its ID for zero, for not
// being below the next ID, and for duplicates by absolute value. With an auxiliary file,
// AuxiliaryChecker::ReadHeader runs first, then CheckChain for each byte-set or memo field of each
// record, then CheckFreeList, then ReportLostBlocks. All of these share owners_, which marks each
// block as it is claimed, so a second claim and a never-claimed block both show up.
std::string Text(const char* format, long long a = 0, long long b = 0, long long c = 0) {
  char line[256];
  // Every argument is passed as long long, so the format must use %lld for each one it names, and
  // unused arguments are ignored; longer lines are cut to 255 characters. For example, Text("block
  // %lld", 5) gives "block 5".
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

int FailureCode(platform::FileFailure failure) { return CodeOfFileFailure(failure); }

// What each block of the auxiliary file belongs to.
enum class Owner : uint8_t { None, Chain, Free };

// Reads every block through the same CipherFile the database uses, so block headers arrive
// decrypted. The problems vector belongs to the caller and must outlive the checker.
class AuxiliaryChecker {
 public:
  // `problems` is dereferenced here, so it must not be null.
  AuxiliaryChecker(CipherFile& file, std::vector<std::string>* problems) : file_(file), problems_(*problems) {}

  int ReadHeader();
  int CheckChain(int32_t first, int32_t record, int field);
  int CheckFreeList();
  void ReportLostBlocks();

 private:
  // Fills the three links of block `block`; a short read means the block lies past the end of the
  // file.
  int ReadBlockHeader(int32_t block, int32_t* previous, int32_t* next, int32_t* used);

  CipherFile& file_;
  std::vector<std::string>& problems_;
  // Taken from the header, then clamped by ReadHeader to the number of whole blocks the file
  // holds; valid chain and free blocks are 1 to blockCount_ - 1.
  int32_t blockCount_ = 0;
  int32_t freeCount_ = 0;
  int32_t firstFree_ = 0;
  // One entry per block, indexed by block number; entry 0 is never claimed, because block 0 ends
  // every chain and is rejected as a link.
  std::vector<Owner> owners_;
};

int AuxiliaryChecker::ReadBlockHeader(int32_t block, int32_t* previous, int32_t* next, int32_t* used) {
  uint8_t bytes[auxiliary_format::BlockHeaderSize];
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  // The multiplication is done in 64 bits, so a large block number cannot overflow the offset.
  if (!file_.ReadAt(static_cast<uint64_t>(block) * auxiliary_format::BlockSize, bytes, sizeof bytes, &done, &failure)) {
    return FailureCode(failure);
  }
  if (done != sizeof bytes) return ErrAccessAuxiliary;
  *previous = platform::ReadI32(bytes + auxiliary_format::BlockPreviousOffset);
  *next = platform::ReadI32(bytes + auxiliary_format::BlockNextOffset);
  *used = platform::ReadI32(bytes + auxiliary_format::BlockUsedOffset);
  return Ok;
}

int AuxiliaryChecker::ReadHeader() {
  uint8_t header[auxiliary_format::HeaderSize];
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!file_.ReadAt(0, header, sizeof header, &done, &failure)) return FailureCode(failure);
  if (done != sizeof header) return ErrReadAuxiliary;
  blockCount_ = platform::ReadI32(header + auxiliary_format::BlockCountOffset);
  freeCount_ = platform::ReadI32(header + auxiliary_format::FreeBlockCountOffset);
  firstFree_ = platform::ReadI32(header + auxiliary_format::FirstFreeBlockOffset);
  uint64_t length = 0;
  if (!file_.Length(&length, &failure)) return FailureCode(failure);
  const uint64_t blocks = length / auxiliary_format::BlockSize;
  // Clamping keeps every later block read inside the file: a header count of 10 in a file of 7.5
  // blocks becomes 7, and blocks 1 to 6 are checked. A count below 1 becomes 1, or 0 when the file
  // has no whole block.
  if (blockCount_ < 1 || static_cast<uint64_t>(blockCount_) > blocks) {
    problems_.push_back(Text("auxiliary file: block count %lld, but the file holds %lld whole blocks", blockCount_,
                             static_cast<long long>(blocks)));
    blockCount_ = static_cast<int32_t>(std::min<uint64_t>(std::max<int32_t>(blockCount_, 1), blocks));
  }
  // Block 0 can never be free, so at most blockCount_ - 1 blocks are free.
  if (freeCount_ < 0 || freeCount_ > blockCount_ - 1) {
    problems_.push_back(Text("auxiliary file: free block count %lld outside 0 to %lld", freeCount_, blockCount_ - 1));
  }
  // max keeps the size at least 1, even when blockCount_ was clamped to 0.
  owners_.assign(static_cast<size_t>(std::max(blockCount_, 1)), Owner::None);
  return Ok;
}

// Follows the next links from `first` until a link of 0, so a field value of 0 means no chain at
// all. For a chain 3→5, block 3 must link back to 0 and be full, and block 5 must link back to 3
// and use 1 to BlockContentSize bytes. A bad or already claimed link stops this chain only, so the
// check goes on with the next field.
int AuxiliaryChecker::CheckChain(int32_t first, int32_t record, int field) {
  const std::string where = Text("record %lld, field %lld: ", record, field);
  int32_t previousBlock = 0;
  int32_t previousUsed = 0;
  for (int32_t block = first; block != 0;) {
    if (block < 1 || block >= blockCount_) {
      problems_.push_back(where + Text("block %lld outside 1 to %lld", block, blockCount_ - 1));
      return Ok;
    }
    // This test also ends a loop within one chain, such as 3→5→3, at the second visit to 3.
    if (owners_[static_cast<size_t>(block)] != Owner::None) {
      problems_.push_back(where + Text("block %lld already belongs to a chain or the free list", block));
      return Ok;
    }
    owners_[static_cast<size_t>(block)] = Owner::Chain;
    int32_t previous = 0;
    int32_t next = 0;
    int32_t used = 0;
    // A read failure ends the whole check; the block has already been marked as claimed.
    if (int code = ReadBlockHeader(block, &previous, &next, &used); code != Ok) return code;
    if (previous != previousBlock) {
      problems_.push_back(where + Text("block %lld links back to %lld instead of %lld", block, previous, previousBlock));
    }
    if (used < 1 || used > static_cast<int32_t>(auxiliary_format::BlockContentSize)) {
      problems_.push_back(where + Text("block %lld uses %lld bytes", block, used));
    }
    // Fullness is checked on the previous block only once a successor is known, so the last block
    // of a chain may be partly used.
    if (previousBlock != 0 && previousUsed != static_cast<int32_t>(auxiliary_format::BlockContentSize)) {
      problems_.push_back(where + Text("block %lld is not full but has a successor", previousBlock));
    }
    previousBlock = block;
    previousUsed = used;
    block = next;
  }
  return Ok;
}

int AuxiliaryChecker::CheckFreeList() {
  int32_t count = 0;
  int32_t previousBlock = 0;
  // The list is walked only when the header counts free blocks. With a count of 0 its blocks stay
  // unclaimed, so ReportLostBlocks reports them as lost.
  for (int32_t block = freeCount_ > 0 ? firstFree_ : 0; block != 0;) {
    if (block < 1 || block >= blockCount_) {
      problems_.push_back(Text("free list: block %lld outside 1 to %lld", block, blockCount_ - 1));
      break;
    }
    if (owners_[static_cast<size_t>(block)] != Owner::None) {
      problems_.push_back(Text("free list: block %lld also belongs to a chain or comes twice", block));
      break;
    }
    owners_[static_cast<size_t>(block)] = Owner::Free;
    ++count;
    int32_t previous = 0;
    int32_t next = 0;
    int32_t used = 0;
    if (int code = ReadBlockHeader(block, &previous, &next, &used); code != Ok) return code;
    if (used != 0) problems_.push_back(Text("free list: block %lld uses %lld bytes", block, used));
    // The first free block's backward link is not relied upon.
    if (previousBlock != 0 && previous != previousBlock) {
      problems_.push_back(Text("free list: block %lld links back to %lld instead of %lld", block, previous, previousBlock));
    }
    previousBlock = block;
    block = next;
  }
  if (freeCount_ == 0 && firstFree_ != 0) {
    problems_.push_back(Text("free list: first free block %lld with a free block count of 0", firstFree_));
  }
  // For example, a header count of 2 with a list 4→9→6 gives a count of 3 and a problem here.
  if (count != freeCount_) {
    problems_.push_back(Text("free list: %lld blocks, but the header counts %lld", count, freeCount_));
  }
  return Ok;
}

// Must run after every chain and the free list have been walked, because it reports each block
// from 1 whose owner is still None.
void AuxiliaryChecker::ReportLostBlocks() {
  for (size_t block = 1; block < owners_.size(); ++block) {
    if (owners_[block] == Owner::None) {
      problems_.push_back(Text("block %lld is in no chain and not in the free list", static_cast<long long>(block)));
    }
  }
}

int CheckFiles(Database& db, std::vector<std::string>* problems) {
  platform::FileFailure failure = platform::FileFailure::None;
  int32_t liveCount = 0;
  int32_t nextId = 0;
  {
    uint8_t counts[8];
    size_t done = 0;
    // Eight bytes at RecordCountOffset: the live record count, then the next record ID.
    if (!db.file->ReadAt(RecordCountOffset, counts, 8, &done, &failure)) return FailureCode(failure);
    if (done != 8) return ErrRecordCount;
    liveCount = platform::ReadI32(counts);
    nextId = platform::ReadI32(counts + 4);
  }
  uint64_t length = 0;
  if (!db.file->Length(&length, &failure)) return FailureCode(failure);
  const uint64_t end = static_cast<uint64_t>(db.RecordPosition(liveCount));
  if (length != end) {
    problems->push_back(Text("database file holds %lld bytes, %lld expected for its records",
                             static_cast<long long>(length), static_cast<long long>(end)));
  }
  // Without an auxiliary file the checker is bound to the database file, but every call to it
  // below is guarded by db.auxiliary.
  AuxiliaryChecker auxiliary(db.auxiliary ? *db.auxiliary : *db.file, problems);
  if (db.auxiliary) {
    if (int code = auxiliary.ReadHeader(); code != Ok) return code;
  }
  // The key is the absolute ID, so IDs 5 and -5 count as duplicates.
  std::unordered_map<int64_t, int32_t> ids;  // |ID| -> first record
  // Only records the file holds are read, so the record buffer is no larger than the file.
  const uint64_t dataStart = static_cast<uint64_t>(db.dataStart);
  // For example, a live count of 100 with room for only 40 records past dataStart reads 40
  // records; a file shorter than dataStart reads none.
  const int32_t records = static_cast<int32_t>(std::min<uint64_t>(
      static_cast<uint64_t>(std::max(liveCount, 0)), (length - std::min(length, dataStart)) / static_cast<uint64_t>(db.recordLength)));
  std::vector<uint8_t> record(records > 0 ? static_cast<size_t>(db.recordLength) : 0);
  for (int32_t i = 0; i < records; ++i) {
    size_t done = 0;
    if (!db.file->ReadAt(static_cast<uint64_t>(db.RecordPosition(i)), record.data(), record.size(), &done, &failure)) {
      return FailureCode(failure);
    }
    if (done != record.size()) return ErrReadRecord;
    const int32_t id = platform::ReadI32(record.data());
    // The ID is widened to 64 bits first, so the absolute value of INT32_MIN does not overflow.
    const int64_t key = std::llabs(static_cast<int64_t>(id));
    if (id == 0) problems->push_back(Text("record %lld has ID 0", i + 1));
    // For example, with a next ID of 10, ID -12 has key 12 and is reported.
    if (key >= nextId) problems->push_back(Text("record %lld has ID %lld, not below the next record ID %lld", i + 1, id, nextId));
    // emplace keeps the first record, so every later record with the same key is reported against
    // that first one.
    if (auto [it, added] = ids.emplace(key, i + 1); !added) {
      problems->push_back(Text("record %lld has the same ID %lld as record %lld", i + 1, id, it->second));
    }
    if (!db.auxiliary) continue;
    for (size_t f = 0; f < db.fields.size(); ++f) {
      const FieldDefinition& field = db.fields[f];
      if (field.type != FieldBytes && field.type != FieldMemo) continue;
      const int32_t first = platform::ReadI32(record.data() + field.offset);
      if (int code = auxiliary.CheckChain(first, i + 1, static_cast<int>(f) + 1); code != Ok) return code;
    }
  }
  if (db.auxiliary) {
    // The free list is walked after every chain, so a block that is in a chain and also in the
    // free list is reported by the free-list walk.
    if (int code = auxiliary.CheckFreeList(); code != Ok) return code;
    auxiliary.ReportLostBlocks();
  }
  return Ok;
}

}  // namespace

int CheckDatabase(Database& db, std::vector<std::string>* problems) {
  // The whole database file is locked first; if the auxiliary lock then fails, CheckFiles is
  // skipped but the database file is still unlocked below.
  if (int code = db.locks.Lock(db.file->Raw(), WholeFile); code != Ok) return code;
  int code = Ok;
  if (db.auxiliary) code = LockRange(db.auxiliary->Raw(), 0, CheckLockLength);
  if (code == Ok) {
    code = CheckFiles(db, problems);
    // The auxiliary range is unlocked only on this path, the one where it was locked.
    if (db.auxiliary) UnlockRange(db.auxiliary->Raw(), 0, CheckLockLength);
  }
  const int unlockCode = db.locks.Unlock(db.file->Raw(), WholeFile);
  // A failure of the check or of the auxiliary lock takes priority over a failure to unlock.
  return code != Ok ? code : unlockCode;
}

}  // namespace database
