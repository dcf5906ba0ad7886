// GBK conversion through glibc iconv ("CP936": 0x80 is the euro sign, as on Windows).
#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// One iconv descriptor per direction and thread; iconv descriptors keep shift
// state and must not be shared between threads.
class Converter {
 public:
  // iconv_open returns (iconv_t)-1 on failure; that value is kept and tested by Ok and the
  // destructor.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // Copying is disabled, since two copies would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can. Returns false at an invalid or incomplete
  // sequence, leaving `in` and `inLeft` at its first byte.
  bool Convert(char** in, size_t* inLeft, std::string* out) {
    // Calling iconv with null input resets the shift state, so a conversion that stopped midway
    // earlier cannot affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (*inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      size_t rc = iconv(cd_, in, inLeft, &outPtr, &outLeft);
      // Output converted before an error is appended first, so it is kept. E2BIG only means the
      // 1024-byte buffer filled, and the loop goes on with a fresh one.
      out->append(buffer, outPtr - buffer);
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& FromGbk() {
  // Each thread opens its own descriptor on its first call.
  thread_local Converter converter("UTF-8", "CP936");
  return converter;
}

Converter& ToGbk() {
  thread_local Converter converter("CP936", "UTF-8");
  return converter;
}

// This sequence is appended in place of each byte that GbkToUtf8 cannot convert.
constexpr char ReplacementUtf8[] = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at `p`, or 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  unsigned char b = p[0];
  size_t n;
  uint32_t min;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) { n = 2; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { n = 3; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
  else return 0;
  // A sequence cut short by the end of the input is rejected.
  if (left < n) return 0;
  // The lead byte's payload bits follow from the length: for a lead byte of 0xE4, n is 3, the mask
  // is 0x0F and the payload is 0x04.
  uint32_t cp = b & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 decoding to 0, which is below 0x80. It also rejects
  // values past 0x10FFFF and the surrogate range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  // The reserve covers two-byte GBK characters, which become three UTF-8 bytes.
  out.reserve(gbk.size() + gbk.size() / 2);
  Converter& converter = FromGbk();
  char* in = const_cast<char*>(gbk.data());
  size_t left = gbk.size();
  while (left > 0) {
    // A successful Convert has consumed all input. On failure, one byte is replaced and skipped,
    // and conversion resumes after it.
    if (converter.Ok() && converter.Convert(&in, &left, &out)) break;
    if (!converter.Ok()) {
      // Without iconv only ASCII survives.
      unsigned char b = static_cast<unsigned char>(*in);
      if (b < 0x80) out.push_back(static_cast<char>(b));
      else out += ReplacementUtf8;
    } else {
      out += ReplacementUtf8;
    }
    ++in;
    --left;
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Converter& converter = ToGbk();
  char* in = const_cast<char*>(utf8.data());
  size_t left = utf8.size();
  while (left > 0) {
    if (converter.Ok() && converter.Convert(&in, &left, &out)) break;
    // Skip the whole character GBK cannot hold, or one byte of a broken sequence.
    size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), left);
    // Each unconvertible character becomes a single "?". Without iconv, only single-byte
    // characters are copied through.
    if (n == 1 && !converter.Ok()) out.push_back(*in);
    else out.push_back('?');
    // A broken sequence advances by one byte so the loop always makes progress.
    if (n == 0) n = 1;
    in += n;
    left -= n;
  }
  return out;
}

std::u16string GbkToUtf16(std::string_view gbk) {
  std::string utf8 = GbkToUtf8(gbk);  // well-formed by construction
  std::u16string out;
  out.reserve(utf8.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t left = utf8.size();
  while (left > 0) {
    size_t n = Utf8SequenceLength(p, left);
    if (n == 0) n = 1;
    // A single byte is taken whole; the mask 0x7F >> 1 would otherwise clip it to six bits.
    uint32_t cp = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    // A value above 0xFFFF becomes a surrogate pair: 0x1F600 minus 0x10000 is 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    p += n;
    left -= n;
  }
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    uint32_t c = utf16[i];
    // A high surrogate followed by a low one combines back into a single value: 0xD83D and 0xDE00
    // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      utf8.push_back('?');  // unpaired surrogate
      continue;
    }
    AppendUtf8(c, &utf8);
  }
  return Utf8ToGbk(utf8);
}

// Holds when converting to GBK and back yields the same bytes, which is true of an empty string.
bool GbkHolds(std::string_view utf8) { return GbkToUtf8(Utf8ToGbk(utf8)) == utf8; }

std::string Utf8ToGbkForDisplay(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data() + i);
    size_t n = Utf8SequenceLength(p, utf8.size() - i);
    if (n == 0) n = 1;
    const std::string_view character = utf8.substr(i, n);
    // Each character that GBK cannot hold appears as its code instead of "?". A stray byte such as
    // 0xFF, taken alone, fails the round trip and becomes "U+00FF".
    if (GbkHolds(character)) {
      out += Utf8ToGbk(character);
    } else {
      uint32_t cp = n == 1 ? p[0] : p[0] & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (p[k] & 0x3F);
      char code[16];
      // The longest result, "U+10FFFF", fits in the 16-byte buffer.
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      out += code;
    }
    i += n;
  }
  return out;
}

}  // namespace platform
