// Search, stepping, insert and delete in the page tree of an index file.
#include "database/index/index_btree.h"

#include <algorithm>
#include <cstring>

#include "database/error_codes.h"
#include "platform/little_endian.h"

namespace database {

using namespace index_format;

namespace {

// Deeper than any tree of 2^31 bytes of pages can be; a longer path is damage.
constexpr size_t MaxDepth = 40;

struct Tree {
  IndexState& state;
  const size_t k;  // key length
  const int32_t m;  // entries per page
  const int32_t h;

  explicit Tree(IndexState& s)
      : state(s),
        k(static_cast<size_t>(s.geometry.keyLength)),
        m(s.geometry.maxEntries),
        h(s.geometry.halfEntries) {}

  const uint8_t* Key(const IndexNode& node, int32_t i) const { return node.keys.data() + i * k; }
  int Compare(const uint8_t* a, const uint8_t* b) const { return CompareKeys(state.layout, a, b); }
  int32_t Root() const { return HeaderWord(state, RootPageOffset); }

  void InsertKey(IndexNode& node, int32_t i, const uint8_t* key) const {
    node.keys.insert(node.keys.begin() + i * k, key, key + k);
  }
  void EraseKey(IndexNode& node, int32_t i) const {
    node.keys.erase(node.keys.begin() + i * k, node.keys.begin() + (i + 1) * k);
  }
  std::vector<uint8_t> KeyCopy(const IndexNode& node, int32_t i) const {
    return std::vector<uint8_t>(Key(node, i), Key(node, i) + k);
  }

