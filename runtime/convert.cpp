// Conversions of any value to text and to an integer; they never fail.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Stored width of a numeric kind's element.
size_t NumericWidth(uint32_t tag) {
  // Width 0 marks every non-numeric kind, which makes ValueToText give null for arrays of that
  // kind.
  switch (tag) {
    case TagByte: return 1;
    case TagShort: return 2;
    case TagInt:
    case TagFloat: return 4;
    case TagLong:
    case TagDouble: return 8;
    default: return 0;
  }
}

std::string FloatText(float value) {
  double v = value;
  char buffer[64];
  if (v != 0 && std::isfinite(v)) {
    // Rounded to 6 significant digits first, half away from zero.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    double scale = std::pow(10.0, 5 - exponent);
    double rounded = std::floor(std::fabs(v) * scale + 0.5) / scale;
    v = std::copysign(rounded, v);
  }
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  // Shifts the count to an epoch starting on 1 March, so the leap day ends each year; eras are
  // 400-year blocks of 146097 days, and the z - 146096 form floors negative days. Example: z=0
  // gives era 4, doe 135080, yoe 369, doy 306, mp 10, and so day 1, month 1, year 1970.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March, 0 to 11, so January and February (mp 10 and 11) belong to the
  // following year.
  int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(y + (*month <= 2 ? 1 : 0));
}

std::string DateTimeText(double value) {
  // NaN becomes 0 and the value is clamped to fixed bounds, so the int64 cast and the year stay in
  // range.
  if (std::isnan(value)) value = 0;
  if (value < -657434) value = -657434;
  if (value > 2958465) value = 2958465;
  // As in OLE dates, the integer part is the day and the fraction's magnitude
  // the time of day, also before 1899-12-30.
  double whole = std::trunc(value);
  int64_t days = static_cast<int64_t>(whole);
  // The time of day uses the fraction's magnitude: -1.25 gives day -1 and 21600 seconds, which is
  // 6时. Rounding can reach 86400, which carries into the next day.
  int64_t seconds = std::llround(std::fabs(value - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  int year, month, day;
  // Moves the serial day onto the 1970 epoch that CivilFromDays counts from: serial 25569 becomes
  // day 0, which is 1970年1月1日.
  CivilFromDays(days - 25569, &year, &month, &day);
  int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
      second = static_cast<int>(seconds % 60);
  char buffer[96];
  int n = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", year, month, day);
  // The time is printed only down to its finest non-zero unit, so 25569.5 ends in 12时, and an
  // exact midnight prints the date alone.
  if (second != 0) {
    std::snprintf(buffer + n, sizeof buffer - n, "%d时%d分%d秒", hour, minute, second);
  } else if (minute != 0) {
    std::snprintf(buffer + n, sizeof buffer - n, "%d时%d分", hour, minute);
  } else if (hour != 0) {
    std::snprintf(buffer + n, sizeof buffer - n, "%d时", hour);
  }
  return buffer;
}

// Bytes up to, not including, the first zero byte.
char* BytesUpToZero(const uint8_t* bytes, size_t length) {
  // A null block gives null, and memchr is bounded by length, so a block with no zero byte is
  // copied whole.
  if (!bytes) return nullptr;
  const void* zero = std::memchr(bytes, 0, length);
  size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : length;
  return NewText(reinterpret_cast<const char*>(bytes), n);
}

// Numbers, truth values, dates and texts: the kinds with a text form of their own.
bool BasicText(const ValueRecord& value, std::string* text) {
  char buffer[64];
  switch (value.tag) {
    // A byte shows its low 8 bits unsigned, and a short is sign-extended from its low 16 bits.
    case TagByte: std::snprintf(buffer, sizeof buffer, "%u", value.low & 0xFF); break;
    case TagShort: std::snprintf(buffer, sizeof buffer, "%d", static_cast<int16_t>(value.low)); break;
    case TagInt: std::snprintf(buffer, sizeof buffer, "%d", value.Int()); break;
    case TagLong: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.Long())); break;
    case TagFloat: *text = FloatText(value.Float()); return true;
    case TagDouble: std::snprintf(buffer, sizeof buffer, "%.13g", value.Double()); break;
    case TagBool: *text = value.low != 0 ? "真" : "假"; return true;
    case TagDateTime: *text = DateTimeText(value.Double()); return true;
    case TagText: *text = TextOrEmpty(value.TextPointer()); return true;
    default: return false;
  }
  *text = buffer;
  return true;
}

}  // namespace

