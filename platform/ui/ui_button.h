// The button control ("BUTTON"): push button, check box, radio button and group box.
#pragma once

#include <cstdint>

namespace platform {

// ---- Buttons ("BUTTON": push button, check box, radio button, group box) ----
inline constexpr uint32_t BsPushButton = 0x0;
inline constexpr uint32_t BsDefPushButton = 0x1;
inline constexpr uint32_t BsCheckBox = 0x2;
inline constexpr uint32_t BsAutoCheckBox = 0x3;
inline constexpr uint32_t BsRadioButton = 0x4;
inline constexpr uint32_t Bs3State = 0x5;
inline constexpr uint32_t BsAuto3State = 0x6;
inline constexpr uint32_t BsGroupBox = 0x7;
inline constexpr uint32_t BsAutoRadioButton = 0x9;
inline constexpr uint32_t BsTypeMask = 0xF;
inline constexpr uint32_t BsLeftText = 0x20;
inline constexpr uint32_t BsNotify = 0x4000;
inline constexpr uint32_t BmGetCheck = 0x00F0;
inline constexpr uint32_t BmSetCheck = 0x00F1;
inline constexpr uint32_t BmGetState = 0x00F2;
inline constexpr uint32_t BmSetState = 0x00F3;
inline constexpr uint32_t BmClick = 0x00F5;
inline constexpr uintptr_t BstUnchecked = 0;
inline constexpr uintptr_t BstChecked = 1;
inline constexpr uintptr_t BstIndeterminate = 2;
inline constexpr uintptr_t BstPushed = 4;
// BnSetFocus / BnKillFocus are sent only by buttons with BsNotify.
inline constexpr uint16_t BnClicked = 0;
inline constexpr uint16_t BnDoubleClicked = 5;
inline constexpr uint16_t BnSetFocus = 6;
inline constexpr uint16_t BnKillFocus = 7;

}  // namespace platform
