// Bounds-checked little-endian reading and writing.
#include "window/byte_stream.h"

#include <cstring>

namespace window {

// Comparing against size_ - position_ avoids the overflow that position_ + count could cause. A
// failure is permanent: every later read returns 0 or empty.
bool ByteReader::Need(size_t count) {
  if (!ok_ || count > size_ - position_) {
    ok_ = false;
    return false;
  }
  return true;
}

uint32_t ByteReader::U32() {
  if (!Need(4)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 4;
  // Little-endian: the bytes 01 02 03 04 give 0x04030201.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ByteReader::U16() {
  if (!Need(2)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::string ByteReader::Bytes(size_t count) {
  if (!Need(count)) return {};
  std::string out(reinterpret_cast<const char*>(data_ + position_), count);
  position_ += count;
  return out;
}

bool ByteReader::Skip(size_t count) {
  if (!Need(count)) return false;
  position_ += count;
  return true;
}

std::string ByteReader::PlainText() {
  if (!ok_) return {};
  // Searches only the unread bytes; text with no terminator fails the reader.
  const void* end = std::memchr(data_ + position_, 0, size_ - position_);
  if (!end) {
    ok_ = false;
    return {};
  }
  size_t length = static_cast<const uint8_t*>(end) - (data_ + position_);
  std::string out(reinterpret_cast<const char*>(data_ + position_), length);
  // The +1 steps past the terminator, which is not part of the text.
  position_ += length + 1;
  return out;
}

ByteReader ByteReader::Sub(size_t count) {
  if (!Need(count)) {
    // On a shortfall, this reader fails through Need and the returned sub-reader is already
    // failed.
    ByteReader failed;
    failed.Fail();
    return failed;
  }
  ByteReader sub(data_ + position_, count);
  position_ += count;
  return sub;
}

void ByteWriter::U32(uint32_t value) {
  char b[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
               static_cast<char>(value >> 24)};
  out_.append(b, 4);
}

void ByteWriter::U16(uint16_t value) {
  char b[2] = {static_cast<char>(value), static_cast<char>(value >> 8)};
  out_.append(b, 2);
}

void ByteWriter::PlainText(std::string_view text) {
  // Text is cut at the first embedded NUL (npos keeps all of it), and exactly one terminator is
  // appended.
  size_t nul = text.find('\0');
  out_.append(text.substr(0, nul));
  out_.push_back('\0');
}

void ByteWriter::PatchU32(size_t position, uint32_t value) {
  // Overwrites four bytes already written, so position + 3 must lie inside out_.
  for (int i = 0; i < 4; ++i) out_[position + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace window
