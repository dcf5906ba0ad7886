// Building template records from a declarative description of units and their properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/property_block.h"
#include "window/template_section.h"

namespace window {

// One property value over the type's defaults.
struct PropertySetting {
  int position = 0;
  RawProperty value;
};
inline PropertySetting WordSetting(int position, uint32_t word) { return {position, {word, {}}}; }
inline PropertySetting BytesSetting(int position, std::string bytes) { return {position, {0, std::move(bytes)}}; }

struct UnitDescription {
  std::string name;  // GBK
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t parent = 0;  // 0 = the window
  int32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t flags = 0;
  std::string text;     // caption or content (the type's text property); GBK
  std::vector<PropertySetting> properties;
  bool emptyBlock = false;  // store no property block at all: every property at its default
  std::string tag;
  int32_t tabOrder = 0;
  uint32_t eventLink = 0;
  std::vector<TemplateEvent> events;
};

// A unit at its place with its flags; `text` goes to the type's caption or content
// property. Everything else starts empty for the caller to add.
UnitDescription DescribeUnit(std::string name, uint32_t type, uint32_t id, int32_t left, int32_t top, int32_t width,
                             int32_t height, uint32_t flags, std::string text = {});

struct WindowDescription {
  uint32_t id = 0;
  std::array<uint32_t, WindowLeadingValues> leading{};
  std::vector<UnitDescription> units;  // the window's own unit first
};

// The position of the property that holds a type's caption or content; -1 when
// the type has none.
int TextPosition(uint32_t type);

// The property block of a type with the given settings over its defaults.
// Settings for positions outside the type's table are ignored.
std::string BuildPropertyBlock(uint32_t type, const std::vector<PropertySetting>& settings);

// Encodes every unit's property block and fills every unit's child list from
// the parent fields, in record order.
TemplateWindow BuildTemplateWindow(const WindowDescription& description);

}  // namespace window
