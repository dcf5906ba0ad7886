// Byte layout of the template section: the stored description of every window and its units.
#pragma once

#include <cstdint>

namespace window {

// The template section is a little-endian byte stream. All integers are 32-bit.
// A counted text is a 32-bit byte length followed by that many bytes (no NUL);
// a plain text is NUL-terminated GBK.
//
// Section
//   OFFSET  SIZE      DESCRIPTION
//   0       4         L, byte length of the window table (a multiple of 8)
//   4       L/2       L/8 window identifiers, in template order
//   4+L/2   L/2       L/8 slots; the loader puts the loaded window records there
//                     (stored values are ignored)
//   4+L     ...       one window record per identifier, in the same order
//
// Window record
//   OFFSET  SIZE      DESCRIPTION
//   0       4         first leading value (0 for the main window)
//   4       4         second leading value (0x1901000E for the main window)
//   8       4+n       first counted text
//   ...     4+n       second counted text
//   ...     4         N, the unit count
//   ...     4         B, byte length of the unit block
//   ...     B         unit block:
//                       N unit identifiers (4 each)
//                       N offsets (4 each), measured from the first byte after
//                         the offsets; each points at a 32-bit record length R
//                         followed by R bytes of unit record
//                       the records; the first is always the window's own unit
//
// Unit record (R bytes; "var" marks variable-length fields)
//   OFFSET  SIZE      DESCRIPTION
//   0       4         data type number (0x10001 for the window's own unit)
//   4       4         event link: a unit of the same window whose event table
//                     this unit uses; 0 = none
//   8       16        reserved, zero
//   24      var       name, plain text ("编辑框1"; empty for the window's own unit)
//   var     var       second name, plain text
//   +0      4         object slot, 0 in the section
//   +4      16        left, top, width, height (signed); relative to the parent's
//                     client area, the screen position and outer size for the
//                     window's own unit
//   +20     4         cursor slot, 0 in the section
//   +24     4         parent unit identifier; 0 = the window
//   +28     4+4C      C, then C child unit identifiers
//   var     4+n       cursor data, counted: a 4-byte standard pointer number
//                     (0 = default) or -1 followed by a cursor file image
//   var     var       tag, plain text
//   +0      4         reserved, zero
//   +4      4         flags: bit 0 visible, bit 1 disabled, bit 2 tab stop
//   +8      4         tab order
//   +12     4+8E      E, then E pairs (event number signed, handler offset);
//                     offset 0xFFFFFFFF (-1) = no handler
//   var     20        reserved, zero
//   var     rest      property block of the unit's type (may be empty)
//
// Menu-item record (an identifier with (id & 0x0F000000) == 0x06000000 and
// (id & 0xF0000000) == 0x20000000)
//   0       4         data type number
//   4       4         event link
//   8       16        reserved
//   24      var       name, plain text
//   var     var       second name, plain text
//   +0      12        three values
//   +12     var       caption, plain text
//   var     4         handler offset (0xFFFFFFFF = none)
//
// A handler offset counts entries of the application's handler table (the code
// base of the application image descriptor): the loader turns offset k into the
// address of entry k.

inline constexpr uint32_t WindowTableEntrySize = 8;  // an identifier and a slot
inline constexpr uint32_t WindowLeadingValues = 2;
inline constexpr uint32_t UnitBlockEntrySize = 8;    // an identifier and an offset

inline constexpr uint32_t UnitHeadSize = 4 + 4 + 16;             // type, event link, reserved
inline constexpr uint32_t UnitReservedHeadSize = 16;
inline constexpr uint32_t UnitPlaceSize = 4 + 16 + 4 + 4;        // object slot, rectangle, cursor slot, parent
inline constexpr uint32_t UnitStateSize = 4 + 4 + 4;             // reserved, flags, tab order
inline constexpr uint32_t EventEntrySize = 8;
inline constexpr uint32_t UnitReservedTailSize = 20;
inline constexpr uint32_t MenuValueCount = 3;
static_assert(UnitHeadSize == 24);
static_assert(UnitPlaceSize == 28);
static_assert(UnitStateSize == 12);
static_assert(EventEntrySize == 8);

// The smallest unit record: empty names, no children, empty cursor data, empty
// tag, no events, empty property block.
inline constexpr uint32_t MinimumUnitRecordSize =
    UnitHeadSize + 1 + 1 + UnitPlaceSize + 4 + 4 + 1 + UnitStateSize + 4 + UnitReservedTailSize;
static_assert(MinimumUnitRecordSize == 99);

inline constexpr uint32_t NoHandlerOffset = 0xFFFFFFFFu;

// Identifier kinds (high byte).
inline constexpr uint32_t WindowIdKind = 0x52000000u;
inline constexpr uint32_t OwnUnitIdKind = 0x06000000u;
inline constexpr uint32_t UnitIdKind = 0x16000000u;
inline constexpr uint32_t MenuIdKind = 0x26000000u;

inline constexpr bool IsMenuItemId(uint32_t id) {
  return (id & 0x0F000000u) == 0x06000000u && (id & 0xF0000000u) == 0x20000000u;
}
static_assert(IsMenuItemId(0x26010005u) && !IsMenuItemId(0x06010000u) && !IsMenuItemId(0x16011EC9u));

// Unit record flags.
inline constexpr uint32_t FlagVisible = 0x1;
inline constexpr uint32_t FlagDisabled = 0x2;
inline constexpr uint32_t FlagTabStop = 0x4;

}  // namespace window
