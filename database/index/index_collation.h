// Collation tables of the Chinese-character text orders of index keys.
//
// Text order 1 (pinyin order): every GB2312 character (lead bytes B0-F7, trail
// bytes A1-FE) is replaced by a stand-in two-byte code of the same block so
// that stand-ins compare in the pinyin order of the characters (levels 1 and 2
// merged by their reading; level-1 characters alone are already in pinyin
// order by code). Text order 2 (reverse pinyin order): the same stand-in code
// passes through a fixed byte remapping that reverses the block, lead L to
// 0x1A7 - L and trail T to 0x19F - T, so that the characters compare in
// descending pinyin order. Other characters keep their bytes in both orders.
#pragma once

#include <cstdint>

namespace database {

inline constexpr int CollationFirstLead = 0xB0;
inline constexpr int CollationRows = 72;  // lead bytes B0 to F7
inline constexpr int CollationFirstTrail = 0xA1;
inline constexpr int CollationColumns = 94;  // trail bytes A1 to FE
inline constexpr int CollationSecondSize = 1080;
// A stand-in code is stored as its bytes (lead, trail) read as a
// little-endian number plus this bias, modulo 2^16.
inline constexpr uint16_t CollationBias = 20304;

// Codes by (lead - B0) * 94 + (trail - A1): 0 leaves the character unchanged;
// a code with the high bit set stands for entry (code & 0x7FFF) of the second
// table; any other code c gives the bytes of c - 20304 (little-endian).
extern const uint16_t CollationTable[CollationRows * CollationColumns];
extern const uint16_t CollationSecondTable[CollationSecondSize];

// Looks up the two-byte character (lead, trail) for text order 1 or 2. Returns
// false when it keeps its bytes; otherwise gives the replacement bytes.
bool CollateCharacter(int textOrder, uint8_t lead, uint8_t trail, uint8_t* outLead, uint8_t* outTrail);

}  // namespace database
