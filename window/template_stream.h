// Bounds-checked little-endian reading and writing of the template section and the property blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace window {

// Reads from a byte range; the first read past the end marks the reader failed
// and every later read yields zeros, so a caller checks Ok() once at the end.
class TemplateReader {
 public:
  TemplateReader() = default;
  TemplateReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit TemplateReader(std::string_view bytes) : TemplateReader(bytes.data(), bytes.size()) {}

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return ok_ ? size_ - position_ : 0; }
  bool AtEnd() const { return Remaining() == 0; }
  const uint8_t* Current() const { return data_ + position_; }

  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint16_t U16();
  // `count` raw bytes; fails when fewer remain.
  std::string Bytes(size_t count);
  bool Skip(size_t count);
  // A NUL-terminated text (the NUL is consumed, not returned); fails without a NUL.
  std::string PlainText();
  // A 32-bit byte length and that many bytes.
  std::string Counted() { return Bytes(U32()); }
  // A sub-reader over the next `count` bytes, which this reader steps over.
  TemplateReader Sub(size_t count);

 private:
  bool Need(size_t count);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool ok_ = true;
};

// Appends little-endian values to a byte string.
class TemplateWriter {
 public:
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void U16(uint16_t value);
  void Bytes(std::string_view bytes) { out_.append(bytes); }
  // Writes the text up to its first NUL, then a NUL.
  void PlainText(std::string_view text);
  void Counted(std::string_view bytes) { U32(static_cast<uint32_t>(bytes.size())); out_.append(bytes); }
  // Overwrites the word at `position`, written earlier.
  void PatchU32(size_t position, uint32_t value);

  size_t Size() const { return out_.size(); }
  const std::string& Data() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace window
