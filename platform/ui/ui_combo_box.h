// The combo box ("COMBOBOX"): styles, messages and notifications.
#pragma once

#include <cstdint>

namespace platform {

// ---- Combo box ("COMBOBOX") ----
// For the drop-down kinds the height given at creation is the height with the
// list dropped; the control itself is as high as its selection field.
inline constexpr uint32_t CbsSimple = 0x1;
inline constexpr uint32_t CbsDropDown = 0x2;
inline constexpr uint32_t CbsDropDownList = 0x3;
inline constexpr uint32_t CbsKindMask = 0x3;
inline constexpr uint32_t CbsAutoHScroll = 0x40;
inline constexpr uint32_t CbsSort = 0x100;
inline constexpr uint32_t CbGetEditSel = 0x0140;
inline constexpr uint32_t CbLimitText = 0x0141;
inline constexpr uint32_t CbSetEditSel = 0x0142;
inline constexpr uint32_t CbAddString = 0x0143;  // lParam text; result: index, CbErr on failure
inline constexpr uint32_t CbDeleteString = 0x0144;  // wParam index; result: items left, CbErr
inline constexpr uint32_t CbGetCount = 0x0146;
inline constexpr uint32_t CbGetCurSel = 0x0147;  // CbErr (-1) when nothing is selected
inline constexpr uint32_t CbGetLbText = 0x0148;  // wParam index, lParam char* buffer (large enough); result length, CbErr
inline constexpr uint32_t CbGetLbTextLen = 0x0149;
inline constexpr uint32_t CbInsertString = 0x014A;  // wParam index (-1: the end), lParam text; result index, CbErr past the end
inline constexpr uint32_t CbResetContent = 0x014B;
inline constexpr uint32_t CbFindString = 0x014C;  // wParam: search after this index (-1: from the start, wrapping); lParam: prefix; no case
inline constexpr uint32_t CbSelectString = 0x014D;
inline constexpr uint32_t CbSetCurSel = 0x014E;  // wParam index (-1 clears); no notification; result index, CbErr
inline constexpr uint32_t CbShowDropDown = 0x014F;
inline constexpr uint32_t CbGetItemData = 0x0150;
inline constexpr uint32_t CbSetItemData = 0x0151;
inline constexpr uint32_t CbGetDroppedState = 0x0157;
inline constexpr uint32_t CbFindStringExact = 0x0158;
constexpr intptr_t CbErr = -1;
inline constexpr uint16_t CbnSelChange = 1;
inline constexpr uint16_t CbnDblClk = 2;
inline constexpr uint16_t CbnSetFocus = 3;
inline constexpr uint16_t CbnKillFocus = 4;
inline constexpr uint16_t CbnEditChange = 5;
inline constexpr uint16_t CbnEditUpdate = 6;
inline constexpr uint16_t CbnDropDown = 7;
inline constexpr uint16_t CbnCloseUp = 8;
inline constexpr uint16_t CbnSelEndOk = 9;
inline constexpr uint16_t CbnSelEndCancel = 10;

}  // namespace platform
