// Checking the whole tree, the free list and the entries of an index file.
#include <cstdio>
#include <cstring>

#include "database/error_codes.h"
#include "database/index/index_btree.h"
#include "database/index/index_file.h"
#include "database/index/index_pages.h"
#include "platform/little_endian.h"

namespace database {

using namespace index_format;

namespace {

// Caps how many lines go into `problems`; problems past this cap are still counted in `found`, and
// `CheckIndexFile` adds one summary line for them.
constexpr size_t MaxProblems = 50;
// Bounds the recursion of `Walk` when child references form a chain far deeper than a balanced
// tree.
constexpr int MaxDepth = 40;

// Each page gets one mark; meeting a page that already has a mark means it is referenced twice or
// is shared by the tree and the free list.
enum PageUse : uint8_t { Unused, InTree, InFreeList };

// `use` must be sized to the page count, and `recordSeen` to the record count, before `Walk` runs.
// `Walk` runs before `CheckFreeList`, so a page in both places is reported as "also in the tree".
struct Checker {
  IndexState& state;
  const std::vector<std::vector<uint8_t>>* recordKeys;
  std::vector<std::string>* problems;
  // `found` counts every problem and `reported` counts those written out; their difference gives
  // the "... and N more problems" line.
  size_t found = 0;
  size_t reported = 0;
  std::vector<uint8_t> use;
  // Stays -1 until the first leaf is reached; every later leaf must lie at that same depth.
  int leafDepth = -1;
  // The previous entry in left-to-right leaf order, kept across pages, so ordering is also checked
  // across leaf boundaries.
  bool hasPrevious = false;
  std::vector<uint8_t> previousKey;
  int32_t previousRecord = 0;
  std::vector<uint8_t> recordSeen;
  int failure = 0;  // a read failure other than damage

  // Every argument is passed as long to match the `%ld` formats; arguments a format does not name
  // are ignored, and text past 199 characters is cut off by `snprintf`.
  void Problem(const char* format, long a = 0, long b = 0, long c = 0) {
    ++found;
    if (reported >= MaxProblems) return;
    ++reported;
    char line[200];
    std::snprintf(line, sizeof line, format, a, b, c);
    problems->push_back(line);
  }

  size_t K() const { return static_cast<size_t>(state.geometry.keyLength); }

  // Gives true when `from` is at or past the end of the page.
  bool TailIsZero(const PageBytes& bytes, size_t from) const {
    for (size_t i = from; i < bytes.size(); ++i) {
      if (bytes[i] != 0) return false;
    }
    return true;
  }

  // Entries must strictly increase by (key, record): equal keys are ordered by record number. For
  // example, previous (k, 5) followed by (k, 5) or (k, 3) is reported. When `recordKeys` is given,
  // the entry must also name an existing record, occur once, and match that record's key after
  // normalisation.
  void CheckEntry(int32_t page, int32_t record, const uint8_t* key) {
    if (hasPrevious) {
      const int order = CompareKeys(state.layout, previousKey.data(), key);
      if (order > 0 || (order == 0 && previousRecord >= record)) {
        Problem("page %ld: entry of record %ld is out of order", page, record);
      }
    }
    hasPrevious = true;
    // The predecessor is replaced even after an ordering problem, so each entry is compared only
    // with its immediate neighbour.
    previousKey.assign(key, key + K());
    previousRecord = record;
    if (recordKeys == nullptr) return;
    if (record < 0 || static_cast<size_t>(record) >= recordKeys->size()) {
      Problem("page %ld: entry for record %ld, which does not exist", page, record);
      return;
    }
    if (recordSeen[record]++) Problem("record %ld has more than one entry", record);
    const std::vector<uint8_t>& recordKey = (*recordKeys)[record];
    std::vector<uint8_t> normalised(K());
    // The length is checked before `NormaliseKey`, which reads K bytes from the record key.
    if (recordKey.size() != K()) {
      Problem("record %ld gives a key of %ld bytes", record, static_cast<long>(recordKey.size()));
      return;
    }
    NormaliseKey(state.layout, recordKey.data(), normalised.data());
    if (std::memcmp(normalised.data(), key, K()) != 0) Problem("page %ld: record %ld has another key", page, record);
  }

