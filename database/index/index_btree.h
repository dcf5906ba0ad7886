// The balanced tree of an index file: search, stepping, insert and delete of
// (record, key) entries. Keys given here are already normalised. Every call
// must run inside a working set (BeginWork).
#pragma once

#include <cstdint>
#include <vector>

#include "database/index/index_pages.h"

namespace database {

// A decoded leaf or internal page.
struct IndexNode {
  int32_t page = 0;
  bool leaf = true;
  int32_t count = 0;  // entries of a leaf, keys of an internal page
  std::vector<int32_t> refs;  // leaf: count record positions; internal: count + 1 children
  std::vector<uint8_t> keys;  // count keys of K bytes
};

// Reads and decodes page `page`; a page that is not a leaf or internal page,
// or whose count is outside 0 to M (1 to M for an internal page), gives ErrAccessIndexEntry.
int LoadNode(IndexState& state, int32_t page, IndexNode* node);

// The pages and positions from the root down to a leaf position.
struct TreeStep {
  int32_t page = 0;
  int32_t position = 0;
};
using TreePath = std::vector<TreeStep>;

// Finds the first entry whose key is not smaller than `key` (null: the first
// entry of the tree). At the end of the tree the path ends one past the last
// entry of the last leaf.
int TreeSeek(IndexState& state, const uint8_t* key, TreePath* path);
// Steps to the next entry; past the last entry gives ErrLastIndexEntry and leaves the path
// one past the last entry.
int TreeNext(IndexState& state, TreePath* path);
// The entry at the path; ErrLastIndexEntry when the path is past the last entry.
int TreeEntry(IndexState& state, const TreePath& path, int32_t* record, std::vector<uint8_t>* key);

// Inserts (key, record) in key order, ties by ascending record; an existing
// pair is left alone.
int TreeInsert(IndexState& state, const uint8_t* key, int32_t record);
// Removes (key, record); ErrIndexEntryMissing when it is not there.
int TreeDelete(IndexState& state, const uint8_t* key, int32_t record);

}  // namespace database
