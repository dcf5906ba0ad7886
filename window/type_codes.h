// Conversions between stored property values and value records, by property type code.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/value.h"
#include "window/property_block.h"

namespace window {

// Font parts chosen by the caller's part number; -1 takes the whole font bytes.
enum FontPart : int {
  FontWhole = -1,
  FontAngle = 0,
  FontBold = 1,
  FontItalic = 2,
  FontUnderline = 3,
  FontStrikeOut = 4,
  FontPointSize = 5,
  FontFaceName = 6,
};

struct FontSpec {
  int32_t pointSize = 9;
  int32_t angle = 0;  // tenths of a degree
  int32_t weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  std::string face;  // GBK
};
// The stored font, or the default interface font for empty bytes.
FontSpec DecodeFont(const std::string& bytes);
std::string EncodeFont(const FontSpec& font);
const char* DefaultFontFace();

// The value record a read gives. Texts and byte sets are new blocks owned by
// the caller; a logic value is true only when the stored value is exactly 1.
runtime::ValueRecord RawToValue(uint16_t typeCode, const RawProperty& raw, int fontPart);

// The stored form of a written value. `current` is the property's present value
// (a font part changes one part of it). Text null means empty, a negative
// choice becomes 0, any non-zero logic value becomes 1.
RawProperty ValueToRaw(uint16_t typeCode, const runtime::ValueRecord& value, const RawProperty& current,
                       int fontPart);

bool IsTextCode(uint16_t typeCode);
bool IsBytesCode(uint16_t typeCode);

}  // namespace window