  // Walks the subtree at `page`; gives its largest key (empty for an empty leaf).
  bool Walk(int32_t page, int depth, bool isRoot, std::vector<uint8_t>* largest) {
    const int32_t pageCount = HeaderWord(state, PageCountOffset);
    // Page 0 is the header, so tree pages can only be 1 to pageCount - 1.
    if (page < 1 || page >= pageCount) {
      Problem("page number %ld outside the file", page);
      return false;
    }
    // The page is marked before depth and load checks, so a cycle stops at the revisit. An
    // unloadable page also counts as used and is not reported again as unreferenced.
    if (use[page] != Unused) {
      Problem("page %ld is referenced twice", page);
      return false;
    }
    use[page] = InTree;
    if (depth > MaxDepth) {
      Problem("page %ld lies deeper than %ld levels", page, MaxDepth);
      return false;
    }
    IndexNode node;
    // Any load failure is reported as damage rather than as a read failure, and the subtree below
    // it is not walked.
    int code = LoadNode(state, page, &node);
    if (code != Ok) {
      Problem("page %ld is not a leaf or internal page with 0 to M = %ld entries", page, state.geometry.maxEntries);
      return false;
    }
    PageBytes bytes;
    // If this raw read fails, the zero-tail check is simply skipped.
    if (ReadPage(state, page, &bytes) == Ok) {
      // Each entry takes K + 4 bytes: a key and a 4-byte reference. For example, a leaf with K =
      // 10 and 3 entries uses PageBodyOffset + 42 bytes; everything after that must be zero.
      const size_t used = node.leaf ? PageBodyOffset + node.count * (K() + 4) : PageOverhead + node.count * (K() + 4);
      if (!TailIsZero(bytes, used)) Problem("page %ld: bytes after the last entry are not zero", page);
    }
    if (node.leaf) {
      // The walk goes depth-first, leftmost child first, so the first leaf reached fixes the
      // depth.
      if (leafDepth < 0) leafDepth = depth;
      if (depth != leafDepth) Problem("leaf page %ld lies at depth %ld, another leaf at %ld", page, depth, leafDepth);
      // Only the root may be an empty leaf, as it is in a freshly created file.
      if (node.count == 0 && !isRoot) Problem("leaf page %ld is empty", page);
      for (int32_t i = 0; i < node.count; ++i) CheckEntry(page, node.refs[i], node.keys.data() + i * K());
      if (node.count > 0) {
        // Leaf keys ascend, so the last key is the largest.
        largest->assign(node.keys.end() - K(), node.keys.end());
      } else {
        largest->clear();
      }
      return true;
    }
    // An internal node has count + 1 children; key i separates child i from child i + 1.
    for (int32_t i = 0; i <= node.count; ++i) {
      std::vector<uint8_t> childLargest;
      // A failed child is skipped. If it is the last child, `largest` is left unset and the
      // parent's own separator check then reports it.
      if (!Walk(node.refs[i], depth + 1, false, &childLargest)) continue;
      // Separator key i must equal the largest key of child i exactly; an empty child always
      // mismatches. The last child has no separator, and its largest key becomes this subtree's
      // largest.
      if (i < node.count &&
          (childLargest.empty() || CompareKeys(state.layout, childLargest.data(), node.keys.data() + i * K()) != 0)) {
        Problem("page %ld: key %ld is not the largest key of child page %ld", page, i, node.refs[i]);
      }
      if (i == node.count) *largest = childLargest;
    }
    return true;
  }

