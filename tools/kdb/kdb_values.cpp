// Field values on kdb's command line and in its JSON output.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>

#include "kdb.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

// Pairs a database field-type code with the name kdb accepts and prints for it. ParseFieldType and
// FieldTypeName both scan TypeNames from the front, so if a code or name were listed twice, only
// its first entry would ever be used.
struct TypeName {
  int32_t type;
  const char* name;
};
constexpr TypeName TypeNames[] = {
    {database::FieldByte, "byte"},       {database::FieldShort, "short"},    {database::FieldInt, "int"},
    {database::FieldLong, "long"},       {database::FieldFloat, "float"},    {database::FieldDouble, "double"},
    {database::FieldBool, "bool"},       {database::FieldDateTime, "datetime"}, {database::FieldSubPointer, "subptr"},
    {database::FieldText, "text"},       {database::FieldBytes, "bytes"},    {database::FieldMemo, "memo"},
};

// Succeeds only when from_chars consumes the whole text, so "12x", " 12" and the empty string all
// fail. A leading '+' also fails, because from_chars does not accept one.
template <typename T>
bool ParseNumber(const std::string& text, T* value) {
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && next == end && !text.empty();
}

// Replaces the buffer's contents with the value's bytes in the host's memory order, so the
// buffer's size always equals sizeof(T).
template <typename T>
void Put(std::vector<uint8_t>* bytes, T value) {
  bytes->resize(sizeof value);
  std::memcpy(bytes->data(), &value, sizeof value);
}

// A whole number within [low, high].
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  // The bounds are checked after parsing into int64_t, so "300" parses for a byte field and then
  // fails the 0..255 test. Text beyond the int64_t range already fails inside from_chars.
  return ParseNumber(text, value) && *value >= low && *value <= high;
}

// Returns -1 for any character that is not a hex digit, so the caller can reject the whole value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename T>
std::string ShortestNumber(T value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

}  // namespace

// A number in 1..12 is taken as the code itself. Any other text, including "13", is compared with
// the names, and 0 means no match.
int32_t ParseFieldType(const std::string& text) {
  int64_t number = 0;
  if (ParseInteger(text, 1, 12, &number)) return static_cast<int32_t>(number);
  for (const TypeName& entry : TypeNames) {
    if (text == entry.name) return entry.type;
  }
  return 0;
}

const char* FieldTypeName(int32_t type) {
  for (const TypeName& entry : TypeNames) {
    if (entry.type == type) return entry.name;
  }
  // Codes missing from TypeNames print as "?".
  return "?";
}

// On success, *bytes holds the field's stored form and the result is database::Ok. Text that does
// not fit the type gives ErrValueKind. For example, "-32768" for a short gives two bytes, while
// "32768" fails.
int ParseFieldValue(const database::FieldDefinition& field, const std::string& text, std::vector<uint8_t>* bytes) {
  int64_t integer = 0;
  double real = 0;
  switch (field.type) {
    case database::FieldByte:
      if (!ParseInteger(text, 0, 255, &integer)) break;
      Put(bytes, static_cast<uint8_t>(integer));
      return database::Ok;
    case database::FieldShort:
      if (!ParseInteger(text, INT16_MIN, INT16_MAX, &integer)) break;
      Put(bytes, static_cast<int16_t>(integer));
      return database::Ok;
    case database::FieldInt:
      if (!ParseInteger(text, INT32_MIN, INT32_MAX, &integer)) break;
      Put(bytes, static_cast<int32_t>(integer));
      return database::Ok;
    case database::FieldSubPointer:
      // A SubPointer is unsigned 32-bit; int64_t holds UINT32_MAX without overflow, so the same
      // range check works.
      if (!ParseInteger(text, 0, UINT32_MAX, &integer)) break;
      Put(bytes, static_cast<uint32_t>(integer));
      return database::Ok;
    case database::FieldLong:
      // A long has no bounds of its own: the only range check is from_chars overflowing int64_t.
      if (!ParseNumber(text, &integer)) break;
      Put(bytes, integer);
      return database::Ok;
    case database::FieldFloat:
      // The text is parsed as a double and then narrowed, so rounding to float happens once, at
      // the cast.
      if (!ParseNumber(text, &real)) break;
      Put(bytes, static_cast<float>(real));
      return database::Ok;
    case database::FieldDouble:
    case database::FieldDateTime:
      if (!ParseNumber(text, &real)) break;
      Put(bytes, real);
      return database::Ok;
    case database::FieldBool:
      // Only these exact spellings are accepted; "True" or "yes" give ErrValueKind.
      if (text == "true" || text == "1") {
        bytes->assign(1, 1);
      } else if (text == "false" || text == "0") {
        bytes->assign(1, 0);
      } else {
        break;
      }
      return database::Ok;
    case database::FieldText:
    case database::FieldMemo: {
      // The command-line UTF-8 is converted to GBK and stored with a terminating zero. Any text is
      // accepted, so this case never fails.
      const std::string gbk = platform::Utf8ToGbk(text);
      bytes->assign(gbk.begin(), gbk.end());
      bytes->push_back(0);
      return database::Ok;
    }
    case database::FieldBytes: {
      // Hex text must come in digit pairs: "0aFF" gives the bytes 0x0a 0xff, while "0aF" fails
      // before *bytes is touched. Empty text gives an empty value.
      if (text.size() % 2 != 0) break;
      bytes->clear();
      for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        // Returning here leaves the bytes decoded so far in *bytes.
        if (high < 0 || low < 0) return database::ErrValueKind;
        bytes->push_back(static_cast<uint8_t>(high << 4 | low));
      }
      return database::Ok;
    }
    default:
      break;
  }
  return database::ErrValueKind;
}

std::string JsonString(const std::string& gbk) {
  const std::string utf8 = platform::GbkToUtf8(gbk);
  std::string json = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string FieldValueJson(const database::FieldDefinition& field, const std::vector<uint8_t>& value) {
  // Copies at most sizeof(T) bytes into a zeroed value. A value shorter than its type keeps zero
  // bytes where data is missing, and extra bytes are ignored.
  auto get = [&](auto zero) {
    decltype(zero) v = zero;
    std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
    return v;
  };
  switch (field.type) {
    case database::FieldByte: return std::to_string(get(uint8_t{}));
    case database::FieldShort: return std::to_string(get(int16_t{}));
    case database::FieldInt: return std::to_string(get(int32_t{}));
    case database::FieldSubPointer: return std::to_string(get(uint32_t{}));
    case database::FieldLong: return std::to_string(get(int64_t{}));
    case database::FieldFloat: return ShortestNumber(get(float{}));
    case database::FieldDouble:
    case database::FieldDateTime: return ShortestNumber(get(double{}));
    // Any nonzero first byte reads as true; an empty value reads as false.
    case database::FieldBool: return !value.empty() && value[0] ? "true" : "false";
    case database::FieldText:
    case database::FieldMemo: return JsonString(std::string(value.begin(), value.end()));
    // Prints lowercase hex in the same two-digits-per-byte form that ParseFieldValue reads back.
    case database::FieldBytes: {
      static constexpr char Hex[] = "0123456789abcdef";
      std::string hex = "\"";
      for (uint8_t b : value) {
        hex += Hex[b >> 4];
        hex += Hex[b & 15];
      }
      return hex + "\"";
    }
    default: return "null";
  }
}

}  // namespace kdb
