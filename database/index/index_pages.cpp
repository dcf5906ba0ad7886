// Working set, page cache, page allocation and release of an index file.
#include "database/index/index_pages.h"

#include <algorithm>
#include <cstring>

#include "database/error_codes.h"
#include "database/lock_attempt.h"
#include "platform/little_endian.h"

namespace database {

using namespace index_format;

// Reads the working copy, not the file. Changes made with SetHeaderWord reach the file only
// through EndWork.
int32_t HeaderWord(const IndexState& state, size_t offset) { return platform::ReadI32(state.header + offset); }

void SetHeaderWord(IndexState& state, size_t offset, int32_t value) {
  platform::WriteI32(state.header + offset, value);
}

// Widened to 64 bits so page * page size cannot overflow before AllocatePage compares it with
// MaxFileLength.
static uint64_t PagePosition(const IndexState& state, int32_t page) {
  return static_cast<uint64_t>(page) * static_cast<uint64_t>(state.geometry.pageSize);
}

static int WriteToFile(IndexState& state, const CachedPage& cached) {
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->WriteAt(PagePosition(state, cached.number), cached.bytes.data(), cached.bytes.size(), &failure)) {
    return CodeOfFileFailure(failure);
  }
  return Ok;
}

// An unchanged header costs no write. headerWritten is updated only after a successful write, so a
// failed write is tried again at the next EndWork.
static int WriteHeaderBack(IndexState& state) {
  if (std::memcmp(state.header, state.headerWritten, HeaderSize) == 0) return Ok;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->WriteAt(0, state.header, HeaderSize, &failure)) return CodeOfFileFailure(failure);
  std::memcpy(state.headerWritten, state.header, HeaderSize);
  return Ok;
}

// Only the outermost begin locks and rereads the header. While unlocked, another handle may have
// changed the file, so cached pages from an earlier operation are discarded as well.
int BeginWork(IndexState& state) {
  if (state.depth > 0) {
    ++state.depth;
    return Ok;
  }
  int code = LockRange(*state.file, 0, platform::WholeFileLockLength);
  if (code != Ok) return code;
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->ReadAt(0, state.header, HeaderSize, &done, &failure) || done != HeaderSize) {
    UnlockRange(*state.file, 0, platform::WholeFileLockLength);
    return ErrAccessIndexEntry;
  }
  std::memcpy(state.headerWritten, state.header, HeaderSize);
  state.cache.clear();
  state.depth = 1;
  return Ok;
}

// A call without a matching begin returns result untouched. The header goes back at every level,
// before the pages. At depth 0 the first failure among header, page writes and unlock is kept, and
// the later steps still run.
int EndWork(IndexState& state, int result) {
  if (state.depth <= 0) return result;
  int code = WriteHeaderBack(state);
  if (--state.depth == 0) {
    for (const CachedPage& cached : state.cache) {
      if (!cached.dirty) continue;
      const int written = WriteToFile(state, cached);
      if (code == Ok) code = written;
    }
    state.cache.clear();
    const int unlocked = UnlockRange(*state.file, 0, platform::WholeFileLockLength);
    if (code == Ok) code = unlocked;
  }
  // The caller's own failure takes precedence over any write-back failure.
  return result != Ok ? result : code;
}

// Makes room for one more page: a full cache writes its three oldest pages
// (when dirty) and drops them.
static int MakeRoom(IndexState& state) {
  // A cache below CachePages is left alone. A full one drops its front pages even when writing
  // them fails; only the first failure is returned.
  if (state.cache.size() < CachePages) return Ok;
  int code = Ok;
  for (size_t i = 0; i < CacheEvictCount && !state.cache.empty(); ++i) {
    const CachedPage& oldest = state.cache.front();
    if (oldest.dirty) {
      const int written = WriteToFile(state, oldest);
      if (code == Ok) code = written;
    }
    state.cache.pop_front();
  }
  return code;
}

// A linear scan, at most CachePages entries long.
static CachedPage* FindCached(IndexState& state, int32_t page) {
  for (CachedPage& cached : state.cache) {
    if (cached.number == page) return &cached;
  }
  return nullptr;
}

// The page number is checked against the working header's page count. The caller gets a copy, so
// changes must go back through WritePage. A failed eviction still caches the page read, yet
// returns the error.
int ReadPage(IndexState& state, int32_t page, PageBytes* out) {
  if (page < 1 || page >= HeaderWord(state, PageCountOffset)) return ErrAccessIndexEntry;
  if (const CachedPage* cached = FindCached(state, page)) {
    *out = cached->bytes;
    return Ok;
  }
  const size_t size = static_cast<size_t>(state.geometry.pageSize);
  out->assign(size, 0);
  size_t done = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->ReadAt(PagePosition(state, page), out->data(), size, &done, &failure) || done != size) {
    return ErrAccessIndexEntry;
  }
  const int code = MakeRoom(state);
  state.cache.push_back(CachedPage{page, *out, false});
  return code;
}

// Unlike ReadPage, no range check is made. A cached copy is replaced in place and keeps its
// position in the eviction order.
int WritePage(IndexState& state, int32_t page, const PageBytes& bytes) {
  if (CachedPage* cached = FindCached(state, page)) {
    cached->bytes = bytes;
    cached->dirty = true;
    return Ok;
  }
  const int code = MakeRoom(state);
  state.cache.push_back(CachedPage{page, bytes, true});
  return code;
}

