// The property-block codec (layout in property_format.h).
#include "window/property_block.h"

#include "window/property_format.h"
#include "window/template_stream.h"

namespace window {
namespace {

// Copies a text list as its raw encoded bytes: a 16-bit count, or the marker followed by a 32-bit
// count, then each text as a 32-bit length and its bytes. On a read failure the stored value is
// left unchanged.
void ReadTextList(TemplateReader& in, std::string* encoded) {
  size_t start = in.Position();
  const uint8_t* base = in.Current();
  uint32_t count = in.U16();
  if (count == LongListMarker) count = in.U32();
  for (uint32_t k = 0; k < count && in.Ok(); ++k) in.Skip(in.U32());
  // An empty list is kept as no bytes, the same as the default.
  if (in.Ok()) encoded->assign(reinterpret_cast<const char*>(base), count == 0 ? 0 : in.Position() - start);
}

}  // namespace

PropertyValues DefaultPropertyValues(const PropertyLayout& layout) {
  // One slot per own property and kept field, indexed by position - 8; a default with bytes sets
  // the byte string, and any other sets the word.
  PropertyValues values(layout.slotCount);
  for (const PropertyDefault& d : layout.defaults) {
    RawProperty& value = values[d.position - FirstOwnPosition];
    if (d.bytes) value.bytes = d.bytes;
    else value.bits = d.word;
  }
  return values;
}

bool DecodePropertyBlock(const PropertyLayout& layout, std::string_view block, PropertyValues* values) {
  *values = DefaultPropertyValues(layout);
  // No block means every property keeps its default.
  if (block.empty()) return true;
  TemplateReader in(block);
  uint32_t version = in.U32();
  // A block whose version is newer than this layout cannot be read.
  if (!in.Ok() || version > layout.version) return false;
  for (const BlockField& field : layout.fields) {
    // Fields added after the block's version keep their defaults, e.g. a field with since 3 in a
    // version-2 block.
    if (field.since > version) continue;
    RawProperty& value = (*values)[field.position - FirstOwnPosition];
    switch (field.form) {
      case FieldForm::Word: value.bits = in.U32(); break;
      case FieldForm::Half: value.bits = in.U16(); break;
      case FieldForm::Bytes:
      case FieldForm::Text: value.bytes = in.Counted(); break;
      case FieldForm::TextList: ReadTextList(in, &value.bytes); break;
    }
    // The first field that runs past the block's end fails the whole decode, leaving values partly
    // filled.
    if (!in.Ok()) return false;
  }
  return true;
}

std::string EncodePropertyBlock(const PropertyLayout& layout, const PropertyValues& values) {
  TemplateWriter out;
  // Always writes the newest version and every field, whatever version the values were decoded
  // from.
  out.U32(layout.version);
  for (const BlockField& field : layout.fields) {
    const RawProperty& value = values[field.position - FirstOwnPosition];
    switch (field.form) {
      case FieldForm::Word: out.U32(static_cast<uint32_t>(value.bits)); break;
      case FieldForm::Half: out.U16(static_cast<uint16_t>(value.bits)); break;
      case FieldForm::Bytes:
      case FieldForm::Text: out.Counted(value.bytes); break;
      // An empty stored list is written as an encoded zero count, which ReadTextList reads back as
      // empty, so empty lists round-trip.
      case FieldForm::TextList: out.Bytes(value.bytes.empty() ? EncodeTextList({}) : value.bytes); break;
    }
  }
  return out.Take();
}

std::string EncodeTextList(const std::vector<std::string>& texts) {
  TemplateWriter out;
  // A count equal to or above the marker is written as the marker plus a 32-bit count, so a real
  // count is never read as the marker.
  if (texts.size() >= LongListMarker) {
    out.U16(LongListMarker);
    out.U32(static_cast<uint32_t>(texts.size()));
  } else {
    out.U16(static_cast<uint16_t>(texts.size()));
  }
  for (const std::string& text : texts) out.Counted(text);
  return out.Take();
}

std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes) {
  std::vector<std::string> texts;
  if (bytes.empty()) return texts;
  TemplateReader in(bytes);
  uint32_t count = in.U16();
  if (count == LongListMarker) count = in.U32();
  // Each text needs at least its 4-byte length, so a count above remaining bytes / 4 is rejected
  // before reserving, e.g. 1000 texts in 40 bytes.
  if (count > in.Remaining() / 4) return std::nullopt;
  texts.reserve(count);
  for (uint32_t k = 0; k < count && in.Ok(); ++k) texts.push_back(in.Counted());
  if (!in.Ok()) return std::nullopt;
  return texts;
}

std::string EncodeStatusPanes(const std::vector<StatusPane>& panes) {
  TemplateWriter out;
  out.U32(static_cast<uint32_t>(panes.size()));
  for (const StatusPane& pane : panes) {
    out.I32(pane.width);
    out.Counted(pane.text);
    out.Counted(pane.secondText);
  }
  return out.Take();
}

std::optional<std::vector<StatusPane>> DecodeStatusPanes(std::string_view bytes) {
  std::vector<StatusPane> panes;
  if (bytes.empty()) return panes;
  TemplateReader in(bytes);
  uint32_t count = in.U32();
  // Each pane needs at least 12 bytes: its width and two 4-byte lengths.
  if (count > in.Remaining() / 12) return std::nullopt;
  panes.resize(count);
  for (StatusPane& pane : panes) {
    pane.width = in.I32();
    pane.text = in.Counted();
    pane.secondText = in.Counted();
  }
  if (!in.Ok()) return std::nullopt;
  return panes;
}

std::string EncodeListColumns(const std::vector<ListColumn>& columns) {
  TemplateWriter out;
  out.U32(static_cast<uint32_t>(columns.size()));
  for (const ListColumn& column : columns) {
    out.I32(column.width);
    out.I32(column.alignment);
    out.Counted(column.title);
  }
  return out.Take();
}

std::optional<std::vector<ListColumn>> DecodeListColumns(std::string_view bytes) {
  std::vector<ListColumn> columns;
  if (bytes.empty()) return columns;
  TemplateReader in(bytes);
  uint32_t count = in.U32();
  // A column needs at least 12 bytes: its width, alignment and title length.
  if (count > in.Remaining() / 12) return std::nullopt;
  columns.resize(count);
  for (ListColumn& column : columns) {
    column.width = in.I32();
    column.alignment = in.I32();
    column.title = in.Counted();
  }
  if (!in.Ok()) return std::nullopt;
  return columns;
}

std::string EncodeItemValues(const std::vector<int32_t>& values) {
  TemplateWriter out;
  for (int32_t value : values) out.I32(value);
  return out.Take();
}

// No count is stored; the number of values is the byte length / 4, so 10 bytes give 2 values and
// the last 2 bytes are ignored.
std::vector<int32_t> DecodeItemValues(std::string_view bytes) {
  TemplateReader in(bytes);
  std::vector<int32_t> values(bytes.size() / 4);
  for (int32_t& value : values) value = in.I32();
  return values;
}

}  // namespace window
