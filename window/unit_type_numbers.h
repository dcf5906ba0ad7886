// Data type numbers of the unit types the window runtime has: ((library + 1) << 16) | (type + 1).
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace window {

// Taken from the runtime's own constant so that the window type number stays the same in both
// places.
inline constexpr uint32_t TypeWindow = runtime::TypeWindow;
// Each number follows the header's formula. For example, 0x10005 has a high half of 1, which is
// library 0, and a low half of 5, which is type 4. The gaps, such as between 0x10006 and 0x10009,
// are type numbers that have no unit class here.
inline constexpr uint32_t TypeEditBox = 0x10005;
inline constexpr uint32_t TypePicBox = 0x10006;
inline constexpr uint32_t TypeGroupBox = 0x10009;
inline constexpr uint32_t TypeLabel = 0x1000A;
inline constexpr uint32_t TypeButton = 0x1000B;
inline constexpr uint32_t TypeCheckBox = 0x1000C;
inline constexpr uint32_t TypeComboBox = 0x1000E;
inline constexpr uint32_t TypeCommonDlg = 0x1001F;
inline constexpr uint32_t TypeTimer = 0x10020;
// The second library's types start here: 0x20002 has a high half of 2, which is library 1, and a
// low half of 2, which is type 1.
inline constexpr uint32_t TypeStatusBar = 0x20002;
inline constexpr uint32_t TypeListView = 0x20004;
inline constexpr uint32_t TypeTransLabel = 0x20005;

// Own property positions that the runtime, the application or the templates use.
namespace prop {
// Positions 0 to 7 are shared by every unit type. Each type numbers its own properties from 8 on,
// so one position means a different property per type: 8 is the window's caption, the edit box's
// content and the button's picture. Some code uses these positions as bare numbers that must stay
// equal to the constants: Caption() reads Bytes(8), Bytes(10) and Bytes(11), and WindowUnit reads
// Word(21), Word(22) and Word(27).
inline constexpr int Left = 0, Top = 1, Width = 2, Height = 3, Tag = 4, Visible = 5, Disabled = 6, MousePointer = 7;
// window
inline constexpr int WindowCaption = 8, WindowBorder = 9, WindowBackColour = 10, WindowControlBox = 15,
                     WindowMaxBox = 16, WindowMinBox = 17, WindowStartState = 18, WindowEnterMovesFocus = 21,
                     WindowEscapeCloses = 22, WindowF1Help = 23, WindowHelpFile = 24, WindowHelpContext = 25,
                     WindowDragByBody = 27;
// EditBox
inline constexpr int EditContent = 8, EditBorder = 9, EditTextColour = 10, EditBackColour = 11, EditFont = 12,
                     EditHideSelection = 13, EditMaxLength = 14, EditMultiLine = 15, EditScrollBars = 16,
                     EditAlignment = 17, EditInputMode = 18, EditPasswordChar = 19, EditLetterCase = 20,
                     EditSpinMode = 21, EditSpinLower = 22, EditSpinUpper = 23, EditSelStart = 24,
                     EditSelLength = 25, EditSelText = 26;
// PicBox
inline constexpr int PicBorder = 8, PicBackColour = 9, PicPicture = 10, PicDisplayMode = 11, PicAnimate = 12;
// GroupBox
inline constexpr int GroupCaption = 8, GroupAlignment = 9, GroupTextColour = 10, GroupBackColour = 11, GroupFont = 12;
// Label
inline constexpr int LabelCaption = 8, LabelFont = 15, LabelTextColour = 16, LabelBackColour = 17,
                     LabelPicture = 18;
// Button
inline constexpr int ButtonPicture = 8, ButtonKind = 9, ButtonCaption = 10, ButtonFont = 13;
// CheckBox
inline constexpr int CheckPicture = 8, CheckCaption = 11, CheckTextColour = 15, CheckBackColour = 16,
                     CheckFont = 17, CheckMark = 18;
// ComboBox
inline constexpr int ComboKind = 8, ComboContent = 9, ComboMaxLength = 10, ComboSelStart = 11, ComboSelLength = 12,
                     ComboSelText = 13, ComboSorted = 14, ComboItemHeight = 15, ComboTextColour = 16,
                     ComboBackColour = 17, ComboFont = 18, ComboSelection = 19, ComboItems = 20,
                     ComboItemValues = 21;
// CommonDlg
inline constexpr int DialogKind = 8, DialogTitle = 9, DialogFileName = 10, DialogFilter = 11,
                     DialogFilterIndex = 12, DialogInitialDir = 13, DialogDefaultExt = 14;
// Timer
inline constexpr int TimerPeriod = 8;
// StatusBar
inline constexpr int StatusPanes = 8, StatusSizeGrip = 9;
// ListView
inline constexpr int ListViewKind = 8, ListBorder = 9, ListTextColour = 10, ListBackColour = 11, ListFont = 12,
                     ListColumns = 13, ListFullRowSelect = 14, ListGridLines = 15, ListShowSelectionAlways = 16,
                     ListSingleSelection = 17, ListCurrentItem = 35;
// TransLabel
inline constexpr int TransCaption = 8, TransTextColour = 9, TransFont = 10, TransAlignment = 11;
}  // namespace prop

// The colour value that stands for the system's button-face colour.
inline constexpr uint32_t ButtonFaceColour = 0xFF000000u;

}  // namespace window