// A zeroed page carrying flag 2 and both links. Its count field stays 0.
static PageBytes FreePageBytes(const IndexState& state, int32_t previous, int32_t next) {
  PageBytes bytes(static_cast<size_t>(state.geometry.pageSize), 0);
  platform::WriteU16(bytes.data() + PageFlagsOffset, FreePage);
  platform::WriteI32(bytes.data() + FreePreviousOffset, previous);
  platform::WriteI32(bytes.data() + FreeNextOffset, next);
  return bytes;
}

// Sets the previous or next link of free page `page` (no-op for page 0).
static int SetFreeLink(IndexState& state, int32_t page, size_t linkOffset, int32_t value) {
  if (page == 0) return Ok;
  PageBytes bytes;
  int code = ReadPage(state, page, &bytes);
  if (code != Ok) return code;
  if (platform::ReadU16(bytes.data() + PageFlagsOffset) != FreePage) return ErrAccessIndexEntry;
  platform::WriteI32(bytes.data() + linkOffset, value);
  return WritePage(state, page, bytes);
}

// A free page is popped from the head of the list and still holds its free-page bytes; the caller
// must write the new content. Growth adds no bytes to the file; they arrive when the page is
// written. Example: with S 512 and page count 4194303, the new page would end at 4194304 * 512 =
// 2^31 bytes. That exceeds MaxFileLength, so ErrAddIndexEntry is returned.
int AllocatePage(IndexState& state, int32_t* page) {
  const int32_t freeCount = HeaderWord(state, FreePageCountOffset);
  if (freeCount > 0) {
    const int32_t first = HeaderWord(state, FirstFreePageOffset);
    PageBytes bytes;
    int code = ReadPage(state, first, &bytes);
    if (code != Ok) return code;
    if (platform::ReadU16(bytes.data() + PageFlagsOffset) != FreePage) return ErrAccessIndexEntry;
    const int32_t next = platform::ReadI32(bytes.data() + FreeNextOffset);
    // The new first free page has no predecessor any more.
    code = SetFreeLink(state, next, FreePreviousOffset, 0);
    if (code != Ok) return code;
    SetHeaderWord(state, FirstFreePageOffset, next);
    SetHeaderWord(state, FreePageCountOffset, freeCount - 1);
    *page = first;
    return Ok;
  }
  const int32_t pageCount = HeaderWord(state, PageCountOffset);
  if (PagePosition(state, pageCount + 1) > static_cast<uint64_t>(MaxFileLength)) return ErrAddIndexEntry;
  SetHeaderWord(state, PageCountOffset, pageCount + 1);
  *page = pageCount;
  return Ok;
}

// Takes free page `page` out of the free list, joining its neighbours.
static int UnlinkFree(IndexState& state, int32_t page, const PageBytes& bytes) {
  const int32_t previous = platform::ReadI32(bytes.data() + FreePreviousOffset);
  const int32_t next = platform::ReadI32(bytes.data() + FreeNextOffset);
  int code = Ok;
  if (HeaderWord(state, FirstFreePageOffset) == page) {
    SetHeaderWord(state, FirstFreePageOffset, next);
  } else {
    code = SetFreeLink(state, previous, FreeNextOffset, next);
  }
  const int32_t nextPrevious = HeaderWord(state, FirstFreePageOffset) == next ? 0 : previous;
  if (code == Ok) code = SetFreeLink(state, next, FreePreviousOffset, nextPrevious);
  SetHeaderWord(state, FreePageCountOffset, HeaderWord(state, FreePageCountOffset) - 1);
  return code;
}

// Example: page count 10, releasing page 9, with pages 8 and 7 free and 6 in use. Pages 8 and 7
// are unlinked, the count becomes 7 and the file is cut to 7 * S bytes. Page 1 is never examined,
// so the count never falls below 2.
int ReleasePage(IndexState& state, int32_t page) {
  const int32_t pageCount = HeaderWord(state, PageCountOffset);
  if (page < 1 || page >= pageCount) return ErrAccessIndexEntry;
  if (page != pageCount - 1) {
    const int32_t first = HeaderWord(state, FirstFreePageOffset);
    int code = WritePage(state, page, FreePageBytes(state, 0, first));
    if (code == Ok) code = SetFreeLink(state, first, FreePreviousOffset, page);
    if (code != Ok) return code;
    SetHeaderWord(state, FirstFreePageOffset, page);
    SetHeaderWord(state, FreePageCountOffset, HeaderWord(state, FreePageCountOffset) + 1);
    return Ok;
  }
  int32_t highestKept = page - 1;
  while (highestKept > 1) {
    PageBytes bytes;
    int code = ReadPage(state, highestKept, &bytes);
    if (code != Ok) return code;
    if (platform::ReadU16(bytes.data() + PageFlagsOffset) != FreePage) break;
    code = UnlinkFree(state, highestKept, bytes);
    if (code != Ok) return code;
    --highestKept;
  }
  const int32_t newCount = highestKept + 1;
  SetHeaderWord(state, PageCountOffset, newCount);
  // Cached copies of pages past the new end are dropped; otherwise EndWork would write them back
  // beyond the cut.
  state.cache.remove_if([newCount](const CachedPage& cached) { return cached.number >= newCount; });
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->SetLength(PagePosition(state, newCount), &failure)) return CodeOfFileFailure(failure);
  return Ok;
}

}  // namespace database
