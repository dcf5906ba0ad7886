// Fuzz target: the template section reader, the property-block decoder of every unit it finds, and the writer's round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window/property_block.h"
#include "window/template_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<window::TemplateSection> section = window::ReadTemplateSection(bytes);
  if (!section) return 0;
  for (const window::TemplateWindow& w : section->windows) {
    for (const window::TemplateUnit& unit : w.units) {
      if (const window::PropertyLayout* layout = window::FindPropertyLayout(unit.type)) {
        window::PropertyValues values;
        if (window::DecodePropertyBlock(*layout, unit.propertyBlock, &values)) {
          window::EncodePropertyBlock(*layout, values);
        }
      }
    }
  }
  // What was read is written back and reads the same.
  std::optional<window::TemplateSection> again = window::ReadTemplateSection(window::WriteTemplateSection(*section));
  if (!again || !(*again == *section)) std::abort();
  return 0;
}
