// Property type codes: reading and writing values by code.
#include "window/type_codes.h"

#include <cstring>

#include "runtime/runtime.h"
#include "window/property_format.h"
#include "window/template_stream.h"

namespace window {

// The face that fonts fall back to: when the stored bytes are too short, when the stored face
// field is empty, or when a written face name is too long to store.
const char* DefaultFontFace() { return "宋体"; }

FontSpec DecodeFont(const std::string& bytes) {
  FontSpec font;
  font.face = DefaultFontFace();
  // Bytes shorter than a full record give the FontSpec defaults with the default face. This is how
  // an empty stored font reads back.
  if (bytes.size() < FontSize) return font;
  TemplateReader in(bytes);
  font.pointSize = in.I32();
  font.angle = in.I32();
  font.weight = in.I32();
  // Four flag bytes in the order italic, underline, strike-out. The fourth byte is read and
  // ignored; EncodeFont always writes it as 0.
  std::string flags = in.Bytes(4);
  font.italic = flags[0] != 0;
  font.underline = flags[1] != 0;
  font.strikeOut = flags[2] != 0;
  std::string face = in.Bytes(FontFaceSize);
  // The face field has a fixed width and is padded with zero bytes, so the text ends at the first
  // zero. A field with no zero is kept whole.
  face.resize(strnlen(face.data(), face.size()));
  if (!face.empty()) font.face = face;
  return font;
}

// Writes the same layout DecodeFont reads: three 32-bit integers, four flag bytes, then a face
// field of exactly FontFaceSize bytes.
std::string EncodeFont(const FontSpec& font) {
  TemplateWriter out;
  out.I32(font.pointSize);
  out.I32(font.angle);
  out.I32(font.weight);
  char flags[4] = {font.italic, font.underline, font.strikeOut, 0};
  out.Bytes(std::string_view(flags, 4));
  // At most FontFaceSize-1 bytes of the face are kept, so the padded field always ends with at
  // least one zero byte for DecodeFont's strnlen.
  std::string face = font.face.substr(0, FontFaceSize - 1);
  face.resize(FontFaceSize, '\0');
  out.Bytes(face);
  return out.Take();
}

bool IsTextCode(uint16_t code) {
  return code == CodeText || code == CodeText2 || code == CodeText3 || code == CodeFileName;
}

bool IsBytesCode(uint16_t code) {
  return code == CodePicture || code == CodeFile || code == CodeFile2 || code == CodeCursor ||
         code == CodeTypeData || code == CodeTypeData2;
}

namespace {

// Bold is not stored as a flag; it is derived from the weight reaching FontWeightBold. An unknown
// part number gives an empty record.
runtime::ValueRecord FontPartValue(const FontSpec& font, int part) {
  switch (part) {
    case FontAngle: return runtime::ValueRecord::Integer(font.angle);
    case FontBold: return runtime::ValueRecord::Bool(font.weight >= FontWeightBold);
    case FontItalic: return runtime::ValueRecord::Bool(font.italic);
    case FontUnderline: return runtime::ValueRecord::Bool(font.underline);
    case FontStrikeOut: return runtime::ValueRecord::Bool(font.strikeOut);
    case FontPointSize: return runtime::ValueRecord::Integer(font.pointSize);
    case FontFaceName: return runtime::ValueRecord::TextValue(runtime::NewText(font.face));
    default: return {};
  }
}

void SetFontPart(FontSpec& font, int part, const runtime::ValueRecord& value) {
  switch (part) {
    // The angle is wrapped into 0 to 3599 tenths of a degree. For example, -10 gives -10 % 3600 =
    // -10, then +3600 = 3590, then % 3600 = 3590. A value of 3610 gives 10.
    case FontAngle: font.angle = ((value.Int() % 3600) + 3600) % 3600; break;
    // Setting bold replaces the whole weight with either the bold or the normal weight, so any
    // other stored weight is lost.
    case FontBold: font.weight = value.low ? FontWeightBold : FontWeightNormal; break;
    case FontItalic: font.italic = value.low != 0; break;
    case FontUnderline: font.underline = value.low != 0; break;
    case FontStrikeOut: font.strikeOut = value.low != 0; break;
    case FontPointSize: font.pointSize = value.Int(); break;
    case FontFaceName: {
      const char* face = runtime::TextOrEmpty(value.TextPointer());
      // A face that is too long falls back to the default face instead of being cut. A null text
      // becomes an empty face, which encodes as an empty field and so decodes back to the default
      // face.
      font.face = std::strlen(face) >= FontFaceSize ? DefaultFontFace() : face;
      break;
    }
    default: break;
  }
}

}  // namespace

// Text and byte-set codes are checked before the switch. Each of these reads allocates a new block
// for the caller.
runtime::ValueRecord RawToValue(uint16_t code, const RawProperty& raw, int fontPart) {
  using runtime::ValueRecord;
  if (IsTextCode(code)) return ValueRecord::TextValue(runtime::NewText(raw.bytes));
  if (IsBytesCode(code)) return ValueRecord::BytesValue(runtime::NewByteSet(raw.bytes.data(), raw.bytes.size()));
  switch (code) {
    case CodeDouble: return ValueRecord::Of(runtime::TagDouble, raw.bits);
    case CodeDateTime: return ValueRecord::Of(runtime::TagDateTime, raw.bits);
    case CodeLogic: return ValueRecord::Bool(static_cast<uint32_t>(raw.bits) == 1);
    case CodeFont:
      // The whole font is handed out as a copy of its stored bytes. A single part decodes the
      // bytes and picks out that one field.
      if (fontPart == FontWhole) return ValueRecord::BytesValue(runtime::NewByteSet(raw.bytes.data(), raw.bytes.size()));
      return FontPartValue(DecodeFont(raw.bytes), fontPart);
    // Any other code reads the low 32 bits as a signed integer.
    default: return ValueRecord::Integer(static_cast<int32_t>(raw.bits));
  }
}

RawProperty ValueToRaw(uint16_t code, const runtime::ValueRecord& value, const RawProperty& current, int fontPart) {
  RawProperty raw;
  if (IsTextCode(code)) {
    raw.bytes = runtime::TextOrEmpty(value.TextPointer());
    return raw;
  }
  // A whole font is written like any byte-set code. A zero-length block leaves the bytes empty,
  // which DecodeFont later reads as the default font.
  if (IsBytesCode(code) || (code == CodeFont && fontPart == FontWhole)) {
    const void* block = value.Pointer();
    size_t length = runtime::ByteSetLength(block);
    if (length) raw.bytes.assign(reinterpret_cast<const char*>(runtime::ByteSetData(block)), length);
    return raw;
  }
  switch (code) {
    case CodeDouble:
    // Doubles and date-times keep every bit of the record's value.
    case CodeDateTime: raw.bits = value.Bits(); break;
    // Both halves are checked, so a logic value counts as true if either half is non-zero.
    case CodeLogic: raw.bits = value.low != 0 || value.high != 0 ? 1 : 0; break;
    case CodeChoice: raw.bits = static_cast<uint32_t>(value.Int() < 0 ? 0 : value.Int()); break;
    case CodeFont: {
      // A part write decodes the present font, changes that one part and encodes it again, so the
      // other parts survive. A present value that is too short supplies the defaults for the other
      // parts.
      FontSpec font = DecodeFont(current.bytes);
      SetFontPart(font, fontPart, value);
      raw.bytes = EncodeFont(font);
      break;
    }
    // Every other code keeps only the low word.
    default: raw.bits = value.low; break;
  }
  return raw;
}

}  // namespace window
