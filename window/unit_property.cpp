// GetUnitProperty and SetUnitProperty: the common properties 0-7 and the path to each type's own properties.
#include <algorithm>

#include "platform/ui/ui_cursor.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/runtime_state.h"
#include "window/type_codes.h"
#include "window/unit_object.h"
#include "window/unit_type_numbers.h"

namespace window {

// Used by the mouse pointer write to make a cursor from the stored pointer data.
uint32_t MakeCursor(const std::string& data);

namespace {

// Left and top are clamped to plus or minus this limit and width and height to 0 through it. For
// example, a width of 40000 is stored as 32627.
constexpr int32_t PositionLimit = 32627;

// Raises a runtime error when the window is not loaded or has no unit with this id.
UnitRecord& FindUnitOrFail(uint32_t windowId, uint32_t unitId) {
  WindowRecord* window = FindWindowRecord(windowId);
  UnitRecord* unit = window ? window->Find(unitId) : nullptr;
  if (!unit) runtime::RaiseRuntimeError(runtime::NoErrorCode, "未载入欲访问窗口组件所在的窗口");
  return *unit;
}

bool IsTopLevel(const UnitRecord& unit) { return unit.object && unit.object->type() == TypeWindow; }

platform::Rect LiveRect(const UnitRecord& unit) {
  platform::Rect rect;
  // The window's own unit reports its rectangle from GetWindowRect, every other control relative
  // to its parent.
  if (IsTopLevel(unit)) platform::GetWindowRect(unit.object->hwnd(), &rect);
  else platform::GetWindowRectInParent(unit.object->hwnd(), &rect);
  return rect;
}

// The flags are bits of the first menu value: bit 0 is the check mark and bit 1 is disabled.
// Visible is read as bit 2 being clear. Any other position gives an empty record.
runtime::ValueRecord MenuItemProperty(const UnitRecord& unit, int position) {
  // A menu item has four properties of its own: caption, check mark, disabled, visible.
  switch (position) {
    case 0: return runtime::ValueRecord::TextValue(runtime::NewText(unit.stored.menuCaption));
    case 1: return runtime::ValueRecord::Bool(unit.stored.menuValues[0] & 1);
    case 2: return runtime::ValueRecord::Bool(unit.stored.menuValues[0] & 2);
    case 3: return runtime::ValueRecord::Bool(!(unit.stored.menuValues[0] & 4));
    default: return {};
  }
}

// A loaded unit answers from its control, so moves made by the platform are seen; an unloaded one
// answers from its stored values. Any position not listed returns the stored mouse pointer data as
// a new byte set.
runtime::ValueRecord ReadCommon(UnitRecord& unit, int position) {
  using runtime::ValueRecord;
  bool live = unit.object != nullptr;
  switch (position) {
    case prop::Left: return ValueRecord::Integer(live ? LiveRect(unit).left : unit.stored.left);
    case prop::Top: return ValueRecord::Integer(live ? LiveRect(unit).top : unit.stored.top);
    case prop::Width: return ValueRecord::Integer(live ? LiveRect(unit).Width() : unit.stored.width);
    case prop::Height: return ValueRecord::Integer(live ? LiveRect(unit).Height() : unit.stored.height);
    case prop::Tag: return ValueRecord::TextValue(runtime::NewText(unit.stored.tag));
    case prop::Visible:
      if (live) return ValueRecord::Bool((platform::GetWindowStyle(unit.object->hwnd()) & platform::WsVisible) != 0);
      return ValueRecord::Bool(unit.stored.flags & FlagVisible);
    case prop::Disabled:
      if (live) return ValueRecord::Bool(!platform::IsWindowEnabled(unit.object->hwnd()));
      return ValueRecord::Bool(unit.stored.flags & FlagDisabled);
    default:
      return ValueRecord::BytesValue(runtime::NewByteSet(unit.stored.cursorData.data(), unit.stored.cursorData.size()));
  }
}

// The stored value is always updated, even with no control, so a later load starts from it. A live
// control is changed as well, keeping its stacking order and activation.
void WriteCommon(UnitRecord& unit, int position, const runtime::ValueRecord& value) {
  UnitObject* object = unit.object;
  platform::Hwnd hwnd = object ? object->hwnd() : 0;
  constexpr uint32_t keep = platform::SwpNoZOrder | platform::SwpNoActivate;
  switch (position) {
    case prop::Left:
    case prop::Top: {
      // Example: -40000 is clamped to -32627. The other coordinate is taken from the live
      // rectangle, so only one axis moves.
      int32_t v = std::clamp(value.Int(), -PositionLimit, PositionLimit);
      (position == prop::Left ? unit.stored.left : unit.stored.top) = v;
      if (hwnd) {
        platform::Rect rect = LiveRect(unit);
        platform::SetWindowPos(hwnd, 0, position == prop::Left ? v : rect.left, position == prop::Top ? v : rect.top,
                               0, 0, keep | platform::SwpNoSize);
      }
      return;
    }
    case prop::Width:
    case prop::Height: {
      int32_t v = std::clamp(value.Int(), 0, PositionLimit);
      (position == prop::Width ? unit.stored.width : unit.stored.height) = v;
      if (hwnd) {
        platform::Rect rect = LiveRect(unit);
        platform::SetWindowPos(hwnd, 0, 0, 0, position == prop::Width ? v : rect.Width(),
                               position == prop::Height ? v : rect.Height(), keep | platform::SwpNoMove);
      }
      return;
    }
    case prop::Tag:
      unit.stored.tag = runtime::TextOrEmpty(value.TextPointer());
      return;
    case prop::Visible: {
      // Either half of the value being non-zero counts as true.
      bool visible = value.low != 0 || value.high != 0;
      unit.stored.flags = visible ? unit.stored.flags | FlagVisible : unit.stored.flags & ~FlagVisible;
      if (!hwnd) return;
      // Hiding always applies. Showing is skipped for types whose descriptor is marked never
      // shown, and only the window's own unit is activated when shown.
      if (!visible) platform::ShowWindow(hwnd, platform::SwHide);
      else if (!(object->descriptor()->state & StateNeverShown)) {
        platform::ShowWindow(hwnd, object->type() == TypeWindow ? platform::SwShow : platform::SwShowNa);
      }
      return;
    }
    case prop::Disabled: {
      bool disabled = value.low != 0 || value.high != 0;
      unit.stored.flags = disabled ? unit.stored.flags | FlagDisabled : unit.stored.flags & ~FlagDisabled;
      if (hwnd) platform::EnableWindow(hwnd, !disabled);
      return;
    }
    default: {
      const void* block = value.Pointer();
      size_t length = runtime::ByteSetLength(block);
      // An empty byte set is stored as four zero bytes. The old cursor is destroyed before a new
      // one is made, and a cursor is made only for a loaded unit.
      std::string data = length ? std::string(reinterpret_cast<const char*>(runtime::ByteSetData(block)), length)
                                : std::string(4, '\0');
      if (unit.cursor) platform::DestroyCursor(unit.cursor);
      unit.cursor = object ? MakeCursor(data) : 0;
      unit.stored.cursorData = data;
      if (hwnd) platform::SetWindowCursor(hwnd, unit.cursor);
      return;
    }
  }
}

// The type code of an own property; 0 when the position is outside the table.
uint16_t OwnTypeCode(const UnitObject& object, int position) {
  const UnitTypeDescriptor* type = object.descriptor();
  // The descriptor's table is indexed by the full position. A position at or past its count gives
  // 0, which callers treat as no such property.
  if (!type || position >= type->propertyCount) return 0;
  return type->properties[position].typeCode;
}

}  // namespace

runtime::ValueRecord GetUnitProperty(uint32_t windowId, uint32_t unitId, int position, int fontPart) {
  UnitRecord& unit = FindUnitOrFail(windowId, unitId);
  // Menu items are checked before the negative-position test and take positions 0 to 3 directly.
  if (unit.stored.IsMenuItem()) return MenuItemProperty(unit, position);
  if (position < 0) return {};
  if (position < FirstOwnPosition) return ReadCommon(unit, position);
  // Own properties are read only through a live object, so reading one while the window is
  // unloaded raises an error.
  if (!unit.object) runtime::RaiseRuntimeError(runtime::NoErrorCode, "指定窗口尚未载入");
  uint16_t code = OwnTypeCode(*unit.object, position);
  auto read = reinterpret_cast<ReadOperation>(unit.object->descriptor()->interfaceRoutine(OperationReadProperty));
  RawProperty raw;
  // A zero type code, a missing read routine or a refused read each yield an empty record. The
  // routine receives the own offset, position minus FirstOwnPosition.
  if (!code || !read || !read(unit.object, position - FirstOwnPosition, &raw)) return {};
  return RawToValue(code, raw, fontPart);
}

void SetUnitProperty(uint32_t windowId, uint32_t unitId, int position, int fontPart, runtime::ValueRecord value) {
  UnitRecord& unit = FindUnitOrFail(windowId, unitId);
  // Only a menu item's caption can be written; writes to its other positions are ignored.
  if (unit.stored.IsMenuItem()) {
    if (position == 0) unit.stored.menuCaption = runtime::TextOrEmpty(value.TextPointer());
    return;
  }
  if (position < 0) return;
  if (position < FirstOwnPosition) {
    WriteCommon(unit, position, value);
    return;
  }
  if (!unit.object) runtime::RaiseRuntimeError(runtime::NoErrorCode, "指定窗口尚未载入");
  UnitObject* object = unit.object;
  uint16_t code = OwnTypeCode(*object, position);
  auto read = reinterpret_cast<ReadOperation>(object->descriptor()->interfaceRoutine(OperationReadProperty));
  auto changed = reinterpret_cast<ChangedOperation>(object->descriptor()->interfaceRoutine(OperationPropertyChanged));
  if (!code || !changed) return;
  RawProperty current;
  // For a font, the current value is read first so that ValueToRaw can change only the part named
  // by fontPart and keep the rest.
  if (code == CodeFont && read) read(object, position - FirstOwnPosition, &current);
  RawProperty raw = ValueToRaw(code, value, current, fontPart);
  // A rebuild requested by the change routine runs with events blocked, so destroying and remaking
  // the control raises no events. An object marked released is not rebuilt.
  if (changed(object, position - FirstOwnPosition, &raw) && !object->Released()) {
    BlockEvents();
    object->Rebuild();
    UnblockEvents();
  }
}

}  // namespace window
