// Check string and page cipher over nettle's MD5 and RC4, with RC4 of our own
// for long passes that derives several page streams at once.
#include "database/page_cipher.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cstring>

#include "database/cipher_format.h"
#include "platform/little_endian.h"

namespace database {

using namespace cipher_format;

// Hashes the whole password with MD5, writes each digest byte as two lowercase hex digits with the
// low digit first, then reverses the string: a digest starting 0x1F, 0xA2 fills "f12a…" and,
// reversed, ends in "…a21f".
std::string CheckString(const std::string& password) {
  md5_ctx md5;
  md5_init(&md5);
  md5_update(&md5, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&md5, sizeof digest, digest);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string hex(CheckStringLength, '0');
  for (size_t i = 0; i < MD5_DIGEST_SIZE; ++i) {
    // Written high digit first, then each pair swapped: low digit first.
    hex[2 * i] = Hex[digest[i] & 0x0F];
    hex[2 * i + 1] = Hex[digest[i] >> 4];
  }
  std::reverse(hex.begin(), hex.end());
  return hex;
}

// A single RC4 state keyed with the password, running on across the whole file; bytes keeps its
// output so far, and page p's base word is bytes 4p to 4p+3.
struct PageCipher::BaseStream {
  arcfour_ctx rc4;
  std::vector<uint8_t> bytes;  // base key stream bytes 0 .. size-1
};

namespace {

// RC4 over zero bytes leaves the raw key stream, continued from wherever the state stopped.
void KeyStream(arcfour_ctx* rc4, uint8_t* out, size_t length) {
  std::memset(out, 0, length);
  arcfour_crypt(rc4, length, out, out);
}

}  // namespace

// The RC4 key is cut to nettle's maximum key size, while the check string is hashed from the whole
// password.
PageCipher::PageCipher(const std::string& password)
    : key_(password.substr(0, ARCFOUR_MAX_KEY_SIZE)), checkString_(database::CheckString(password)) {}

PageCipher::~PageCipher() = default;

uint32_t PageCipher::BaseWord(uint32_t page) {
  if (!base_) {
    base_ = std::make_unique<BaseStream>();
    arcfour_set_key(&base_->rc4, key_.size(), reinterpret_cast<const uint8_t*>(key_.data()));
  }
  // Page 0 needs 4 bytes; page 1500 needs 6004, which rounds up to 8192.
  const size_t needed = 4 * static_cast<size_t>(page) + 4;
  std::vector<uint8_t>& bytes = base_->bytes;
  if (bytes.size() < needed) {
    // Grow in steps of 1024 words so that a scan through a file extends rarely.
    const size_t target = (needed + 4095) / 4096 * 4096;
    const size_t old = bytes.size();
    bytes.resize(target);
    // Only the new tail is generated, continuing the same RC4 stream, so the bytes already kept
    // keep their values.
    KeyStream(&base_->rc4, bytes.data() + old, target - old);
  }
  const uint8_t* p = bytes.data() + 4 * static_cast<size_t>(page);
  return platform::ReadU32(p);
}

// The page key holds the base word, the base word XOR the page number, both little-endian, and the
// check string; its RC4 stream drops DiscardedStreamBytes and then gives PageSize bytes.
void PageCipher::DeriveStream(uint32_t page, uint8_t* stream) {
  const uint32_t word = BaseWord(page);
  uint8_t pageKey[PageKeyLength];
  const uint32_t tail = word ^ page;
  for (int i = 0; i < 4; ++i) {
    pageKey[i] = static_cast<uint8_t>(word >> (8 * i));
    pageKey[PageKeyTailOffset + i] = static_cast<uint8_t>(tail >> (8 * i));
  }
  std::memcpy(pageKey + PageKeyCheckOffset, checkString_.data(), CheckStringLength);
  arcfour_ctx rc4;
  arcfour_set_key(&rc4, sizeof pageKey, pageKey);
  uint8_t discarded[DiscardedStreamBytes];
  KeyStream(&rc4, discarded, sizeof discarded);
  KeyStream(&rc4, stream, PageSize);
}

const uint8_t* PageCipher::PageStream(uint32_t page) {
  // A repeated page returns the last stream without touching the cache or the use counter.
  if (lastStream_ && lastPage_ == page) return lastStream_;
  ++useCounter_;
  auto found = pages_.find(page);
  if (found != pages_.end()) {
    found->second.lastUse = useCounter_;
    lastPage_ = page;
    lastStream_ = found->second.stream.get();
    return lastStream_;
  }
  // When the cache is full, the entry with the smallest lastUse is found by a linear scan and
  // dropped.
  if (pages_.size() >= CachedPages) {
    auto oldest = pages_.begin();
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    pages_.erase(oldest);
  }
  CachedPage entry;
  entry.stream = std::make_unique<uint8_t[]>(PageSize);
  DeriveStream(page, entry.stream.get());
  entry.lastUse = useCounter_;
  lastPage_ = page;
  // The pointer is taken before the move; moving the unique_ptr keeps the same buffer, so the
  // pointer stays valid inside the map.
  lastStream_ = entry.stream.get();
  pages_.emplace(page, std::move(entry));
  return lastStream_;
}

namespace {

// XORs eight bytes at a time through memcpy, which needs no alignment, then the remaining bytes
// one by one; applying it twice restores the data.
void Xor(uint8_t* bytes, const uint8_t* stream, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    uint64_t key;
    std::memcpy(&word, bytes + i, 8);
    std::memcpy(&key, stream + i, 8);
    word ^= key;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < count; ++i) bytes[i] ^= stream[i];
}

// Skips the plain prefix of the file; false when nothing is left.
bool SkipPlainPrefix(uint64_t* position, uint8_t** bytes, size_t* length) {
  if (*position < PlainPrefix) {
    const size_t skip = static_cast<size_t>(std::min<uint64_t>(PlainPrefix - *position, *length));
    *position += skip;
    *bytes += skip;
    *length -= skip;
  }
  return *length > 0;
}

}  // namespace