  // First position whose key is not smaller than `key`.
  int32_t LowerBound(const IndexNode& node, const uint8_t* key) const {
    int32_t low = 0, high = node.count;
    while (low < high) {
      const int32_t mid = (low + high) / 2;
      if (Compare(Key(node, mid), key) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  int Store(const IndexNode& node) {
    PageBytes bytes(static_cast<size_t>(state.geometry.pageSize), 0);
    uint8_t* p = bytes.data();
    platform::WriteU16(p + PageFlagsOffset, node.leaf ? LeafPage : InternalPage);
    platform::WriteU16(p + PageCountFieldOffset, static_cast<uint16_t>(node.count));
    p += PageBodyOffset;
    if (node.leaf) {
      for (int32_t i = 0; i < node.count; ++i) {
        platform::WriteI32(p, node.refs[i]);
        std::memcpy(p + 4, Key(node, i), k);
        p += k + 4;
      }
    } else {
      platform::WriteI32(p, node.refs[0]);
      p += 4;
      for (int32_t i = 0; i < node.count; ++i) {
        std::memcpy(p, Key(node, i), k);
        platform::WriteI32(p + k, node.refs[i + 1]);
        p += k + 4;
      }
    }
    return WritePage(state, node.page, bytes);
  }

  // The leaf that holds the last entry under `page`: along the last children down.
  int LastLeaf(int32_t page, IndexNode* leaf) {
    for (size_t depth = 0; depth < MaxDepth; ++depth) {
      int code = LoadNode(state, page, leaf);
      if (code != Ok) return code;
      if (leaf->leaf) return leaf->count == 0 ? ErrAccessIndexEntry : 0;
      page = leaf->refs[leaf->count];
    }
    return ErrAccessIndexEntry;
  }

  // The largest key under `page`.
  int MaxKey(int32_t page, std::vector<uint8_t>* key) {
    IndexNode leaf;
    int code = LastLeaf(page, &leaf);
    if (code == Ok) *key = KeyCopy(leaf, leaf.count - 1);
    return code;
  }

  // Gives `key` to the separator of the subtree at path level `level` in the
  // nearest ancestor where that subtree is not the last child.
  int ReplaceSeparator(const TreePath& path, size_t level, const uint8_t* key) {
    for (size_t l = level; l-- > 0;) {
      IndexNode node;
      int code = LoadNode(state, path[l].page, &node);
      if (code != Ok) return code;
      if (path[l].position < node.count) {
        std::memcpy(node.keys.data() + path[l].position * k, key, k);
        return Store(node);
      }
    }
    return Ok;
  }

  // The record of the last entry under `page`.
  int MaxRecord(int32_t page, int32_t* record) {
    IndexNode leaf;
    int code = LastLeaf(page, &leaf);
    if (code == Ok) *record = leaf.refs[leaf.count - 1];
    return code;
  }

  int SeekEntry(const uint8_t* key, int32_t record, TreePath* path);
  int FindEntry(const uint8_t* key, int32_t record, TreePath* path, IndexNode* leaf, bool* found);
  int Insert(const uint8_t* key, int32_t record);
  int InsertIntoParent(const TreePath& path, size_t level, const uint8_t* separator, int32_t newChild);
  int SplitPage(IndexNode& node, int32_t* newPage, std::vector<uint8_t>* separator);
  int NewRoot(int32_t left, const uint8_t* separator, int32_t right);
  int Delete(const uint8_t* key, int32_t record);
  int RemoveChild(TreePath path, size_t level);
};

}  // namespace

int LoadNode(IndexState& state, int32_t page, IndexNode* node) {
  PageBytes bytes;
  int code = ReadPage(state, page, &bytes);
  if (code != Ok) return code;
  const uint8_t* p = bytes.data();
  const uint16_t flags = platform::ReadU16(p + PageFlagsOffset);
  const int32_t count = static_cast<int16_t>(platform::ReadU16(p + PageCountFieldOffset));
  const size_t k = static_cast<size_t>(state.geometry.keyLength);
  node->page = page;
  node->count = count;
  if (flags == LeafPage) {
    if (count < 0 || count > state.geometry.maxEntries) return ErrAccessIndexEntry;
    node->leaf = true;
    node->refs.resize(count);
    node->keys.resize(count * k);
    p += PageBodyOffset;
    for (int32_t i = 0; i < count; ++i) {
      node->refs[i] = platform::ReadI32(p);
      std::memcpy(node->keys.data() + i * k, p + 4, k);
      p += k + 4;
    }
    return Ok;
  }
  if (flags != InternalPage || count < 1 || count > state.geometry.maxEntries) return ErrAccessIndexEntry;
  node->leaf = false;
  node->refs.resize(count + 1);
  node->keys.resize(count * k);
  p += PageBodyOffset;
  node->refs[0] = platform::ReadI32(p);
  p += 4;
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(node->keys.data() + i * k, p, k);
    node->refs[i + 1] = platform::ReadI32(p + k);
    p += k + 4;
  }
  return Ok;
}

int TreeSeek(IndexState& state, const uint8_t* key, TreePath* path) {
  Tree tree(state);
  path->clear();
  int32_t page = tree.Root();
  while (path->size() < MaxDepth) {
    IndexNode node;
    int code = LoadNode(state, page, &node);
    if (code != Ok) return code;
    int32_t position = 0;
    if (key != nullptr) {
      position = node.leaf || tree.Compare(key, tree.Key(node, node.count - 1)) <= 0 ? tree.LowerBound(node, key)
                                                                                       : node.count;
    }
    path->push_back(TreeStep{page, position});
    if (node.leaf) {
      // Only an empty leaf (an empty root, or damage) leaves the position at
      // the end of a leaf that is not the last.
      if (position == node.count) {
        code = TreeNext(state, path);
        if (code != ErrLastIndexEntry) return code;
      }
      return Ok;
    }
    page = node.refs[position];
  }
  return ErrAccessIndexEntry;
}

int TreeNext(IndexState& state, TreePath* path) {
  if (path->empty()) return ErrLastIndexEntry;
  IndexNode leaf;
  int code = LoadNode(state, path->back().page, &leaf);
  if (code != Ok) return code;
  if (path->back().position < leaf.count) ++path->back().position;
  TreePath saved = *path;
  while (path->back().position >= leaf.count) {
    // Back up to the nearest level with a next child, then down its first children.
    size_t level = path->size() - 1;
    IndexNode node;
    for (;;) {
      if (level == 0) {
        *path = saved;
        return ErrLastIndexEntry;
      }
      --level;
      code = LoadNode(state, (*path)[level].page, &node);
      if (code != Ok) return code;
      if ((*path)[level].position < node.count) break;
    }
    path->resize(level + 1);
    int32_t page = node.refs[++path->back().position];
    for (;;) {
      if (path->size() >= MaxDepth) return ErrAccessIndexEntry;
      code = LoadNode(state, page, &node);
      if (code != Ok) return code;
      path->push_back(TreeStep{page, 0});
      if (node.leaf) break;
      page = node.refs[0];
    }
    leaf = node;
    if (leaf.count > 0) saved = *path;
  }
  return Ok;
}

int TreeEntry(IndexState& state, const TreePath& path, int32_t* record, std::vector<uint8_t>* key) {
  if (path.empty()) return ErrLastIndexEntry;
  IndexNode leaf;
  int code = LoadNode(state, path.back().page, &leaf);
  if (code != Ok) return code;
  const int32_t position = path.back().position;
  if (position >= leaf.count) return ErrLastIndexEntry;
  const size_t k = static_cast<size_t>(state.geometry.keyLength);
  *record = leaf.refs[position];
  key->assign(leaf.keys.begin() + position * k, leaf.keys.begin() + (position + 1) * k);
  return Ok;
}

// Finds the first entry not below (key, record): where the entry of record
// `record` with `key` is or belongs. This is the place that searching the key
// and then stepping over its entries with smaller records reaches, found
// without stepping through a long run of equal keys (every appended record
// starts with the zero key): among children whose separator equals the key,
// the largest record under each decides.
int Tree::SeekEntry(const uint8_t* key, int32_t record, TreePath* path) {
  path->clear();
  int32_t page = Root();
  while (path->size() < MaxDepth) {
    IndexNode node;
    int code = LoadNode(state, page, &node);
    if (code != Ok) return code;
    if (node.leaf) {
      int32_t low = LowerBound(node, key);
      int32_t high = node.count;
      while (low < high) {
        const int32_t mid = (low + high) / 2;
        if (Compare(Key(node, mid), key) == 0 && node.refs[mid] < record) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
      path->push_back(TreeStep{page, low});
      return Ok;
    }
    int32_t low = LowerBound(node, key);
    int32_t high = low;
    while (high < node.count && Compare(Key(node, high), key) == 0) ++high;
    // Children low to high - 1 end with this key: the first whose largest
    // record is not below `record`, else child high.
    while (low < high) {
      const int32_t mid = (low + high) / 2;
      int32_t largest = 0;
      code = MaxRecord(node.refs[mid], &largest);
      if (code != Ok) return code;
      if (largest < record) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    path->push_back(TreeStep{page, low});
    page = node.refs[low];
  }
  return ErrAccessIndexEntry;
}

// The leaf where the entry (key, record) is or belongs, the path to it, and
// whether the entry is there.
int Tree::FindEntry(const uint8_t* key, int32_t record, TreePath* path, IndexNode* leaf, bool* found) {
  int code = SeekEntry(key, record, path);
  if (code != Ok) return code;
  code = LoadNode(state, path->back().page, leaf);
  if (code != Ok) return code;
  const int32_t position = path->back().position;
  *found = position < leaf->count && leaf->refs[position] == record && Compare(Key(*leaf, position), key) == 0;
  return Ok;
}

int Tree::Insert(const uint8_t* key, int32_t record) {
  TreePath path;
  IndexNode leaf;
  bool found = false;
  if (int code = FindEntry(key, record, &path, &leaf, &found); code != Ok || found) return code;
  const int32_t position = path.back().position;
  leaf.refs.insert(leaf.refs.begin() + position, record);
  InsertKey(leaf, position, key);
  ++leaf.count;
  if (leaf.count <= m) return Store(leaf);

  int32_t newPage = 0;
  std::vector<uint8_t> separator;
  if (int split = SplitPage(leaf, &newPage, &separator); split != Ok) return split;
  return InsertIntoParent(path, path.size() - 1, separator.data(), newPage);
}

// The page at path level `level` split; `newChild` goes right after it in
// its parent with `separator` (the largest key of the left half) between.
int Tree::InsertIntoParent(const TreePath& path, size_t level, const uint8_t* separator, int32_t newChild) {
  if (level == 0) return NewRoot(path[0].page, separator, newChild);
  IndexNode parent;
  int code = LoadNode(state, path[level - 1].page, &parent);
  if (code != Ok) return code;
  const int32_t position = path[level - 1].position;
  InsertKey(parent, position, separator);
  parent.refs.insert(parent.refs.begin() + position + 1, newChild);
  ++parent.count;
  if (parent.count <= m) return Store(parent);

  int32_t newPage = 0;
  std::vector<uint8_t> up;
  if (int split = SplitPage(parent, &newPage, &up); split != Ok) return split;
  return InsertIntoParent(path, level - 1, up.data(), newPage);
}

// Splits a page that holds M + 1 entries. A leaf keeps its first H entries
// and the rest move to a new leaf; the separator is the last key it keeps. An
// internal page keeps keys 0 to H-1 with children 0 to H, key H becomes the
// separator, and the keys and children after it move to a new internal page.
// Both halves are stored.
int Tree::SplitPage(IndexNode& node, int32_t* newPage, std::vector<uint8_t>* separator) {
  int code = AllocatePage(state, newPage);
  if (code != Ok) return code;
  const int32_t firstMoved = node.leaf ? h : h + 1;  // the first entry, or key and child, of the new page
  IndexNode right;
  right.page = *newPage;
  right.leaf = node.leaf;
  right.count = node.count - firstMoved;
  right.refs.assign(node.refs.begin() + firstMoved, node.refs.end());
  right.keys.assign(node.keys.begin() + firstMoved * k, node.keys.end());
  *separator = KeyCopy(node, node.leaf ? h - 1 : h);
  node.count = h;
  node.refs.resize(node.leaf ? h : h + 1);
  node.keys.resize(h * k);
  code = Store(node);
  if (code == Ok) code = Store(right);
  return code;
}

int Tree::NewRoot(int32_t left, const uint8_t* separator, int32_t right) {
  int32_t rootPage = 0;
  int code = AllocatePage(state, &rootPage);
  if (code != Ok) return code;
  IndexNode root;
  root.page = rootPage;
  root.leaf = false;
  root.count = 1;
  root.refs = {left, right};
  root.keys.assign(separator, separator + k);
  code = Store(root);
  if (code != Ok) return code;
  SetHeaderWord(state, RootPageOffset, rootPage);
  return Ok;
}

int Tree::Delete(const uint8_t* key, int32_t record) {
  TreePath path;
  IndexNode leaf;
  bool found = false;
  int code = FindEntry(key, record, &path, &leaf, &found);
  if (code != Ok) return code;
  if (!found) return ErrIndexEntryMissing;
  const int32_t position = path.back().position;
  if (leaf.count >= 2) {
    const bool wasLast = position == leaf.count - 1;
    leaf.refs.erase(leaf.refs.begin() + position);
    EraseKey(leaf, position);
    --leaf.count;
    code = Store(leaf);
    if (code != Ok || !wasLast) return code;
    const std::vector<uint8_t> last = KeyCopy(leaf, leaf.count - 1);
    return ReplaceSeparator(path, path.size() - 1, last.data());
  }
  if (path.size() == 1) {
    leaf.count = 0;
    leaf.refs.clear();
    leaf.keys.clear();
    return Store(leaf);
  }
  code = ReleasePage(state, leaf.page);
  if (code != Ok) return code;
  path.pop_back();
  return RemoveChild(path, path.size() - 1);
}

// Removes child path[level].position from the internal page at path level `level`.
int Tree::RemoveChild(TreePath path, size_t level) {
  path.resize(level + 1);
  IndexNode node;
  int code = LoadNode(state, path[level].page, &node);
  if (code != Ok) return code;
  const int32_t b = path[level].position;
  if (node.count > 1) {
    const bool lastChild = b == node.count;
    EraseKey(node, lastChild ? b - 1 : b);
    node.refs.erase(node.refs.begin() + b);
    --node.count;
    code = Store(node);
    if (code != Ok || !lastChild) return code;
    std::vector<uint8_t> largest;
    code = MaxKey(node.page, &largest);
    if (code != Ok) return code;
    return ReplaceSeparator(path, level, largest.data());
  }
  const int32_t remaining = node.refs[b == 0 ? 1 : 0];
  if (level == 0) {
    code = ReleasePage(state, node.page);
    if (code != Ok) return code;
    SetHeaderWord(state, RootPageOffset, remaining);
    return Ok;
  }

  IndexNode parent;
  code = LoadNode(state, path[level - 1].page, &parent);
  if (code != Ok) return code;
  const int32_t g = path[level - 1].position;
  IndexNode left, right;
  if (g > 0) {
    code = LoadNode(state, parent.refs[g - 1], &left);
    if (code != Ok) return code;
    if (left.leaf) return ErrAccessIndexEntry;
    if (left.count < m) {
      // Merge into the left sibling: its largest key, then the remaining child.
      std::vector<uint8_t> largest;
      code = MaxKey(left.page, &largest);
      if (code != Ok) return code;
      InsertKey(left, left.count, largest.data());
      left.refs.push_back(remaining);
      ++left.count;
      code = Store(left);
      if (code == Ok) code = ReleasePage(state, node.page);
      if (code == Ok) code = MaxKey(left.page, &largest);
      if (code != Ok) return code;
      std::memcpy(parent.keys.data() + (g - 1) * k, largest.data(), k);
      code = Store(parent);
      if (code != Ok) return code;
      return RemoveChild(path, level - 1);
    }
  }
  if (g < parent.count) {
    code = LoadNode(state, parent.refs[g + 1], &right);
    if (code != Ok) return code;
    if (right.leaf) return ErrAccessIndexEntry;
    if (right.count < m) {
      // Merge into the right sibling: the remaining child and its largest key in front.
      std::vector<uint8_t> largest;
      code = MaxKey(remaining, &largest);
      if (code != Ok) return code;
      InsertKey(right, 0, largest.data());
      right.refs.insert(right.refs.begin(), remaining);
      ++right.count;
      code = Store(right);
      if (code == Ok) code = ReleasePage(state, node.page);
      if (code != Ok) return code;
      return RemoveChild(path, level - 1);
    }
  }
  std::vector<uint8_t> largest;
  if (g == 0) {
    // Take the first H children of the full right sibling.
    code = MaxKey(remaining, &largest);
    if (code != Ok) return code;
    node.refs.assign({remaining});
    node.refs.insert(node.refs.end(), right.refs.begin(), right.refs.begin() + h);
    node.keys = largest;
    node.keys.insert(node.keys.end(), right.keys.begin(), right.keys.begin() + (h - 1) * k);
    node.count = h;
    right.refs.erase(right.refs.begin(), right.refs.begin() + h);
    right.keys.erase(right.keys.begin(), right.keys.begin() + h * k);
    right.count -= h;
    code = Store(node);
    if (code == Ok) code = Store(right);
    if (code == Ok) code = MaxKey(node.page, &largest);
    if (code != Ok) return code;
    std::memcpy(parent.keys.data(), largest.data(), k);
    return Store(parent);
  }
  // Take the last H children of the full left sibling.
  const int32_t n = left.count;
  code = MaxKey(left.page, &largest);
  if (code != Ok) return code;
  node.refs.assign(left.refs.begin() + (n - h + 1), left.refs.end());
  node.refs.push_back(remaining);
  node.keys.assign(left.keys.begin() + (n - h + 1) * k, left.keys.end());
  node.keys.insert(node.keys.end(), largest.begin(), largest.end());
  node.count = h;
  left.refs.resize(n - h + 1);
  left.keys.resize((n - h) * k);
  left.count = n - h;
  code = Store(node);
  if (code == Ok) code = Store(left);
  if (code == Ok) code = MaxKey(left.page, &largest);
  if (code != Ok) return code;
  std::memcpy(parent.keys.data() + (g - 1) * k, largest.data(), k);
  code = Store(parent);
  if (code != Ok) return code;
  // When the child that went was this page's last, its largest key is now
  // m(d): its own separator (in the parent, or higher up when it is the
  // parent's last child) follows, or it would stay above every key under it.
  code = MaxKey(node.page, &largest);
  if (code != Ok) return code;
  return ReplaceSeparator(path, level, largest.data());
}

int TreeInsert(IndexState& state, const uint8_t* key, int32_t record) { return Tree(state).Insert(key, record); }

int TreeDelete(IndexState& state, const uint8_t* key, int32_t record) { return Tree(state).Delete(key, record); }

}  // namespace database
