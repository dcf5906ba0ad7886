// The working set of an index file operation: the whole-file lock, the header
// and its working copy, and a cache of at most 18 pages; page allocation and
// release.
//
// States: outside an operation (depth 0) nothing is held but the geometry
// read at open. BeginWork at depth 0 locks the whole file and reads the
// header; inner begins only count. Every EndWork writes the header back when
// the working copy differs from the header as last written; the outermost one
// also writes every dirty cached page, empties the cache and unlocks.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "database/index/index_file.h"
#include "database/index/index_format.h"
#include "database/index/index_key.h"
#include "platform/file.h"

namespace database {

using PageBytes = std::vector<uint8_t>;

struct CachedPage {
  int32_t number = 0;
  PageBytes bytes;
  bool dirty = false;
};

struct IndexState {
  std::unique_ptr<platform::File> file;
  std::string fullPath;
  IndexGeometry geometry;
  KeyLayout layout;
  std::vector<int32_t> fieldOffsets;  // of each key field within a record
  int32_t version = 0;

  int depth = 0;
  uint8_t headerWritten[index_format::HeaderSize] = {};  // as read, then as last written
  uint8_t header[index_format::HeaderSize] = {};  // working copy
  std::list<CachedPage> cache;  // oldest first
};

int BeginWork(IndexState& state);
// Returns `result` unless it is Ok and writing back failed.
int EndWork(IndexState& state, int result);

// Ends the working set on every path out of a scope.
class WorkScope {
 public:
  explicit WorkScope(IndexState& state) : state_(state), began_(BeginWork(state)) {}
  ~WorkScope() {
    if (began_ == 0 && !ended_) EndWork(state_, 0);
  }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;
  int BeginResult() const { return began_; }
  int End(int result) {
    ended_ = true;
    return EndWork(state_, result);
  }

 private:
  IndexState& state_;
  int began_;
  bool ended_ = false;
};

// Header words of the working copy.
int32_t HeaderWord(const IndexState& state, size_t offset);
void SetHeaderWord(IndexState& state, size_t offset, int32_t value);

// Reads page p (from the cache or the file; a short read or a page number
// outside 1 to page count - 1 gives ErrAccessIndexEntry).
int ReadPage(IndexState& state, int32_t page, PageBytes* out);
// Puts page p into the cache, marked dirty.
int WritePage(IndexState& state, int32_t page, const PageBytes& bytes);

// Takes the first free page, or a new page at the end of the file.
int AllocatePage(IndexState& state, int32_t* page);
// Gives page p back: the last page of the file (with the free pages below it)
// is cut off the file, any other becomes the first free page.
int ReleasePage(IndexState& state, int32_t page);

}  // namespace database
