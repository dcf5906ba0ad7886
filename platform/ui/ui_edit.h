// The edit control ("EDIT"): styles, messages and notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Edit control ("EDIT") ----
inline constexpr uint32_t EsLeft = 0x0000;
inline constexpr uint32_t EsCenter = 0x0001;
inline constexpr uint32_t EsRight = 0x0002;
inline constexpr uint32_t EsMultiline = 0x0004;
inline constexpr uint32_t EsUpperCase = 0x0008;
inline constexpr uint32_t EsLowerCase = 0x0010;
inline constexpr uint32_t EsPassword = 0x0020;
inline constexpr uint32_t EsAutoVScroll = 0x0040;
inline constexpr uint32_t EsAutoHScroll = 0x0080;
inline constexpr uint32_t EsNoHideSel = 0x0100;
inline constexpr uint32_t EsReadOnly = 0x0800;
inline constexpr uint32_t EsWantReturn = 0x1000;
inline constexpr uint32_t EsNumber = 0x2000;
inline constexpr uint32_t EmGetSel = 0x00B0;  // wParam, lParam: uint32_t* start / end (or null); result MakeLParam(start, end); in bytes
inline constexpr uint32_t EmSetSel = 0x00B1;  // wParam start, lParam end, in bytes; start -1 removes the selection, end -1 is the end
inline constexpr uint32_t EmReplaceSel = 0x00C2;  // lParam: const char*
inline constexpr uint32_t EmSetLimitText = 0x00C5;  // wParam: limit in bytes of typed input (0: no limit; 30000 at creation)
inline constexpr uint32_t EmSetPasswordChar = 0x00CC;  // wParam: the character (0: show the text)
inline constexpr uint32_t EmSetReadOnly = 0x00CF;  // wParam: 1 or 0
inline constexpr uint32_t EmGetLimitText = 0x00D5;
inline constexpr uint16_t EnSetFocus = 0x0100;
inline constexpr uint16_t EnKillFocus = 0x0200;
inline constexpr uint16_t EnChange = 0x0300;
inline constexpr uint16_t EnUpdate = 0x0400;
inline constexpr uint16_t EnMaxText = 0x0501;

// The characters of an edit control's text, as the person typed or pasted
// them, that GBK cannot hold (each once, in order): its GBK text shows them as
// "?". Empty for any other window.
std::vector<char32_t> CharactersGbkCannotHold(Hwnd hwnd);

}  // namespace platform
