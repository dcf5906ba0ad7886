// Check strings and key streams against values computed by an independent
// implementation of the cipher (MD5 and a plain RC4 written in another language).
#include "database/page_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace database {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<uint8_t> StreamAt(PageCipher& cipher, uint64_t position, size_t length) {
  std::vector<uint8_t> bytes(length, 0);
  cipher.Transform(position, bytes.data(), bytes.size());
  return bytes;
}

struct Vector {
  const char* password;
  const char* checkString;
  uint64_t position;
  const char* stream;
};

TEST(PageCipherTest, MatchesReferenceStreams) {
  const Vector vectors[] = {
      {"Pel1Vo2Ka3Mirn4Tu", "8c88b14df9e95b7c0edd6e2ee665de0e", 0, "00000000745a0a13482a9299"},
      {"Pel1Vo2Ka3Mirn4Tu", "8c88b14df9e95b7c0edd6e2ee665de0e", 4090, "dd9c8eb51ff23d0b0fb12e1a"},
      {"Pel1Vo2Ka3Mirn4Tu", "8c88b14df9e95b7c0edd6e2ee665de0e", 100 * 4096 + 3000, "416cc1b9630ef6a1"},
      {"abc", "727fe1287d3f96d6b04fd23c98500190", 0, "00000000b9a31f17a4fd90a9"},
      {"abc", "727fe1287d3f96d6b04fd23c98500190", 4090, "e8d2b4aa7c474c44d7a40b4c"},
      {"abc", "727fe1287d3f96d6b04fd23c98500190", 100 * 4096 + 3000, "a83552187cb70440"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(std::string(v.password) + " at " + std::to_string(v.position));
    EXPECT_EQ(CheckString(v.password), v.checkString);
    PageCipher cipher(v.password);
    const std::vector<uint8_t> expected = FromHex(v.stream);
    EXPECT_EQ(StreamAt(cipher, v.position, expected.size()), expected);
    std::vector<uint8_t> pass(expected.size(), 0);
    PageCipher(v.password).TransformPass(v.position, pass.data(), pass.size());
    EXPECT_EQ(pass, expected);
  }
}

// A pass derives several pages' streams together: ranges that start and end
// anywhere, over fewer or more pages than it derives at once, give the bytes
// of the page-by-page transform.
TEST(PageCipherTest, PassGivesThePageByPageBytes) {
  PageCipher cipher("口令");
  const std::vector<uint8_t> whole = StreamAt(cipher, 0, 23 * 4096 + 100);
  const struct {
    uint64_t position;
    size_t length;
  } ranges[] = {{0, whole.size()}, {1, 5}, {4095, 2}, {3 * 4096 - 1, 4 * 4096 + 2}, {5000, 17 * 4096 + 11}, {8192, 4096}};
  for (const auto& range : ranges) {
    SCOPED_TRACE(std::to_string(range.position) + " + " + std::to_string(range.length));
    std::vector<uint8_t> pass(range.length, 0);
    PageCipher("口令").TransformPass(range.position, pass.data(), pass.size());
    EXPECT_EQ(pass, std::vector<uint8_t>(whole.begin() + static_cast<ptrdiff_t>(range.position),
                                         whole.begin() + static_cast<ptrdiff_t>(range.position + range.length)));
  }
}

TEST(PageCipherTest, RangesTransformIndependentlyAndInAnyOrder) {
  // One cipher that has walked far into the file and evicted pages must give
  // the same bytes as a fresh one transforming a small range by itself.
  PageCipher walked("secret");
  std::vector<uint8_t> whole(PageCipher::CachedPages * 4096 + 9000, 0);
  walked.Transform(0, whole.data(), whole.size());
  for (uint64_t position : {uint64_t{3}, uint64_t{4095}, uint64_t{8191}, uint64_t{whole.size() - 7}, uint64_t{17}}) {
    PageCipher fresh("secret");
    const std::vector<uint8_t> part = StreamAt(fresh, position, 7);
    EXPECT_EQ(part, std::vector<uint8_t>(whole.begin() + position, whole.begin() + position + 7)) << position;
    EXPECT_EQ(StreamAt(walked, position, 7), part) << position;
  }
  // Transforming twice restores the bytes.
  std::vector<uint8_t> text(5000, 'x');
  walked.Transform(10, text.data(), text.size());
  EXPECT_NE(text, std::vector<uint8_t>(5000, 'x'));
  walked.Transform(10, text.data(), text.size());
  EXPECT_EQ(text, std::vector<uint8_t>(5000, 'x'));
}

TEST(PageCipherTest, EmptyPasswordLeavesBytes) {
  PageCipher none("");
  EXPECT_EQ(StreamAt(none, 0, 100), std::vector<uint8_t>(100, 0));
}

}  // namespace
}  // namespace database
