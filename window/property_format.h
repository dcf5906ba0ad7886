// Byte layout of a unit's property block and of the structured byte strings kept in it.
#pragma once

#include <cstdint>

namespace window {

// Property block (the rest of a unit record after its reserved tail)
//   OFFSET  SIZE      DESCRIPTION
//   0       4         layout version of the unit's type
//   4       var       the fields of that version, in the type's order; each
//                     field is one of the forms below
// An empty block means every property takes its default. A version above the
// type's own, or a block that ends inside a field, makes the unit's creation fail.
//
// Field forms
//   word      4       number, choice, logic value or colour
//   half      2       a 16-bit value (the edit box's password character)
//   bytes     4+n     32-bit length, then the bytes (pictures, fonts, type data)
//   text      4+n     32-bit length, then the GBK bytes (no NUL)
//   text list 2|6+..  16-bit count, or 0xFFFF followed by a 32-bit count when the
//                     count is 65535 or more; then that many texts
inline constexpr uint16_t LongListMarker = 0xFFFF;

// Font (a bytes field; empty = the default interface font)
//   OFFSET  SIZE      DESCRIPTION
//   0       4         size in points
//   4       4         angle, tenths of a degree (0..3599)
//   8       4         weight (400 normal, 700 bold)
//   12      1         italic
//   13      1         underline
//   14      1         strike-out
//   15      1         reserved, zero
//   16      32        face name, GBK, NUL-padded (at most 31 bytes)
inline constexpr uint32_t FontFaceSize = 32;
inline constexpr uint32_t FontSize = 16 + FontFaceSize;
static_assert(FontSize == 48);
inline constexpr int32_t FontWeightNormal = 400;
inline constexpr int32_t FontWeightBold = 700;

// Status-bar panes (a bytes field)
//   0       4         pane count P
//   then per pane:    width (4), shown text (text form), second text (text form)
//
// List-view columns (a bytes field)
//   0       4         column count K
//   then per column:  width (4), alignment (4: 0 left, 1 right, 2 centre),
//                     title (text form)
//
// Combo-box item values (a bytes field): one 32-bit value per item.

}  // namespace window
