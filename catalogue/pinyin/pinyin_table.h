// The toneless pinyin readings of every two-byte GBK code (generated into pinyin_table.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavric::pinyin {

constexpr int GbkLeadFirst = 0x81, GbkLeadLast = 0xFE;
constexpr int GbkTrailFirst = 0x40, GbkTrailLast = 0xFE;  // 0x7F holds no character
constexpr int GbkTrailCount = GbkTrailLast - GbkTrailFirst + 1;
constexpr int GbkCodeCount = (GbkLeadLast - GbkLeadFirst + 1) * GbkTrailCount;
constexpr int SyllableSize = 8;  // the longest syllable (zhuang) and its terminating zero fit

extern const int SyllableCount;
// Every syllable, in alphabetical order, ü written v.
extern const char Syllables[][SyllableSize];
// The readings of the code at index i are Readings[ReadingStart[i]] up to Readings[ReadingStart[i + 1]].
extern const std::uint16_t ReadingStart[GbkCodeCount + 1];
extern const std::uint16_t Readings[];

// The index of a two-byte code in the tables, or -1 when the bytes are no GBK code.
constexpr int GbkIndex(unsigned lead, unsigned trail) {
  if (lead < GbkLeadFirst || lead > GbkLeadLast || trail < GbkTrailFirst || trail > GbkTrailLast || trail == 0x7F)
    return -1;
  return static_cast<int>((lead - GbkLeadFirst) * GbkTrailCount + (trail - GbkTrailFirst));
}

// The syllable numbers of a two-byte GBK code, most common reading first; empty for a code with no reading.
inline std::span<const std::uint16_t> ReadingsOf(unsigned lead, unsigned trail) {
  int index = GbkIndex(lead, trail);
  if (index < 0) return {};
  return {Readings + ReadingStart[index], Readings + ReadingStart[index + 1]};
}

inline std::string_view SyllableText(int syllable) { return Syllables[syllable]; }

}  // namespace tavric::pinyin