  // Follows next links from the header's first free page until 0. Each page must be unmarked,
  // flagged free with count 0, have a previous link equal to the page before it (0 for the first),
  // and be zero after its links. The walk stops at the first bad link, so a cycle ends there.
  void CheckFreeList() {
    const int32_t pageCount = HeaderWord(state, PageCountOffset);
    const int32_t freeCount = HeaderWord(state, FreePageCountOffset);
    int32_t page = HeaderWord(state, FirstFreePageOffset);
    int32_t previous = 0;
    int32_t length = 0;
    while (page != 0) {
      if (page < 1 || page >= pageCount) {
        Problem("free list: page number %ld outside the file", page);
        break;
      }
      if (use[page] != Unused) {
        Problem(use[page] == InTree ? "free list: page %ld is also in the tree" : "free list: page %ld appears twice",
                page);
        break;
      }
      use[page] = InFreeList;
      ++length;
      PageBytes bytes;
      const int code = ReadPage(state, page, &bytes);
      // A read error is a real failure, not damage. It is recorded and the length comparison is
      // skipped.
      if (code != Ok) {
        failure = code;
        return;
      }
      if (platform::ReadU16(bytes.data() + PageFlagsOffset) != FreePage ||
          platform::ReadU16(bytes.data() + PageCountFieldOffset) != 0) {
        Problem("free list: page %ld is not a free page", page);
      }
      if (platform::ReadI32(bytes.data() + FreePreviousOffset) != previous) {
        Problem("free list: page %ld names %ld as previous instead of %ld", page,
                platform::ReadI32(bytes.data() + FreePreviousOffset), previous);
      }
      if (!TailIsZero(bytes, FreeNextOffset + 4)) Problem("free page %ld is not zero after its links", page);
      previous = page;
      page = platform::ReadI32(bytes.data() + FreeNextOffset);
    }
    // After an early break, `length` counts only the pages reached, so a count mismatch is also
    // reported.
    if (length != freeCount) Problem("free list holds %ld pages, the header counts %ld", length, freeCount);
  }
};

}  // namespace

// Returns Ok when nothing is found, ErrNotIndexFile when any problem is found, or the code of a
// file or read failure.
int CheckIndexFile(IndexFile& index, const std::vector<std::vector<uint8_t>>* recordKeys,
                   std::vector<std::string>* problems) {
  IndexState& state = index.State();
  WorkScope work(state);
  if (work.BeginResult() != Ok) return work.BeginResult();
  Checker checker{state, recordKeys, problems};
  const int32_t pageCount = HeaderWord(state, PageCountOffset);
  const int32_t root = HeaderWord(state, RootPageOffset);
  uint64_t length = 0;
  platform::FileFailure failure = platform::FileFailure::None;
  if (!state.file->Length(&length, &failure)) return work.End(CodeOfFileFailure(failure));
  // Needs at least the header and the root page, and the file must hold every counted page; a
  // longer file is accepted. For example, page size 512 and count 4 need at least 2048 bytes. A
  // bad count stops the check before `use` is sized from it.
  if (pageCount < 2 || static_cast<uint64_t>(pageCount) * state.geometry.pageSize > length) {
    checker.Problem("page count %ld does not fit a file of %ld bytes", pageCount, static_cast<long>(length));
    return work.End(ErrNotIndexFile);
  }
  checker.use.assign(pageCount, Unused);
  if (recordKeys != nullptr) checker.recordSeen.assign(recordKeys->size(), 0);
  std::vector<uint8_t> largest;
  // The return value is ignored because every fault is already recorded as a problem.
  checker.Walk(root, 0, true, &largest);
  checker.CheckFreeList();
  // Only free-list reads set `failure`; problems found so far stay in `problems`.
  if (checker.failure != 0) return work.End(checker.failure);
  // Every page from 1 upward must be reached exactly once, by either the tree or the free list.
  for (int32_t page = 1; page < pageCount; ++page) {
    if (checker.use[page] == Unused) checker.Problem("page %ld is neither in the tree nor in the free list", page);
  }
  if (recordKeys != nullptr) {
    for (size_t record = 0; record < recordKeys->size(); ++record) {
      if (!checker.recordSeen[record]) checker.Problem("record %ld has no entry", static_cast<long>(record));
    }
  }
  if (checker.found > checker.reported) {
    problems->push_back("... and " + std::to_string(checker.found - checker.reported) + " more problems");
  }
  return work.End(checker.found == 0 ? Ok : ErrNotIndexFile);
}

}  // namespace database
