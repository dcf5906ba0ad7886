// Key order and key normalisation of index files.
#include "database/index/index_key.h"

#include <cmath>
#include <cstring>

#include "database/field.h"
#include "database/index/index_collation.h"
#include "platform/gbk.h"

namespace database {

// Negative types are text parts whose width is the negated type. INT32_MIN has no positive int32
// counterpart, so it gets width 0 instead of being negated. Types above FieldSubPointer also get
// 0. Any other type takes its width from a FieldDefinition whose type alone is set.
int32_t KeyPartWidth(int32_t keyType) {
  if (keyType < 0) return keyType == INT32_MIN ? 0 : -keyType;
  if (keyType > FieldSubPointer) return 0;
  FieldDefinition field;
  field.type = keyType;
  return field.StorageWidth();
}

// Key parts sit at any byte offset inside a key, so values are copied out with memcpy and never
// read through a cast pointer.
template <typename T>
static T Load(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename T>
static int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN sorts after every number; -0 equals 0.
static int OrderReal(double a, double b) {
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  return Order(a, b);
}

// A date-time on a linear time axis: before 1899-12-30 the integer part is the
// day and the fraction still counts forward within it.
static double LinearTime(double value) {
  // Non-negative values pass unchanged, and so does NaN, since !(NaN < 0) holds. Example: -1.25
  // gives day -1, then -1 + (-1 - -1.25) = -0.75. That lies after -1.0 (1899-12-29 midnight) and
  // before 0.
  if (!(value < 0)) return value;
  const double day = std::trunc(value);
  return day + (day - value);
}

// Both texts are walked in step, one character unit at a time. A trailing NUL is an ordinary
// one-byte unit worth 0, so "ab\0\0" sorts before "abc\0" at index 2. A lead byte in the last
// position, or one followed by NUL, stands alone as a one-byte unit.
static int CompareText(const uint8_t* a, const uint8_t* b, int32_t width) {
  int32_t i = 0;
  while (i < width) {
    unsigned unitA = a[i];
    unsigned unitB = b[i];
    const bool doubleA = platform::IsGbkLeadByte(a[i]) && i + 1 < width && a[i + 1] != 0;
    const bool doubleB = platform::IsGbkLeadByte(b[i]) && i + 1 < width && b[i + 1] != 0;
    if (doubleA) unitA = unitA << 8 | a[i + 1];
    if (doubleB) unitB = unitB << 8 | b[i + 1];
    if (unitA != unitB) return unitA < unitB ? -1 : 1;
    i += doubleA ? 2 : 1;  // equal units have equal lengths
  }
  return 0;
}

// A boolean compares only as zero or non-zero, so bytes 1 and 2 are equal. Type 0 and unknown
// positive types compare equal. Negative types compare as text of the width given by KeyPartWidth.
static int ComparePart(int32_t type, const uint8_t* a, const uint8_t* b) {
  switch (type) {
    case FieldByte: return Order(a[0], b[0]);
    case FieldShort: return Order(Load<int16_t>(a), Load<int16_t>(b));
    case FieldInt: return Order(Load<int32_t>(a), Load<int32_t>(b));
    case FieldLong: return Order(Load<int64_t>(a), Load<int64_t>(b));
    case FieldFloat: return OrderReal(Load<float>(a), Load<float>(b));
    case FieldDouble: return OrderReal(Load<double>(a), Load<double>(b));
    case FieldBool: return Order(a[0] != 0, b[0] != 0);
    case FieldDateTime: return OrderReal(LinearTime(Load<double>(a)), LinearTime(Load<double>(b)));
    case FieldSubPointer: return Order(Load<uint32_t>(a), Load<uint32_t>(b));
    default: return type < 0 ? CompareText(a, b, KeyPartWidth(type)) : 0;
  }
}

// Parts are compared in header order, and each offset advances by the part's width. The first part
// that differs decides the result, so later parts matter only between keys equal in every earlier
// part. layout.length is not read here.
int CompareKeys(const KeyLayout& layout, const uint8_t* a, const uint8_t* b) {
  int32_t offset = 0;
  for (int32_t type : layout.types) {
    const int order = ComparePart(type, a + offset, b + offset);
    if (order != 0) return order;
    offset += KeyPartWidth(type);
  }
  return 0;
}

bool KeyNeedsNormalising(const KeyLayout& layout) {
  return layout.textOrder != 0 || (layout.textKeyFlags & (IgnoreLetterCase | IgnoreBlanks)) != 0;
}

// Text wider than the 256-byte buffer is copied unchanged. Each step writes at most as many bytes
// as it consumes, so n never exceeds end or width, and the zero fill below is never negative.
static void NormaliseText(const KeyLayout& layout, const uint8_t* in, int32_t width, uint8_t* out) {
  uint8_t buffer[256];  // a text part is at most the key length (80 bytes)
  if (width > static_cast<int32_t>(sizeof buffer)) {
    if (out != in) std::memmove(out, in, width);
    return;
  }
  int32_t end = 0;
  while (end < width && in[end] != 0) ++end;
  int32_t n = 0;
  for (int32_t i = 0; i < end;) {
    // The pair test uses end, not width, so a lead byte just before the first NUL is kept as a
    // single byte.
    const bool isDouble = platform::IsGbkLeadByte(in[i]) && i + 1 < end;
    if (!isDouble) {
      uint8_t c = in[i++];
      if (c == ' ' && (layout.textKeyFlags & IgnoreBlanks)) continue;
      if (c >= 'a' && c <= 'z' && (layout.textKeyFlags & IgnoreLetterCase)) c = static_cast<uint8_t>(c - 'a' + 'A');
      buffer[n++] = c;
      continue;
    }
    uint8_t lead = in[i];
    uint8_t trail = in[i + 1];
    i += 2;
    // The two-byte blank A1A1 is dropped like the one-byte space when IgnoreBlanks is set. It is
    // dropped before any collation.
    if (lead == 0xA1 && trail == 0xA1 && (layout.textKeyFlags & IgnoreBlanks)) continue;
    if (layout.textOrder == 1 || layout.textOrder == 2) {
      uint8_t collatedLead, collatedTrail;
      // When CollateCharacter reports no mapping, the original lead and trail bytes are kept.
      if (CollateCharacter(layout.textOrder, lead, trail, &collatedLead, &collatedTrail)) {
        lead = collatedLead;
        trail = collatedTrail;
      }
    }
    buffer[n++] = lead;
    buffer[n++] = trail;
  }
  // The whole result is built in buffer before out is touched, so in and out may be the same
  // memory.
  std::memcpy(out, buffer, n);
  std::memset(out + n, 0, width - n);
}

// Text parts are rewritten only when the layout asks for normalising. Other parts use memmove,
// which allows overlap, and are skipped entirely when normalising in place.
void NormaliseKey(const KeyLayout& layout, const uint8_t* key, uint8_t* out) {
  int32_t offset = 0;
  for (int32_t type : layout.types) {
    const int32_t width = KeyPartWidth(type);
    if (type < 0 && KeyNeedsNormalising(layout)) {
      NormaliseText(layout, key + offset, width, out + offset);
    } else if (out != key) {
      std::memmove(out + offset, key + offset, width);
    }
    offset += width;
  }
}

}  // namespace database
