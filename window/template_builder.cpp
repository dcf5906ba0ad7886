// Building template records from unit descriptions.
#include "window/template_builder.h"

#include "window/unit_type_numbers.h"

namespace window {

int TextPosition(uint32_t type) {
  // Any type not listed here, such as PicBox, CommonDlg, Timer, StatusBar or ListView, gets -1.
  switch (type) {
    case TypeWindow: return prop::WindowCaption;
    case TypeEditBox: return prop::EditContent;
    case TypeGroupBox: return prop::GroupCaption;
    case TypeLabel: return prop::LabelCaption;
    case TypeButton: return prop::ButtonCaption;
    case TypeCheckBox: return prop::CheckCaption;
    case TypeComboBox: return prop::ComboContent;
    case TypeTransLabel: return prop::TransCaption;
    default: return -1;
  }
}

UnitDescription DescribeUnit(std::string name, uint32_t type, uint32_t id, int32_t left, int32_t top, int32_t width,
                             int32_t height, uint32_t flags, std::string text) {
  UnitDescription unit;
  unit.name = std::move(name);
  unit.type = type;
  unit.id = id;
  unit.left = left;
  unit.top = top;
  unit.width = width;
  unit.height = height;
  unit.flags = flags;
  unit.text = std::move(text);
  return unit;
}

std::string BuildPropertyBlock(uint32_t type, const std::vector<PropertySetting>& settings) {
  const PropertyLayout* layout = FindPropertyLayout(type);
  // An unknown type gives an empty string.
  if (!layout) return {};
  PropertyValues values = DefaultPropertyValues(*layout);
  // Settings apply in order over the defaults, so a later setting for the same position replaces
  // an earlier one. Positions outside the table are skipped.
  for (const PropertySetting& setting : settings) {
    if (setting.position < FirstOwnPosition || setting.position >= layout->PropertyCount()) continue;
    values[setting.position - FirstOwnPosition] = setting.value;
  }
  return EncodePropertyBlock(*layout, values);
}

TemplateWindow BuildTemplateWindow(const WindowDescription& description) {
  TemplateWindow window;
  window.id = description.id;
  window.leading = description.leading;
  for (const UnitDescription& d : description.units) {
    TemplateUnit unit;
    unit.id = d.id;
    unit.type = d.type;
    unit.eventLink = d.eventLink;
    unit.name = d.name;
    unit.left = d.left;
    unit.top = d.top;
    unit.width = d.width;
    unit.height = d.height;
    unit.parent = d.parent;
    unit.tag = d.tag;
    unit.flags = d.flags;
    unit.tabOrder = d.tabOrder;
    unit.events = d.events;
    if (!d.emptyBlock) {
      std::vector<PropertySetting> settings;
      int textPosition = TextPosition(d.type);
      // The text setting goes first so that an explicit setting for the same position in
      // properties replaces it. An empty text adds nothing, and the default stays.
      if (textPosition >= 0 && !d.text.empty()) settings.push_back(BytesSetting(textPosition, d.text));
      settings.insert(settings.end(), d.properties.begin(), d.properties.end());
      unit.propertyBlock = BuildPropertyBlock(d.type, settings);
    }
    window.units.push_back(std::move(unit));
  }
  // This pass over every pair is quadratic. Each container lists the units that name it as parent,
  // in record order. Parent 0 is skipped, so top-level units appear under no unit; a unit whose
  // parent id matches no unit is listed nowhere.
  for (TemplateUnit& container : window.units) {
    for (const TemplateUnit& unit : window.units) {
      if (unit.parent != 0 && unit.parent == container.id) container.children.push_back(unit.id);
    }
  }
  return window;
}

}  // namespace window
