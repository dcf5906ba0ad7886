// The memory services, the constant area, and texts, byte sets and arrays in their block layouts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Bounds of the read-only constant area. While constantStart is null, InConstantArea is false for
// every pointer, so every block is treated as a heap block.
const char* constantStart = nullptr;
size_t constantLength = 0;

// Puts the requested size into the message and raises the runtime error, which ends the process,
// so the allocation routines never hand back null.
[[noreturn]] void OutOfMemory(size_t size) {
  char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", size);
  RaiseRuntimeError(NoErrorCode, message);
}

// An array header is a 4-byte dimension count followed by one 4-byte size per dimension. One
// dimension gives 8 bytes and two give 12, so the elements start right after these sizes.
size_t HeaderSize(const void* array) {
  return 4 + 4 * static_cast<size_t>(static_cast<const ArrayHeader*>(array)->dimensions);
}

}  // namespace

void SetConstantArea(const void* start, size_t length) {
  constantStart = static_cast<const char*>(start);
  // A null start forces the length to 0, so a stale length can never widen the range.
  constantLength = start ? length : 0;
}

bool InConstantArea(const void* p) {
  const char* c = static_cast<const char*>(p);
  // The range is half-open: the byte at constantStart + constantLength is already outside.
  return c && constantStart && c >= constantStart && c < constantStart + constantLength;
}

void* RuntimeAlloc(size_t size) {
  // malloc(0) may return null without failing. Asking for 1 byte means null can only mean a real
  // failure.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) OutOfMemory(size);
  return block;
}

void* RuntimeRealloc(void* block, size_t size) {
  if (!block) return RuntimeAlloc(size);
  // The heap never handed out constant-area blocks, so realloc cannot take them. They are copied
  // into a new heap block instead, and the original stays in place.
  if (InConstantArea(block)) {
    void* copy = RuntimeAlloc(size);
    // Copies only up to the area's end. A block 10 bytes before the end, grown to 100, gets those
    // 10 bytes, and the other 90 are left unset.
    size_t available = static_cast<size_t>(constantStart + constantLength - static_cast<char*>(block));
    std::memcpy(copy, block, size < available ? size : available);
    return copy;
  }
  // A size of 0 could let realloc free the block and return null, so at least 1 byte is asked for.
  void* moved = std::realloc(block, size == 0 ? 1 : size);
  if (!moved) OutOfMemory(size);
  return moved;
}

void RuntimeFree(void* block) {
  if (!block || InConstantArea(block)) return;
  std::free(block);
}

// Copies an array out of the constant area so it can be written, then repoints the variable. Heap
// arrays and a null variable are left as they are, so calling this twice copies only once.
void MakeArrayWritable(size_t elementSize, void** arrayVariable) {
  if (!arrayVariable || !InConstantArea(*arrayVariable)) return;
  void* array = *arrayVariable;
  // Header plus elements. One dimension of 3 four-byte elements gives 8 + 12 = 20 bytes.
  size_t length = HeaderSize(array) + elementSize * ArrayElementCount(array);
  void* copy = RuntimeAlloc(length);
  std::memcpy(copy, array, length);
  *arrayVariable = copy;
}

char* NewText(const char* bytes, size_t length) {
  // The empty text has no block; readers turn null back into "" with TextOrEmpty.
  if (length == 0) return nullptr;
  char* text = static_cast<char*>(RuntimeAlloc(length + 1));
  std::memcpy(text, bytes, length);
  text[length] = '\0';
  return text;
}

char* NewText(const std::string& bytes) { return NewText(bytes.data(), bytes.size()); }

void* NewByteSet(const void* bytes, size_t length) {
  if (length == 0) return nullptr;
  // Word 0 is the dimension count 1 and word 1 the length, the same layout as a one-dimensional
  // array. With null bytes the contents are left unset.
  auto* block = static_cast<uint32_t*>(RuntimeAlloc(8 + length));
  block[0] = 1;
  block[1] = static_cast<uint32_t>(length);
  if (bytes) std::memcpy(block + 2, bytes, length);
  return block;
}

