// Value kinds, type tags and the value record in which every command argument and result travels.
#pragma once

#include <cstdint>
#include <cstring>

namespace runtime {

// Type tags of the basic kinds. The array flag added to a tag marks an array.
enum : uint32_t {
  TagNone = 0,
  TagByte = 0x80000101,
  TagShort = 0x80000201,
  TagInt = 0x80000301,
  TagLong = 0x80000401,
  TagFloat = 0x80000501,
  TagDouble = 0x80000601,
  TagBool = 0x80000002,
  TagDateTime = 0x80000003,
  TagText = 0x80000004,
  TagBytes = 0x80000005,
  TagSubPointer = 0x80000006,
  TagArrayFlag = 0x20000000,
};

inline bool IsBasicTag(uint32_t tag) { return tag >= 0x80000000u && tag <= 0xBFFFFFFFu; }
inline bool IsDataTypeNumber(uint32_t tag) { return tag >= 1 && tag <= 0x3FFFFFFFu; }
inline bool IsNumericTag(uint32_t tag) { return IsBasicTag(tag) && (tag & 0xFF) == 0x01; }
inline bool IsArrayTag(uint32_t tag) { return (tag & TagArrayFlag) != 0 && IsBasicTag(tag & ~TagArrayFlag); }

// Data type numbers of the library-defined types: ((library + 1) << 16) | (type + 1).
inline constexpr uint32_t DataTypeNumber(uint32_t library, uint32_t type) { return ((library + 1) << 16) | (type + 1); }
// A window's own data type number; the unit types' numbers live with the window runtime.
inline constexpr uint32_t TypeWindow = DataTypeNumber(0, 0);

// Texts are GBK byte strings; the empty text is a null pointer.
using Text = char*;

// A value record: 8 value bytes (low word, high word) and the 32-bit type tag.
// A text, byte set, array or sub-program pointer travels as its 64-bit pointer
// in both value words. A left-out argument is all zero.
struct ValueRecord {
  uint32_t low = 0;
  uint32_t high = 0;
  uint32_t tag = TagNone;

  bool Given() const { return tag != TagNone; }

  int32_t Int() const { return static_cast<int32_t>(low); }
  int64_t Long() const { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }
  double Double() const { uint64_t b = Bits(); double d; std::memcpy(&d, &b, 8); return d; }
  float Float() const { float f; std::memcpy(&f, &low, 4); return f; }
  void* Pointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(Bits())); }
  char* TextPointer() const { return static_cast<char*>(Pointer()); }
  uint64_t Bits() const { return (static_cast<uint64_t>(high) << 32) | low; }

  void SetBits(uint64_t b) { low = static_cast<uint32_t>(b); high = static_cast<uint32_t>(b >> 32); }

  static ValueRecord Of(uint32_t tag, uint64_t bits) { ValueRecord v; v.SetBits(bits); v.tag = tag; return v; }
  static ValueRecord Byte(uint8_t b) { return Of(TagByte, b); }
  static ValueRecord Short(int16_t s) { return Of(TagShort, static_cast<uint32_t>(static_cast<int32_t>(s))); }
  static ValueRecord Integer(int32_t i) { return Of(TagInt, static_cast<uint32_t>(i)); }
  static ValueRecord LongInteger(int64_t i) { return Of(TagLong, static_cast<uint64_t>(i)); }
  static ValueRecord Bool(bool b) { return Of(TagBool, b ? 1u : 0u); }
  static ValueRecord FloatValue(float f) { uint32_t b; std::memcpy(&b, &f, 4); return Of(TagFloat, b); }
  static ValueRecord DoubleValue(double d) { uint64_t b; std::memcpy(&b, &d, 8); return Of(TagDouble, b); }
  static ValueRecord DateTime(double d) { uint64_t b; std::memcpy(&b, &d, 8); return Of(TagDateTime, b); }
  static ValueRecord Pointer(uint32_t tag, const void* p) { return Of(tag, reinterpret_cast<uintptr_t>(p)); }
  static ValueRecord TextValue(const char* t) { return Pointer(TagText, t); }
  static ValueRecord BytesValue(const void* block) { return Pointer(TagBytes, block); }
  // A unit reference: window identifier, unit identifier and the unit's data type number.
  static ValueRecord Unit(uint32_t window, uint32_t unit, uint32_t type) { ValueRecord v; v.low = window; v.high = unit; v.tag = type; return v; }
};

// A command: the result record (cleared by the caller), the argument count and
// the argument records in call order.
using Command = void (*)(ValueRecord* result, int count, ValueRecord* args);
// A command of an extension library also receives the library's position.
using LibraryCommand = void (*)(ValueRecord* result, int count, ValueRecord* args, int library);

// Byte-set block: dimension count (always 1), length, then the bytes.
// Array block: dimension count n, n dimension sizes, then the elements.
struct ArrayHeader {
  uint32_t dimensions;
  uint32_t sizes[1];  // `dimensions` entries in the block
};

}  // namespace runtime
