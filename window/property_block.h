// Each unit type's property table and versioned property-block layout, and the block codec.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// Property type codes.
enum PropertyTypeCode : uint16_t {
  CodeInteger = 1000,
  CodePosition = 1001,
  CodeDouble = 1002,
  CodeLogic = 1003,
  CodeDateTime = 1004,
  CodeText = 1005,
  CodeChoice = 1006,
  CodeText2 = 1007,
  CodeText3 = 1008,
  CodePicture = 1009,
  CodeFile = 1010,
  CodeCursor = 1011,
  CodeFile2 = 1012,
  CodeFont = 1013,
  CodeColour = 1014,
  CodeColour2 = 1015,
  CodeFileName = 1016,
  CodeColour3 = 1017,
  CodeTypeData = 1023,
  CodeTypeData2 = 1024,
};

// One entry of a type's property table: its type code and a state.
struct PropertyDescriptor {
  uint16_t typeCode;
  uint16_t state;
};

enum class FieldForm : uint8_t { Word, Half, Bytes, Text, TextList };

// One field of a property block: the property position it fills, its form, and
// the layout version from which on it is present.
struct BlockField {
  uint16_t position;
  FieldForm form;
  uint8_t since;
};

// A default value: a word, or (when `bytes` is set) a byte string.
struct PropertyDefault {
  uint16_t position;
  uint32_t word;
  const char* bytes;
};

// The stored value of one property: numbers, choices, logic values and colours
// in `bits`; texts, byte strings and encoded text lists in `bytes`.
struct RawProperty {
  uint64_t bits = 0;
  std::string bytes;
  bool operator==(const RawProperty&) const = default;
};

// Own property values of a unit, indexed by position - 8. Entries past the
// type's property count keep block fields that are not properties.
using PropertyValues = std::vector<RawProperty>;

inline constexpr int FirstOwnPosition = 8;

struct PropertyLayout {
  uint32_t type;                                   // data type number
  uint32_t version;                                // newest layout version
  std::span<const PropertyDescriptor> descriptors; // positions 0 .. count - 1
  std::span<const BlockField> fields;              // block order
  std::span<const PropertyDefault> defaults;       // everything else is 0 / empty
  uint16_t slotCount;                              // own properties plus kept fields

  int PropertyCount() const { return static_cast<int>(descriptors.size()); }
};

// The layout of a data type number; null for types this runtime does not have.
const PropertyLayout* FindPropertyLayout(uint32_t type);

PropertyValues DefaultPropertyValues(const PropertyLayout& layout);
// Fields present in the block's version replace the defaults. False for a
// version above the layout's or a block that ends inside a field.
bool DecodePropertyBlock(const PropertyLayout& layout, std::string_view block, PropertyValues* values);
// The block at the layout's newest version.
std::string EncodePropertyBlock(const PropertyLayout& layout, const PropertyValues& values);

std::string EncodeTextList(const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes);

// Status-bar panes and list-view columns (property_format.h).
struct StatusPane {
  int32_t width = 0;
  std::string text, secondText;
};
struct ListColumn {
  int32_t width = 0;
  int32_t alignment = 0;
  std::string title;
};
std::string EncodeStatusPanes(const std::vector<StatusPane>& panes);
std::optional<std::vector<StatusPane>> DecodeStatusPanes(std::string_view bytes);
std::string EncodeListColumns(const std::vector<ListColumn>& columns);
std::optional<std::vector<ListColumn>> DecodeListColumns(std::string_view bytes);
std::string EncodeItemValues(const std::vector<int32_t>& values);
std::vector<int32_t> DecodeItemValues(std::string_view bytes);

}  // namespace window