size_t ByteSetLength(const void* byteSet) {
  return byteSet ? static_cast<const uint32_t*>(byteSet)[1] : 0;
}

const uint8_t* ByteSetData(const void* byteSet) {
  return byteSet ? reinterpret_cast<const uint8_t*>(static_cast<const uint32_t*>(byteSet) + 2) : nullptr;
}

// Always allocates, even for count 0 (an 8-byte header alone), so an empty array is never null.
void* NewArray(size_t count, size_t elementSize) {
  auto* block = static_cast<uint32_t*>(RuntimeAlloc(8 + count * elementSize));
  block[0] = 1;
  block[1] = static_cast<uint32_t>(count);
  // Cleared elements mean a new pointer array holds only null elements, that is, empty texts.
  std::memset(block + 2, 0, count * elementSize);
  return block;
}

size_t ArrayElementCount(const void* array) {
  if (!array) return 0;
  const auto* header = static_cast<const ArrayHeader*>(array);
  const uint32_t* sizes = static_cast<const uint32_t*>(array) + 1;
  size_t count = 1;
  for (uint32_t i = 0; i < header->dimensions; ++i) count *= sizes[i];
  return count;
}

void* ArrayElements(void* array) { return array ? static_cast<char*>(array) + HeaderSize(array) : nullptr; }

void FreePointerArray(void* array) {
  // An array in the constant area is left alone together with its elements. RuntimeFree also skips
  // null elements and constant-area elements.
  if (!array || InConstantArea(array)) return;
  size_t count = ArrayElementCount(array);
  void** elements = static_cast<void**>(ArrayElements(array));
  for (size_t i = 0; i < count; ++i) {
    void* element;
    // The element area begins at 4 + 4 * dimensions bytes, which may not suit a pointer's
    // alignment, so each pointer is read with memcpy.
    std::memcpy(&element, elements + i, sizeof element);
    RuntimeFree(element);
  }
  RuntimeFree(array);
}

size_t TextArrayCount(const void* array) { return ArrayElementCount(array); }

const char* TextArrayAt(const void* array, size_t index) {
  // A null array counts 0, so any index on it also gives "".
  if (index >= TextArrayCount(array)) return "";
  char* text;
  std::memcpy(&text, static_cast<const char*>(ArrayElements(const_cast<void*>(array))) + index * sizeof text,
              sizeof text);
  return TextOrEmpty(text);
}

void AppendToTextArray(void** array, const char* text) {
  // A null array counts 0 and RuntimeRealloc allocates it afresh; a constant-area array is copied
  // out by RuntimeRealloc.
  size_t count = ArrayElementCount(*array);
  void* grown = RuntimeRealloc(*array, 2 * sizeof(uint32_t) + (count + 1) * sizeof(char*));
  auto* header = static_cast<uint32_t*>(grown);
  // The header is rewritten as one dimension of count + 1, matching the 8-byte header assumed in
  // the size above.
  header[0] = 1;
  header[1] = static_cast<uint32_t>(count + 1);
  // The text is copied, so the caller keeps its own. Null and "" both give length 0 and so a null
  // element.
  char* element = NewText(text, text ? std::strlen(text) : 0);
  std::memcpy(static_cast<char*>(ArrayElements(grown)) + count * sizeof element, &element, sizeof element);
  *array = grown;
}

void* CopyTextArray(const void* array) {
  size_t count = TextArrayCount(array);
  // A null source counts 0, which still gives a non-null empty array.
  void* copy = NewArray(count, sizeof(char*));
  auto* elements = static_cast<char**>(ArrayElements(copy));
  for (size_t i = 0; i < count; ++i) {
    const char* text = TextArrayAt(array, i);
    // TextArrayAt gives "" for a null element, and NewText of "" gives null, so empty elements
    // stay null in the copy.
    elements[i] = NewText(text, std::strlen(text));
  }
  return copy;
}

}  // namespace runtime
