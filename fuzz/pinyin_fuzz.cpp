// Pinyin matching of arbitrary bytes: a description and a query split at the first zero byte. The one-off
// match and an index holding the description must agree, and a description always finds itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/pinyin/pinyin_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavric::pinyin;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t zero = input.find('\0');
  std::string_view description = input.substr(0, zero);
  std::string_view query = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
  MatchKind kind = Match(description, query);
  SearchIndex index;
  index.Add(7, description, false);
  bool found = !index.Search(query).empty();
  if (found != (kind != MatchKind::None)) std::abort();
  if (Match(description, description) == MatchKind::None) std::abort();
  return 0;
}