std::string HalfWidthFold(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // ASCII bytes are copied as they are; any other byte is taken as the lead of a two-byte pair.
    if (*p < 0x80) {
      out.push_back(static_cast<char>(*p));
      continue;
    }
    unsigned char lead = p[0], trail = p[1];
    // A lead byte at the very end, with no trail byte, is dropped.
    if (trail == 0) break;
    // The A3 row maps onto ASCII by subtracting 0x80 from the trail byte: A3 B1 becomes 0x31, '1'.
    // Pairs not listed here are copied unchanged.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) out.push_back(static_cast<char>(trail - 0x80));
    else if (lead == 0xA1 && trail == 0xA1) out.push_back(' ');
    else if (lead == 0xA1 && trail == 0xAB) out.push_back('~');
    else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) out.push_back('*');
    else out.append(reinterpret_cast<const char*>(p), 2);
    // Skips the trail byte that was consumed with the lead.
    ++p;
  }
  return out;
}

char* ValueToTextBasic(const ValueRecord& value) {
  std::string text;
  // Unlike ValueToText, byte sets and arrays give null here.
  return BasicText(value, &text) ? NewText(text) : nullptr;
}

char* ValueToText(const ValueRecord& value) {
  std::string text;
  if (BasicText(value, &text)) return NewText(text);
  // Byte sets and numeric arrays are read as raw bytes up to their first zero byte.
  if (value.tag == TagBytes) return BytesUpToZero(ByteSetData(value.Pointer()), ByteSetLength(value.Pointer()));
  if (IsArrayTag(value.tag)) {
    // Clearing the array flag gives the element kind, whose width turns the element count into a
    // byte length.
    size_t width = NumericWidth(value.tag & ~TagArrayFlag);
    void* array = value.Pointer();
    if (width == 0 || !array) return nullptr;
    return BytesUpToZero(static_cast<const uint8_t*>(ArrayElements(array)), ArrayElementCount(array) * width);
  }
  return nullptr;
}

int32_t ValueToInteger(const ValueRecord& value) {
  switch (value.tag) {
    case TagBool:
    case TagInt:
    case TagSubPointer:
    // A long keeps only its low 32 bits; bool and sub-pointer values pass their bits through.
    case TagLong: return static_cast<int32_t>(value.low);
    case TagByte: return static_cast<int32_t>(value.low & 0xFF);
    case TagShort: return static_cast<int16_t>(value.low);
    case TagFloat:
    case TagDouble: {
      double d = value.tag == TagFloat ? value.Float() : value.Double();
      // Out of range (and NaN) gives the integer indefinite value, as the processor does.
      if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
      return static_cast<int32_t>(d);
    }
    case TagText: {
      std::string folded = HalfWidthFold(value.TextPointer());
      const char* p = folded.c_str();
      while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
      bool negative = *p == '-';
      if (*p == '-' || *p == '+') ++p;
      uint32_t result = 0;
      for (; *p >= '0' && *p <= '9'; ++p) result = result * 10 + static_cast<uint32_t>(*p - '0');
      return static_cast<int32_t>(negative ? 0u - result : result);
    }
    default: return 0;
  }
}

double NumericValue(const ValueRecord& value) {
  switch (value.tag) {
    // Non-numeric kinds, including bool and text, count as 0.
    case TagByte: return value.low & 0xFF;
    case TagShort: return static_cast<int16_t>(value.low);
    case TagInt: return value.Int();
    case TagLong: return static_cast<double>(value.Long());
    case TagFloat: return value.Float();
    case TagDouble: return value.Double();
    default: return 0;
  }
}

}  // namespace runtime
