// The clipboard: CF_TEXT blocks of global memory in GBK.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Clipboard (CF_TEXT in GBK <-> the desktop's text in UTF-8) ----
inline constexpr uint32_t CfText = 1;
inline constexpr uint32_t CfUnicodeText = 13;
// Global memory handles come from GlobalAlloc (see modules.h).
bool OpenClipboard(Hwnd owner);  // false while this program already has it open
bool EmptyClipboard();
// Takes ownership of the global memory block for CfText (its text up to the
// first zero byte) and puts the text on the desktop's clipboard. Returns the
// handle, 0 on failure (clipboard not open, other format, bad handle).
uint32_t SetClipboardData(uint32_t format, uint32_t memory);
// A new global memory block with the clipboard's text in GBK, 0 when there is none.
uint32_t GetClipboardData(uint32_t format);
bool IsClipboardFormatAvailable(uint32_t format);
bool CloseClipboard();

}  // namespace platform
