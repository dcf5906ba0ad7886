// Text commands: absolute value, text length, the right part of a text, and the
// forward and reverse text search that never starts a match inside a two-byte character.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// A text argument for reading: "" when it is null, left out or of another kind.
const char* TextArgument(int count, const ValueRecord* args, int index) {
  if (index >= count || args[index].tag != TagText) return "";
  return TextOrEmpty(args[index].TextPointer());
}

char FoldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares the m bytes of `sought` with the text at `at`. Without regard to case,
// only single-byte letters are folded: a two-byte character is compared exactly,
// so that a trail byte in the letter range ("\x81\x41" against "\x81\x61") never
// makes two different characters equal.
bool SameBytes(const char* at, const char* sought, size_t m, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(at, sought, m) == 0;
  for (size_t j = 0; j < m; ++j) {
    if (static_cast<unsigned char>(sought[j]) & 0x80) {
      if (at[j] != sought[j]) return false;
      if (++j < m && at[j] != sought[j]) return false;
    } else if (FoldLetter(at[j]) != FoldLetter(sought[j])) {
      return false;
    }
  }
  return true;
}

// The search of FindText (reverse false) and FindTextReverse (reverse true):
// a position from 1, or -1.
int32_t Find(int count, const ValueRecord* args, bool reverse) {
  const char* text = TextArgument(count, args, 0);
  const char* sought = TextArgument(count, args, 1);
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  const int64_t m = static_cast<int64_t>(std::strlen(sought));
  const bool startGiven = count > 2 && args[2].Given();
  const bool ignoreCase = count > 3 && args[3].Given() && args[3].Int() == 1;

  int64_t limit = reverse ? length : 0;
  if (startGiven) limit = std::max<int64_t>(static_cast<int64_t>(ValueToInteger(args[2])) - 1, 0);

  int64_t begin = 0, end = 0;  // the scan range [begin, end)
  if (reverse) {
    end = std::min(length, limit);
  } else if (limit < length) {
    begin = limit;
    end = length;
  }
  if (m == 0) return end > begin ? 1 : -1;

  int32_t found = -1;
  for (int64_t at = begin; end - at >= m; ++at) {
    if (SameBytes(text + at, sought, static_cast<size_t>(m), ignoreCase)) {
      found = static_cast<int32_t>(at + 1);
      if (!reverse) return found;
    }
    if (static_cast<unsigned char>(text[at]) & 0x80) {
      if (text[++at] == '\0') break;  // a lead byte at the very end has no trail byte
    }
  }
  return found;
}

}  // namespace

void Absolute(ValueRecord* result, int count, ValueRecord* args) {
  result->SetBits(ValueRecord::DoubleValue(std::fabs(count > 0 ? NumericValue(args[0]) : 0)).Bits());
}

void TextLength(ValueRecord* result, int count, ValueRecord* args) {
  result->SetBits(static_cast<uint32_t>(std::strlen(TextArgument(count, args, 0))));
}

void TextRight(ValueRecord* result, int count, ValueRecord* args) {
  const char* text = TextArgument(count, args, 0);
  int32_t n = count > 1 ? ValueToInteger(args[1]) : 0;
  size_t length = std::strlen(text);
  size_t take = n <= 0 ? 0 : std::min(length, static_cast<size_t>(n));
  result->SetBits(reinterpret_cast<uintptr_t>(NewText(text + length - take, take)));
}

void FindText(ValueRecord* result, int count, ValueRecord* args) {
  result->SetBits(static_cast<uint32_t>(Find(count, args, false)));
}

void FindTextReverse(ValueRecord* result, int count, ValueRecord* args) {
  result->SetBits(static_cast<uint32_t>(Find(count, args, true)));
}

}  // namespace runtime
