// The list view ("SysListView32") in report mode and its header: styles, item
// and column records, messages and notifications.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Notifications of the list view, carried by WmNotify ----
inline constexpr int32_t LvnItemChanging = -100;
inline constexpr int32_t LvnItemChanged = -101;
inline constexpr int32_t LvnInsertItem = -102;
inline constexpr int32_t LvnDeleteItem = -103;
inline constexpr int32_t LvnDeleteAllItems = -104;
inline constexpr int32_t LvnColumnClick = -108;
inline constexpr int32_t LvnItemActivate = -114;
inline constexpr int32_t LvnHotTrack = -121;
// ---- List view ("SysListView32"), report mode ----
inline constexpr uint32_t LvsIcon = 0x0000;
inline constexpr uint32_t LvsReport = 0x0001;
inline constexpr uint32_t LvsSmallIcon = 0x0002;
inline constexpr uint32_t LvsList = 0x0003;
inline constexpr uint32_t LvsTypeMask = 0x0003;
inline constexpr uint32_t LvsSingleSel = 0x0004;
inline constexpr uint32_t LvsShowSelAlways = 0x0008;
inline constexpr uint32_t LvsNoColumnHeader = 0x4000;
inline constexpr uint32_t LvsNoSortHeader = 0x8000;
inline constexpr uint32_t LvsExGridLines = 0x01;
inline constexpr uint32_t LvsExFullRowSelect = 0x20;
inline constexpr uint32_t LvifText = 0x0001;
inline constexpr uint32_t LvifImage = 0x0002;
inline constexpr uint32_t LvifParam = 0x0004;
inline constexpr uint32_t LvifState = 0x0008;
inline constexpr uint32_t LvifIndent = 0x0010;
inline constexpr uint32_t LvisFocused = 0x0001;
inline constexpr uint32_t LvisSelected = 0x0002;
inline constexpr uint32_t LvisStateImageMask = 0xF000;
inline constexpr uint32_t LvniAll = 0x0000;
inline constexpr uint32_t LvniFocused = 0x0001;
inline constexpr uint32_t LvniSelected = 0x0002;
inline constexpr uint32_t LvfiParam = 0x0001;
inline constexpr uint32_t LvfiString = 0x0002;
inline constexpr uint32_t LvfiPartial = 0x0008;
inline constexpr uint32_t LvfiWrap = 0x0020;
inline constexpr uint32_t LvcfFmt = 0x1;
inline constexpr uint32_t LvcfWidth = 0x2;
inline constexpr uint32_t LvcfText = 0x4;
inline constexpr uint32_t LvcfSubItem = 0x8;
inline constexpr int32_t LvcfmtLeft = 0;
inline constexpr int32_t LvcfmtRight = 1;
inline constexpr int32_t LvcfmtCenter = 2;

struct ListViewItem {
  uint32_t mask = 0;        // Lvif*
  int32_t item = 0;
  int32_t subItem = 0;      // the column
  uint32_t state = 0;
  uint32_t stateMask = 0;
  char* text = nullptr;     // GBK; for reading a buffer of textMax bytes
  int32_t textMax = 0;
  int32_t image = -1;
  intptr_t lParam = 0;
  int32_t indent = 0;
};
struct ListViewColumn {
  uint32_t mask = 0;        // Lvcf*
  int32_t format = LvcfmtLeft;
  int32_t width = 0;
  char* text = nullptr;
  int32_t textMax = 0;
  int32_t subItem = 0;
};
struct ListViewFindInfo {
  uint32_t flags = LvfiString;  // LvfiString (whole text), LvfiPartial (prefix), LvfiParam; no case
  const char* text = nullptr;
  intptr_t lParam = 0;
};
// LvnItemChanged and the other item notifications (NMLISTVIEW).
struct ListViewNotify {
  NotifyHeader header;
  int32_t item = -1;
  int32_t subItem = 0;
  uint32_t newState = 0;
  uint32_t oldState = 0;
  uint32_t changed = 0;   // LvifState for state changes
  Point action;
  intptr_t lParam = 0;
};

inline constexpr uint32_t LvmGetItemCount = 0x1004;
inline constexpr uint32_t LvmGetItem = 0x1005;  // lParam ListViewItem* (item, subItem, mask); true on success
inline constexpr uint32_t LvmSetItem = 0x1006;
inline constexpr uint32_t LvmInsertItem = 0x1007;  // lParam ListViewItem*; item beyond the count appends; result index or -1
inline constexpr uint32_t LvmDeleteItem = 0x1008;  // wParam index
inline constexpr uint32_t LvmDeleteAllItems = 0x1009;
inline constexpr uint32_t LvmGetNextItem = 0x100C;  // wParam: start (-1: from the first), lParam: Lvni*; result index or -1
inline constexpr uint32_t LvmFindItem = 0x100D;  // wParam: start (-1: from the first; the search begins after start); lParam ListViewFindInfo*
inline constexpr uint32_t LvmEnsureVisible = 0x1013;
inline constexpr uint32_t LvmGetColumn = 0x1019;  // wParam column, lParam ListViewColumn*; false past the last column
inline constexpr uint32_t LvmSetColumn = 0x101A;
inline constexpr uint32_t LvmInsertColumn = 0x101B;  // wParam index, lParam ListViewColumn*; result index or -1
inline constexpr uint32_t LvmDeleteColumn = 0x101C;
inline constexpr uint32_t LvmGetColumnWidth = 0x101D;
inline constexpr uint32_t LvmSetColumnWidth = 0x101E;
inline constexpr uint32_t LvmGetHeader = 0x101F;  // the header control's handle ("SysHeader32")
inline constexpr uint32_t LvmGetTopIndex = 0x1027;
inline constexpr uint32_t LvmGetCountPerPage = 0x1028;
inline constexpr uint32_t LvmSetItemState = 0x102B;  // wParam index (-1: every item), lParam ListViewItem* (state, stateMask)
inline constexpr uint32_t LvmGetItemState = 0x102C;  // wParam index, lParam mask; result the state bits
inline constexpr uint32_t LvmGetItemText = 0x102D;  // wParam index, lParam ListViewItem* (subItem, text, textMax); result bytes copied
inline constexpr uint32_t LvmSetItemText = 0x102E;  // wParam index, lParam ListViewItem* (subItem, text)
inline constexpr uint32_t LvmGetSelectedCount = 0x1032;
inline constexpr uint32_t LvmSetExtendedStyle = 0x1036;  // wParam mask (0: all), lParam LvsEx*
inline constexpr uint32_t LvmGetExtendedStyle = 0x1037;
inline constexpr uint32_t HdmGetItemCount = 0x1200;  // to the header: the number of columns

}  // namespace platform
