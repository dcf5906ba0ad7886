// A bounds-checked little-endian reader over a block of picture bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/little_endian.h"

namespace pictures {

// Every read either succeeds whole or fails without moving; a decoder turns a
// failed read into "no picture".
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Position() const { return position_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }
  const uint8_t* Here() const { return data_ + position_; }
  const uint8_t* Data() const { return data_; }

  bool Seek(size_t position) {
    if (position > size_) return false;
    position_ = position;
    return true;
  }
  bool Skip(size_t count) {
    if (count > Remaining()) return false;
    position_ += count;
    return true;
  }
  // Points *out at the next `count` bytes and moves past them.
  bool Take(size_t count, const uint8_t** out) {
    if (count > Remaining()) return false;
    *out = data_ + position_;
    position_ += count;
    return true;
  }
  bool Read(void* out, size_t count) {
    const uint8_t* p;
    if (!Take(count, &p)) return false;
    std::memcpy(out, p, count);
    return true;
  }
  bool U8(uint8_t* out) {
    if (position_ >= size_) return false;
    *out = data_[position_++];
    return true;
  }
  bool U16(uint16_t* out) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *out = platform::ReadU16(p);
    return true;
  }
  bool U32(uint32_t* out) {
    const uint8_t* p;
    if (!Take(4, &p)) return false;
    *out = platform::ReadU32(p);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace pictures
