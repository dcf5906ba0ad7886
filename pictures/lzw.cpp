// GIF LZW decoding straight into the output buffer.
//
// Every table entry is a string that has already been written: the previous
// code's output followed by the first byte of the code after it. So an entry
// is kept as the position and length of that earlier output, and decoding a
// code is one copy from earlier in the buffer, with no string stack.
#include "pictures/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pictures {
namespace {

constexpr unsigned MaxCodeBits = 12;
constexpr unsigned TableSize = 1u << MaxCodeBits;
static_assert(std::endian::native == std::endian::little, "the bit reader loads little-endian words");

// Reads codes least significant bit first.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t length) : data_(data), end_(data + length) {}
  bool Read(unsigned width, unsigned* code) {
    if (bits_ < width) {
      Refill();
      if (bits_ < width) return false;
    }
    *code = static_cast<unsigned>(buffer_ & ((1u << width) - 1));
    buffer_ >>= width;
    bits_ -= width;
    return true;
  }

 private:
  void Refill() {
    if (end_ - data_ >= 8) {
      uint64_t word;
      std::memcpy(&word, data_, 8);  // little-endian host
      const unsigned take = (63 - bits_) / 8;
      buffer_ |= (word & ((uint64_t{1} << (8 * take)) - 1)) << bits_;
      data_ += take;
      bits_ += 8 * take;
      return;
    }
    while (bits_ <= 56 && data_ < end_) {
      buffer_ |= uint64_t{*data_++} << bits_;
      bits_ += 8;
    }
  }
  const uint8_t* data_;
  const uint8_t* end_;
  uint64_t buffer_ = 0;
  unsigned bits_ = 0;
};

}  // namespace

uint64_t MaxLzwOutput(unsigned minCodeSize, size_t length) {
  const uint64_t codes = uint64_t{length} * 8 / (minCodeSize + 1);
  return std::min(codes * (codes + 1) / 2, codes * TableSize);
}

namespace {

// Copies n bytes from src to dst, where src + n <= dst. With room for 16 bytes
// at dst, a short string goes as one 16-byte move: its source is read whole
// before anything is written, and the bytes written past n are written over
// by the strings that follow (the caller gives up the whole output on a fault).
inline void CopyString(uint8_t* dst, const uint8_t* src, size_t n, size_t room) {
  if (n <= 16 && room >= 16) {
    uint8_t block[16];
    std::memcpy(block, src, 16);
    std::memcpy(dst, block, 16);
  } else {
    std::memcpy(dst, src, std::min(n, room));
  }
}

}  // namespace

bool DecodeLzw(unsigned minCodeSize, const uint8_t* data, size_t length, uint8_t* out, size_t count) {
  if (minCodeSize < 1 || minCodeSize > 8) return false;
  const unsigned clearCode = 1u << minCodeSize, endCode = clearCode + 1;
  // An entry: where its string was written, and its length.
  struct Entry {
    uint32_t position;
    uint32_t size;
  };
  Entry table[TableSize];

  BitReader reader(data, length);
  unsigned width = minCodeSize + 1, next = clearCode + 2, widen = 1u << width;
  // The previous code's string; a size of 0 stands for none (after a clear code).
  size_t previousPosition = 0, previousSize = 0;
  size_t done = 0;
  while (done < count) {
    unsigned code;
    if (!reader.Read(width, &code)) return false;
    const size_t room = count - done;
    size_t codeSize;
    if (code < clearCode) {
      codeSize = 1;
      out[done] = static_cast<uint8_t>(code);
    } else if (code > endCode && code < next) {
      codeSize = table[code].size;
      CopyString(out + done, out + table[code].position, codeSize, room);
    } else if (code == clearCode) {
      width = minCodeSize + 1;
      widen = 1u << width;
      next = clearCode + 2;
      previousSize = 0;
      continue;
    } else if (code == next && previousSize != 0) {
      // The code being defined: the previous string and its own first byte.
      codeSize = previousSize + 1;
      CopyString(out + done, out + previousPosition, previousSize, room);
      if (room > previousSize) out[done + previousSize] = out[previousPosition];
    } else {
      return false;  // the end code, a code beyond the table, or a string code right after a clear code
    }
    if (previousSize != 0 && next < TableSize) {
      table[next] = Entry{static_cast<uint32_t>(previousPosition), static_cast<uint32_t>(previousSize + 1)};
      ++next;
      if (next >= widen && width < MaxCodeBits) {
        ++width;
        widen <<= 1;
      }
    }
    previousPosition = done;
    previousSize = codeSize;
    done += std::min(codeSize, room);
  }
  return true;
}

}  // namespace pictures
