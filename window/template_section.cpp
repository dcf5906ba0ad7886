// Reading and writing the template section (layout in template_format.h).
#include "window/template_section.h"

#include "window/template_stream.h"

namespace window {
namespace {

// Reads the part shared by unit and menu-item records. The reserved bytes are copied only when the
// read succeeded, so a short stream leaves reservedHead at its zeros and leaves the reader failed
// for the caller to see.
void ReadHead(TemplateReader& in, TemplateUnit& unit) {
  unit.type = in.U32();
  unit.eventLink = in.U32();
  std::string reserved = in.Bytes(UnitReservedHeadSize);
  if (in.Ok()) std::copy(reserved.begin(), reserved.end(), unit.reservedHead.begin());
  unit.name = in.PlainText();
  unit.secondName = in.PlainText();
}

// The identifier has already chosen this layout. It returns the reader state so that a missing
// caption NUL or a short handler word makes the record fail.
bool ReadMenuItemBody(TemplateReader& in, TemplateUnit& unit) {
  for (uint32_t& value : unit.menuValues) value = in.U32();
  unit.menuCaption = in.PlainText();
  unit.menuHandler = in.U32();
  return in.Ok();
}

// Reads the body in the exact order WriteUnitBody writes it. The record reader ends at the
// record's length R, so the property block at the end is whatever is left of R.
bool ReadUnitBody(TemplateReader& in, TemplateUnit& unit) {
  unit.objectSlot = in.U32();
  unit.left = in.I32();
  unit.top = in.I32();
  unit.width = in.I32();
  unit.height = in.I32();
  unit.cursorSlot = in.U32();
  unit.parent = in.U32();
  uint32_t childCount = in.U32();
  // Checks each count against the bytes left before resizing, so a damaged count cannot cause a
  // huge allocation. For example, 0x10000000 children with 60 bytes left fails, because 60/4 is
  // 15.
  if (childCount > in.Remaining() / 4) return false;
  unit.children.resize(childCount);
  for (uint32_t& child : unit.children) child = in.U32();
  unit.cursorData = in.Counted();
  unit.tag = in.PlainText();
  unit.reservedState = in.U32();
  unit.flags = in.U32();
  unit.tabOrder = in.I32();
  uint32_t eventCount = in.U32();
  // Each event entry takes 8 bytes: a signed event number and a handler offset.
  if (eventCount > in.Remaining() / EventEntrySize) return false;
  unit.events.resize(eventCount);
  for (TemplateEvent& event : unit.events) {
    event.event = in.I32();
    event.offset = in.U32();
  }
  // The 20 reserved bytes are checked before the property block. Bytes(Remaining()) never fails on
  // its own, so a record that ends early would otherwise go undetected.
  std::string reserved = in.Bytes(UnitReservedTailSize);
  if (!in.Ok()) return false;
  std::copy(reserved.begin(), reserved.end(), unit.reservedTail.begin());
  // Everything left in the record belongs to the property block; it is empty when the reserved
  // tail ends the record.
  unit.propertyBlock = in.Bytes(in.Remaining());
  return in.Ok();
}

// Reads one window record and advances `in` past its unit block. All unit parsing goes through
// `block`, so no record can reach outside B.
bool ReadWindowRecord(TemplateReader& in, TemplateWindow& window) {
  for (uint32_t& value : window.leading) value = in.U32();
  window.firstText = in.Counted();
  window.secondText = in.Counted();
  uint32_t unitCount = in.U32();
  uint32_t blockLength = in.U32();
  // If blockLength exceeds the stream, `in` fails and the returned reader is failed with
  // Remaining() 0, which the check below catches.
  TemplateReader block = in.Sub(blockLength);
  // Each unit needs 8 bytes in the block for its identifier and offset.
  if (!in.Ok() || unitCount > block.Remaining() / UnitBlockEntrySize) return false;
  std::vector<uint32_t> ids(unitCount), offsets(unitCount);
  for (uint32_t& id : ids) id = block.U32();
  for (uint32_t& offset : offsets) offset = block.U32();
  // Offsets count from the first byte after the offset list.
  const uint8_t* records = block.Current();
  size_t recordsLength = block.Remaining();
  window.units.resize(unitCount);
  for (uint32_t k = 0; k < unitCount; ++k) {
    // An offset equal to recordsLength passes this check, but then the length word read below
    // fails.
    if (offsets[k] > recordsLength) return false;
    TemplateReader at(records + offsets[k], recordsLength - offsets[k]);
    uint32_t recordLength = at.U32();
    // Limits the unit parse to exactly R bytes after the length word.
    TemplateReader record = at.Sub(recordLength);
    if (!at.Ok()) return false;
    std::optional<TemplateUnit> unit = ReadUnitRecord(ids[k], std::string_view(
        reinterpret_cast<const char*>(record.Current()), record.Remaining()));
    if (!unit) return false;
    window.units[k] = std::move(*unit);
  }
  return true;
}

// Mirrors ReadUnitBody field for field. Changing the order or width in only one of the two breaks
// the byte-for-byte round trip.
void WriteUnitBody(TemplateWriter& out, const TemplateUnit& unit) {
  out.U32(unit.objectSlot);
  out.I32(unit.left);
  out.I32(unit.top);
  out.I32(unit.width);
  out.I32(unit.height);
  out.U32(unit.cursorSlot);
  out.U32(unit.parent);
  out.U32(static_cast<uint32_t>(unit.children.size()));
  for (uint32_t child : unit.children) out.U32(child);
  out.Counted(unit.cursorData);
  out.PlainText(unit.tag);
  out.U32(unit.reservedState);
  out.U32(unit.flags);
  out.I32(unit.tabOrder);
  out.U32(static_cast<uint32_t>(unit.events.size()));
  for (const TemplateEvent& event : unit.events) {
    out.I32(event.event);
    out.U32(event.offset);
  }
  out.Bytes(std::string_view(reinterpret_cast<const char*>(unit.reservedTail.data()), unit.reservedTail.size()));
  out.Bytes(unit.propertyBlock);
}

}  // namespace

// The identifier, not the type number, chooses between the menu-item and unit layouts. The body is
// read only if the head was read whole.
std::optional<TemplateUnit> ReadUnitRecord(uint32_t id, std::string_view record) {
  TemplateReader in(record);
  TemplateUnit unit;
  unit.id = id;
  ReadHead(in, unit);
  bool ok = in.Ok() && (unit.IsMenuItem() ? ReadMenuItemBody(in, unit) : ReadUnitBody(in, unit));
  if (!ok) return std::nullopt;
  return unit;
}

// Produces the record without its length word; WriteTemplateSection adds that word through
// Counted.
std::string WriteUnitRecord(const TemplateUnit& unit) {
  TemplateWriter out;
  out.U32(unit.type);
  out.U32(unit.eventLink);
  out.Bytes(std::string_view(reinterpret_cast<const char*>(unit.reservedHead.data()), unit.reservedHead.size()));
  out.PlainText(unit.name);
  out.PlainText(unit.secondName);
  if (unit.IsMenuItem()) {
    for (uint32_t value : unit.menuValues) out.U32(value);
    out.PlainText(unit.menuCaption);
    out.U32(unit.menuHandler);
  } else {
    WriteUnitBody(out, unit);
  }
  return out.Take();
}

std::optional<TemplateSection> ReadTemplateSection(std::string_view bytes) {
  TemplateReader in(bytes);
  uint32_t tableLength = in.U32();
  // A table length of 16 means 2 windows: 8 bytes of identifiers and 8 bytes of slots must fit in
  // what remains.
  if (!in.Ok() || tableLength % WindowTableEntrySize != 0 || tableLength > in.Remaining()) return std::nullopt;
  uint32_t windowCount = tableLength / WindowTableEntrySize;
  TemplateSection section;
  section.windows.resize(windowCount);
  for (TemplateWindow& window : section.windows) window.id = in.U32();
  in.Skip(windowCount * 4);  // slots: filled by the loader, stored values ignored
  for (TemplateWindow& window : section.windows) {
    if (!ReadWindowRecord(in, window)) return std::nullopt;
  }
  // Bytes after the last window record are not checked and are ignored.
  if (!in.Ok()) return std::nullopt;
  return section;
}

std::string WriteTemplateSection(const TemplateSection& section) {
  TemplateWriter out;
  // The table length counts identifiers and slots, 8 bytes per window.
  out.U32(static_cast<uint32_t>(section.windows.size() * WindowTableEntrySize));
  for (const TemplateWindow& window : section.windows) out.U32(window.id);
  // Slots are written as zeros because the reader ignores them.
  for (size_t k = 0; k < section.windows.size(); ++k) out.U32(0);
  for (const TemplateWindow& window : section.windows) {
    for (uint32_t value : window.leading) out.U32(value);
    out.Counted(window.firstText);
    out.Counted(window.secondText);
    out.U32(static_cast<uint32_t>(window.units.size()));
    TemplateWriter block;
    for (const TemplateUnit& unit : window.units) block.U32(unit.id);
    std::vector<std::string> records;
    records.reserve(window.units.size());
    // Each offset is the sum of the earlier records' sizes plus 4 for each of their length words.
    // For example, a first record of 114 bytes puts the second at offset 118.
    uint32_t offset = 0;
    for (const TemplateUnit& unit : window.units) {
      records.push_back(WriteUnitRecord(unit));
      block.U32(offset);
      offset += 4 + static_cast<uint32_t>(records.back().size());
    }
    // Counted supplies the 4-byte length word that the offset arithmetic above reserved.
    for (const std::string& record : records) block.Counted(record);
    // N was written above; this writes B and then the block.
    out.Counted(block.Data());
  }
  return out.Take();
}

}  // namespace window
