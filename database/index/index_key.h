// Index keys: the widths of their parts, their order and their normalisation.
#pragma once

#include <cstdint>
#include <vector>

namespace database {

// Text key flags of an index file.
inline constexpr int32_t IgnoreLetterCase = 1;
inline constexpr int32_t IgnoreBlanks = 2;

// Width of a key part of the given key type: the field type's width for 1 to
// 9, the width w for a text part (type -w), 0 for anything else.
int32_t KeyPartWidth(int32_t keyType);

struct KeyLayout {
  std::vector<int32_t> types;  // key types in header order
  int32_t length = 0;  // sum of the part widths
  int32_t textOrder = 0;
  int32_t textKeyFlags = 0;
};

// Compares two keys part by part: negative, zero or positive.
//  - byte, sub-program pointer: unsigned; short, integer, long: signed;
//  - float, double: numeric, -0 equal to 0, every NaN equal to every other
//    NaN and after all numbers (the tree needs a total order);
//  - logic: false before true, any non-zero byte true;
//  - date-time: time order; before 1899-12-30 the fraction counts forward
//    from the start of the day (-1.25 is 1899-12-29 06:00, after -1.0);
//  - text: the bytes as GBK characters, each one unit; a lead byte followed
//    by a non-NUL byte within the part is a two-byte unit worth
//    lead * 256 + trail, every other byte a one-byte unit worth its value.
int CompareKeys(const KeyLayout& layout, const uint8_t* a, const uint8_t* b);

// True when text parts are normalised (a text order or a text key flag).
bool KeyNeedsNormalising(const KeyLayout& layout);

// Writes the normalised form of `key` to `out` (both layout.length bytes; they
// may be the same buffer). Text parts, read up to their first NUL: blanks
// (20, A1A1) skipped with IgnoreBlanks, a-z made A-Z with IgnoreLetterCase,
// Chinese characters collated in text orders 1 and 2, the rest zero-filled.
// Other parts are copied.
void NormaliseKey(const KeyLayout& layout, const uint8_t* key, uint8_t* out);

}  // namespace database
