// Bounds-checked little-endian reading and writing.
#include "window/template_stream.h"

#include <cstring>

#include "platform/little_endian.h"

namespace window {

// A failure sticks: once ok_ is false, every later Need fails. Comparing against size_ - position_
// avoids the overflow that position_ + count could cause, and position_ never passes size_.
bool TemplateReader::Need(size_t count) {
  if (!ok_ || count > size_ - position_) {
    ok_ = false;
    return false;
  }
  return true;
}

// On failure it returns 0 and leaves the position unchanged.
uint32_t TemplateReader::U32() {
  if (!Need(4)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 4;
  return platform::ReadU32(p);
}

uint16_t TemplateReader::U16() {
  if (!Need(2)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 2;
  return platform::ReadU16(p);
}

std::string TemplateReader::Bytes(size_t count) {
  if (!Need(count)) return {};
  std::string out(reinterpret_cast<const char*>(data_ + position_), count);
  position_ += count;
  return out;
}

bool TemplateReader::Skip(size_t count) {
  if (!Need(count)) return false;
  position_ += count;
  return true;
}

// Searches only the remaining bytes for the NUL. A text with no NUL before the end fails the
// reader rather than reading past it.
std::string TemplateReader::PlainText() {
  if (!ok_) return {};
  const void* end = std::memchr(data_ + position_, 0, size_ - position_);
  if (!end) {
    ok_ = false;
    return {};
  }
  size_t length = static_cast<const uint8_t*>(end) - (data_ + position_);
  std::string out(reinterpret_cast<const char*>(data_ + position_), length);
  position_ += length + 1;
  return out;
}

// On failure it returns a default reader marked failed, with Remaining() 0, so reads through it
// yield zeros. This reader is failed too.
TemplateReader TemplateReader::Sub(size_t count) {
  if (!Need(count)) {
    TemplateReader failed;
    failed.Fail();
    return failed;
  }
  TemplateReader sub(data_ + position_, count);
  position_ += count;
  return sub;
}

void TemplateWriter::U32(uint32_t value) {
  uint8_t b[4];
  platform::WriteU32(b, value);
  out_.append(reinterpret_cast<const char*>(b), 4);
}

void TemplateWriter::U16(uint16_t value) {
  uint8_t b[2];
  platform::WriteU16(b, value);
  out_.append(reinterpret_cast<const char*>(b), 2);
}

// Stops at the first NUL because the reader would end the text there. npos keeps the whole text.
void TemplateWriter::PlainText(std::string_view text) {
  size_t nul = text.find('\0');
  out_.append(text.substr(0, nul));
  out_.push_back('\0');
}

// The position must be of a word already written, with position + 4 not past Size(), since out_ is
// written without a bounds check.
void TemplateWriter::PatchU32(size_t position, uint32_t value) {
  platform::WriteU32(reinterpret_cast<uint8_t*>(out_.data() + position), value);
}

}  // namespace window