void PageCipher::Transform(uint64_t position, uint8_t* bytes, size_t length) {
  // An empty key leaves the bytes unchanged; encrypting and decrypting are the same call.
  if (key_.empty() || !SkipPlainPrefix(&position, &bytes, &length)) return;
  while (length > 0) {
    const uint32_t page = static_cast<uint32_t>(position / PageSize);
    const size_t offset = static_cast<size_t>(position % PageSize);
    // Each piece stops at the page end, so a range crossing a page boundary takes two streams.
    const size_t count = std::min(length, PageSize - offset);
    Xor(bytes, PageStream(page) + offset, count);
    position += count;
    bytes += count;
    length -= count;
  }
}

// The page streams of several pages at once, for a pass over many pages:
// RC4 of independent keys interleaved step by step, so that the processor
// overlaps their dependency chains. The same bytes as DeriveStream.
void PageCipher::DeriveStreams(uint32_t firstPage, size_t count, uint8_t* streams) {
  constexpr size_t Lanes = PassPages;
  uint8_t state[Lanes][256];
  uint8_t keys[Lanes][PageKeyLength];
  for (size_t lane = 0; lane < Lanes; ++lane) {
    // Lanes past `count` repeat the last page; their streams are dropped.
    const uint32_t page = firstPage + static_cast<uint32_t>(std::min(lane, count - 1));
    const uint32_t word = BaseWord(page);
    const uint32_t tail = word ^ page;
    for (int i = 0; i < 4; ++i) {
      keys[lane][i] = static_cast<uint8_t>(word >> (8 * i));
      keys[lane][PageKeyTailOffset + i] = static_cast<uint8_t>(tail >> (8 * i));
    }
    std::memcpy(keys[lane] + PageKeyCheckOffset, checkString_.data(), CheckStringLength);
    for (int i = 0; i < 256; ++i) state[lane][i] = static_cast<uint8_t>(i);
  }
  // The key schedule.
  uint8_t j[Lanes] = {};
  // The RC4 key schedule, run for every lane at each step, with the page key repeated over the 256
  // bytes.
  for (size_t i = 0; i < 256; ++i) {
    for (size_t lane = 0; lane < Lanes; ++lane) {
      const uint8_t si = state[lane][i];
      j[lane] = static_cast<uint8_t>(j[lane] + si + keys[lane][i % PageKeyLength]);
      state[lane][i] = state[lane][j[lane]];
      state[lane][j[lane]] = si;
    }
  }
  // The streams, the first DiscardedStreamBytes bytes dropped.
  uint8_t i = 0;
  uint8_t jj[Lanes] = {};
  auto step = [&](size_t lane) {
    const uint8_t si = state[lane][i];
    jj[lane] = static_cast<uint8_t>(jj[lane] + si);
    const uint8_t sj = state[lane][jj[lane]];
    state[lane][i] = sj;
    state[lane][jj[lane]] = si;
    return state[lane][static_cast<uint8_t>(si + sj)];
  };
  for (size_t k = 0; k < DiscardedStreamBytes; ++k) {
    i = static_cast<uint8_t>(i + 1);
    for (size_t lane = 0; lane < Lanes; ++lane) step(lane);
  }
  for (size_t k = 0; k < PageSize; ++k) {
    i = static_cast<uint8_t>(i + 1);
    // Lane n's stream lands at n * PageSize, so consecutive pages lie back to back in the buffer.
    for (size_t lane = 0; lane < Lanes; ++lane) streams[lane * PageSize + k] = step(lane);
  }
}

void PageCipher::TransformPass(uint64_t position, uint8_t* bytes, size_t length) {
  if (key_.empty() || !SkipPlainPrefix(&position, &bytes, &length)) return;
  // The buffer for PassPages page streams is allocated once and reused.
  if (!passStreams_) passStreams_ = std::make_unique<uint8_t[]>(PassPages * PageSize);
  while (length > 0) {
    const uint32_t page = static_cast<uint32_t>(position / PageSize);
    const size_t offset = static_cast<size_t>(position % PageSize);
    // Pages spanned by the rest, capped at PassPages: an offset of 1 and a length of two full
    // pages span three.
    const size_t pages = std::min<size_t>((offset + length + PageSize - 1) / PageSize, PassPages);
    DeriveStreams(page, pages, passStreams_.get());
    const size_t count = std::min(length, pages * PageSize - offset);
    // Because the streams lie back to back, one Xor from offset covers the page boundaries inside
    // the pass.
    Xor(bytes, passStreams_.get() + offset, count);
    position += count;
    bytes += count;
    length -= count;
  }
}

}  // namespace database
