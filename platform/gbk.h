// Conversion between GBK (code page 936), the runtime's text encoding, and Unicode.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// GBK bytes to UTF-8 / UTF-16. Never fails: a byte that does not start a valid
// GBK character, or a lead byte without its trail byte, becomes U+FFFD and the
// conversion goes on with the next byte.
std::string GbkToUtf8(std::string_view gbk);
std::u16string GbkToUtf16(std::string_view gbk);

// UTF-8 / UTF-16 to GBK. Never fails: a character that GBK cannot hold, and an
// invalid UTF-8 sequence or unpaired surrogate, becomes "?" as on Windows.
std::string Utf8ToGbk(std::string_view utf8);
std::string Utf16ToGbk(std::u16string_view utf16);

// True when GBK holds every character of the UTF-8 text: it converts to GBK
// and back unchanged (a name that would not opens another file as GBK).
bool GbkHolds(std::string_view utf8);
// UTF-8 to GBK for showing a name to a person: a character that GBK cannot
// hold is written as its code point ("U+0141") instead of "?", so the name
// shown is still the name of the one file it belongs to.
std::string Utf8ToGbkForDisplay(std::string_view utf8);

// True when `byte` starts a two-byte GBK character (its high bit is set and it
// is not 0x80 or 0xFF).
inline bool IsGbkLeadByte(unsigned char byte) { return byte > 0x80 && byte < 0xFF; }

}  // namespace platform
