// The page cipher of encrypted database and auxiliary files, and the password
// check string (layout in cipher_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace database {

// The 32-character check string of a password (GBK bytes, at least one).
std::string CheckString(const std::string& password);

// Transforms file bytes by their positions. Key material is derived lazily
// and kept: the base key stream grows as far as the highest page used, and the
// stream of each page is generated once and cached (up to CachedPages pages),
// so repeated small accesses cost an exclusive-or, not an RC4 run from the
// start of the file. Not thread-safe; one cipher belongs to one open file.
class PageCipher {
 public:
  explicit PageCipher(const std::string& password);
  ~PageCipher();
  PageCipher(const PageCipher&) = delete;
  PageCipher& operator=(const PageCipher&) = delete;

  const std::string& CheckString() const { return checkString_; }

  // Exclusive-ors `length` bytes that lie at file position `position` with the
  // key stream; the first bytes of the file (cipher_format::PlainPrefix) are
  // left as they are.
  void Transform(uint64_t position, uint8_t* bytes, size_t length);
  // The same transform for one long pass over a file (a scan of every
  // record): the key streams are derived for this call alone, a few pages
  // at a time, and not kept, so a pass neither fills nor empties the cache
  // of the small accesses.
  void TransformPass(uint64_t position, uint8_t* bytes, size_t length);

  static constexpr size_t CachedPages = 256;

 private:
  uint32_t BaseWord(uint32_t page);
  const uint8_t* PageStream(uint32_t page);
  void DeriveStream(uint32_t page, uint8_t* stream);
  void DeriveStreams(uint32_t firstPage, size_t count, uint8_t* streams);
  static constexpr size_t PassPages = 4;  // pages whose streams a pass derives together

  std::string key_;  // the password, at most the 256 bytes RC4 uses
  std::string checkString_;
  struct BaseStream;
  std::unique_ptr<BaseStream> base_;
  struct CachedPage {
    std::unique_ptr<uint8_t[]> stream;
    uint64_t lastUse = 0;
  };
  std::unordered_map<uint32_t, CachedPage> pages_;
  uint64_t useCounter_ = 0;
  uint32_t lastPage_ = 0;
  const uint8_t* lastStream_ = nullptr;
  std::unique_ptr<uint8_t[]> passStreams_;  // the page streams of TransformPass
};

}  // namespace database
