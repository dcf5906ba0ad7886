// The template section as data: a declarative description of windows and units, its reader and its writer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/template_format.h"

namespace window {

struct TemplateEvent {
  int32_t event = 0;
  uint32_t offset = NoHandlerOffset;  // entry of the handler table; NoHandlerOffset = none
  bool operator==(const TemplateEvent&) const = default;
};

// One unit record (or menu-item record) as stored. Fields the runtime does not
// interpret (reserved bytes, slots, the second name) are kept so that a section
// that is read and written again comes out byte for byte.
struct TemplateUnit {
  uint32_t id = 0;
  uint32_t type = 0;
  uint32_t eventLink = 0;
  std::array<uint8_t, UnitReservedHeadSize> reservedHead{};
  std::string name;        // GBK
  std::string secondName;  // GBK
  // Unit records only:
  uint32_t objectSlot = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t cursorSlot = 0;
  uint32_t parent = 0;
  std::vector<uint32_t> children;
  std::string cursorData = std::string(4, '\0');  // standard pointer 0 (default)
  std::string tag;
  uint32_t reservedState = 0;
  uint32_t flags = 0;
  int32_t tabOrder = 0;
  std::vector<TemplateEvent> events;
  std::array<uint8_t, UnitReservedTailSize> reservedTail{};
  std::string propertyBlock;
  // Menu-item records only:
  std::array<uint32_t, MenuValueCount> menuValues{};
  std::string menuCaption;
  uint32_t menuHandler = NoHandlerOffset;

  bool IsMenuItem() const { return IsMenuItemId(id); }
  bool operator==(const TemplateUnit&) const = default;
};

struct TemplateWindow {
  uint32_t id = 0;
  std::array<uint32_t, WindowLeadingValues> leading{};
  std::string firstText, secondText;  // counted texts
  std::vector<TemplateUnit> units;    // the window's own unit first
  bool operator==(const TemplateWindow&) const = default;
};

struct TemplateSection {
  std::vector<TemplateWindow> windows;
  bool operator==(const TemplateSection&) const = default;
};

// Reads a whole section. Empty when the stream ends early or a length or count
// is impossible (not a multiple of 8, beyond its block, records overlapping
// their offset list).
std::optional<TemplateSection> ReadTemplateSection(std::string_view bytes);

// Produces the section bytes: window table with zero slots, then the window
// records with their units laid out in order. Reading the result gives back an
// equal section.
std::string WriteTemplateSection(const TemplateSection& section);

// One unit record alone (without its length word); exposed for the tests.
std::optional<TemplateUnit> ReadUnitRecord(uint32_t id, std::string_view record);
std::string WriteUnitRecord(const TemplateUnit& unit);

}  // namespace window
