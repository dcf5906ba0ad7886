// The built-in controls: edit, buttons, combo box, list view and status bar.
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_edit.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_status_bar.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_window.h"

namespace platform::testing {
namespace {

using ControlTest = WindowTest;

// Edit positions and lengths count GBK bytes: 中 and 文 take two each, so "中文ab" is 6 bytes long.
TEST_F(ControlTest, EditSelectionCountsGbkBytes) {
  Hwnd edit = Child("EDIT", "中文ab", WsBorder, 10, 10, 120, 20, 100);
  EXPECT_EQ(SendMessage(edit, WmGetTextLength, 0, 0), 6);
  // Bytes 2 to 5 cover 文 and a, so replacing them with X leaves 中Xb.
  SendMessage(edit, EmSetSel, 2, 5);  // from after 中 to after a
  uint32_t start = 0, end = 0;
  SendMessage(edit, EmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 5u);
  SendMessage(edit, EmReplaceSel, 0, reinterpret_cast<intptr_t>("X"));
  EXPECT_EQ(GetWindowText(edit), "中Xb");
  // Start 0 and end -1 select everything; the end reads 4, the bytes of 中 (2), X and b.
  SendMessage(edit, EmSetSel, 0, -1);
  SendMessage(edit, EmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 4u);
}

TEST_F(ControlTest, EditReportsEveryChangeOnce) {
  Hwnd edit = Child("EDIT", "abc", WsBorder, 10, 10, 120, 20, 100);
  // Setting the text reports EnChange even when it is unchanged, one per call.
  SetWindowText(edit, "abc");  // the same text still reports a change
  EXPECT_EQ(Commands(main_, edit, EnChange), 1);
  SetWindowText(edit, "xyz");
  EXPECT_EQ(Commands(main_, edit, EnChange), 2);
  SetFocus(edit);
  // The caret goes to byte 3, the end of "xyz", so the typed q appends and adds exactly one more
  // change.
  SendMessage(edit, EmSetSel, 3, 3);
  SimulateText("q");
  Pump();
  EXPECT_EQ(GetWindowText(edit), "xyzq");
  EXPECT_EQ(Commands(main_, edit, EnChange), 3);
}

TEST_F(ControlTest, EditFiltersTypedInputByLimitCaseAndDigits) {
  Hwnd limited = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  SendMessage(limited, EmSetLimitText, 3, 0);
  SetFocus(limited);
  // The limit counts bytes: "ab" uses 2 of 3, 中 needs 2, so it is refused and EnMaxText is
  // reported once.
  SimulateText("ab中");  // 中 needs two more bytes than the limit leaves
  Pump();
  EXPECT_EQ(GetWindowText(limited), "ab");
  EXPECT_EQ(Commands(main_, limited, EnMaxText), 1);

  Hwnd upper = Child("EDIT", "", WsBorder | EsUpperCase, 10, 40, 120, 20, 110);
  SetFocus(upper);
  SimulateText("aB1");
  Pump();
  EXPECT_EQ(GetWindowText(upper), "AB1");

  // EsNumber drops x and -, keeping only the digits.
  Hwnd digits = Child("EDIT", "", WsBorder | EsNumber, 10, 70, 120, 20, 120);
  SetFocus(digits);
  SimulateText("4x2-");
  Pump();
  EXPECT_EQ(GetWindowText(digits), "42");

  // Once read-only, typed characters change nothing.
  SendMessage(digits, EmSetReadOnly, 1, 0);
  SimulateText("9");
  Pump();
  EXPECT_EQ(GetWindowText(digits), "42");
}

// The automatic box flips on a click, the manual one keeps its state; both report one BnClicked.
TEST_F(ControlTest, CheckBoxesToggleOnClickAndKeepProgramState) {
  Hwnd automatic = Child("BUTTON", "auto", BsAutoCheckBox, 10, 10, 100, 20, 100);
  Hwnd manual = Child("BUTTON", "manual", BsCheckBox, 10, 40, 100, 20, 110);
  EXPECT_EQ(SendMessage(automatic, BmGetCheck, 0, 0), static_cast<intptr_t>(BstUnchecked));
  SimulateMouse(automatic, WmLButtonDown, 5, 5);
  SimulateMouse(automatic, WmLButtonUp, 5, 5);
  SimulateMouse(manual, WmLButtonDown, 5, 5);
  SimulateMouse(manual, WmLButtonUp, 5, 5);
  Pump();
  EXPECT_EQ(SendMessage(automatic, BmGetCheck, 0, 0), static_cast<intptr_t>(BstChecked));
  EXPECT_EQ(SendMessage(manual, BmGetCheck, 0, 0), static_cast<intptr_t>(BstUnchecked));
  EXPECT_EQ(Commands(main_, automatic, BnClicked), 1);
  EXPECT_EQ(Commands(main_, manual, BnClicked), 1);
  // Setting the check mark is no click.
  SendMessage(manual, BmSetCheck, BstChecked, 0);
  EXPECT_EQ(SendMessage(manual, BmGetCheck, 0, 0), static_cast<intptr_t>(BstChecked));
  EXPECT_EQ(Commands(main_, manual, BnClicked), 1);
  // BmClick on the checked automatic box unchecks it and counts as a second click.
  SendMessage(automatic, BmClick, 0, 0);
  EXPECT_EQ(SendMessage(automatic, BmGetCheck, 0, 0), static_cast<intptr_t>(BstUnchecked));
  EXPECT_EQ(Commands(main_, automatic, BnClicked), 2);
}

// After SetParent the button keeps the left coordinate it was given, 20, now in the group box, and
// its clicks are still counted on main_.
TEST_F(ControlTest, NotificationsOfControlsInAGroupBoxReachTheWindow) {
  Hwnd group = Child("BUTTON", "group", BsGroupBox, 10, 10, 200, 100, 100);
  Hwnd button = Child("BUTTON", "in", BsPushButton, 20, 20, 60, 24, 110);
  SetParent(button, group);
  EXPECT_EQ(GetParent(button), group);
  Rect r;
  GetWindowRectInParent(button, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_TRUE(IsWindowVisible(button));
  SendMessage(button, BmClick, 0, 0);
  EXPECT_EQ(Commands(main_, button, BnClicked), 1);
}

int32_t ComboCount(Hwnd combo) { return static_cast<int32_t>(SendMessage(combo, CbGetCount, 0, 0)); }

TEST_F(ControlTest, ComboBoxItemsDataAndSelection) {
  // The given height 160 is the room of the dropped list; the control itself is at most 30 high.
  Hwnd combo = Child("COMBOBOX", "", CbsDropDownList, 10, 10, 136, 160, 100);
  Rect r;
  GetWindowRectInParent(combo, &r);
  EXPECT_LE(r.Height(), 30);  // the dropped list's room is not the control's height
  // Each add without CbsSort appends and selects nothing; "常用图片" is 8 GBK bytes, checked at
  // CbGetLbText below.
  EXPECT_EQ(SendMessage(combo, CbAddString, 0, reinterpret_cast<intptr_t>("常用图片")), 0);
  EXPECT_EQ(SendMessage(combo, CbGetCurSel, 0, 0), CbErr);  // adding selects nothing
  EXPECT_EQ(SendMessage(combo, CbAddString, 0, reinterpret_cast<intptr_t>("b")), 1);
  // After these the items are a, 常用图片, b, c: insert at 0 goes first, 5 is past the 3 items and
  // fails, -1 appends at 3.
  EXPECT_EQ(SendMessage(combo, CbInsertString, 0, reinterpret_cast<intptr_t>("a")), 0);
  EXPECT_EQ(SendMessage(combo, CbInsertString, 5, reinterpret_cast<intptr_t>("z")), CbErr);
  EXPECT_EQ(SendMessage(combo, CbInsertString, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>("c")), 3);
  EXPECT_EQ(ComboCount(combo), 4);
  // Item 1 is 常用图片; index 9 lies past the 4 items and gives CbErr.
  SendMessage(combo, CbSetItemData, 1, 77);
  EXPECT_EQ(SendMessage(combo, CbGetItemData, 1, 0), 77);
  EXPECT_EQ(SendMessage(combo, CbGetItemData, 9, 0), CbErr);
  char buffer[64];
  EXPECT_EQ(SendMessage(combo, CbGetLbText, 1, reinterpret_cast<intptr_t>(buffer)), 8);
  EXPECT_STREQ(buffer, "常用图片");

  // Selects b; deleting a moves it to index 1, then deleting b itself clears the selection,
  // leaving 常用图片 and c.
  EXPECT_EQ(SendMessage(combo, CbSetCurSel, 2, 0), 2);
  EXPECT_EQ(Commands(main_, combo, CbnSelChange), 0);  // the program's selection is not reported
  EXPECT_EQ(SendMessage(combo, CbDeleteString, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo, CbGetCurSel, 0, 0), 1);  // the selection follows its item
  EXPECT_EQ(SendMessage(combo, CbDeleteString, 1, 0), 2);
  EXPECT_EQ(SendMessage(combo, CbGetCurSel, 0, 0), CbErr);
  EXPECT_EQ(SendMessage(combo, CbSetCurSel, 7, 0), CbErr);
  // Exact search ignores case, so "C" finds c at 1; "常用" is a prefix of item 0.
  EXPECT_EQ(SendMessage(combo, CbFindStringExact, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>("C")), 1);
  EXPECT_EQ(SendMessage(combo, CbFindString, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>("常用")), 0);

  // The user's choice is reported.
  SetFocus(combo);
  // The program selects item 0, then the user's Down key moves to 1 and brings the first
  // CbnSelChange.
  SendMessage(combo, CbSetCurSel, 0, 0);
  SimulateKey(VkDown, true);
  SimulateKey(VkDown, false);
  Pump();
  EXPECT_EQ(SendMessage(combo, CbGetCurSel, 0, 0), 1);
  EXPECT_EQ(Commands(main_, combo, CbnSelChange), 1);

  // Dropping the list down keeps the focus on the box.
  SendMessage(combo, CbShowDropDown, 1, 0);
  Pump();
  EXPECT_EQ(SendMessage(combo, CbGetDroppedState, 0, 0), 1);
  EXPECT_EQ(Commands(main_, combo, CbnDropDown), 1);
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_EQ(Commands(main_, combo, CbnKillFocus), 0);
  SendMessage(combo, CbShowDropDown, 0, 0);
  Pump();
  EXPECT_EQ(Commands(main_, combo, CbnCloseUp), 1);
  EXPECT_EQ(GetFocus(), combo);
}

// One LvnItemChanged as the parent received it.
struct ItemChange {
  int32_t item;
  uint32_t oldState;
  uint32_t newState;
};
// Shared by ListParentProc and the tests; each test clears it before the step it checks.
std::vector<ItemChange> itemChanges;

// Records item changes, then hands every message on to RecordingProc so command counting still
// works.
intptr_t ListParentProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmNotify) {
    auto* header = reinterpret_cast<NotifyHeader*>(lParam);
    if (header->code == LvnItemChanged) {
      auto* notice = reinterpret_cast<ListViewNotify*>(lParam);
      itemChanges.push_back(ItemChange{notice->item, notice->oldState, notice->newState});
    }
  }
  return RecordingProc(hwnd, message, wParam, lParam);
}

void AddColumn(Hwnd list, int index, const char* text, int width) {
  ListViewColumn column;
  column.mask = LvcfText | LvcfWidth;
  column.text = const_cast<char*>(text);
  column.width = width;
  SendMessage(list, LvmInsertColumn, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&column));
}

// The second cell is set on the index LvmInsertItem returns, not on at, because a position past
// the end is appended: at 99 with one row gives 1.
int32_t AddRow(Hwnd list, int32_t at, const char* first, const char* second) {
  ListViewItem item;
  item.mask = LvifText;
  item.item = at;
  item.text = const_cast<char*>(first);
  auto index = static_cast<int32_t>(SendMessage(list, LvmInsertItem, 0, reinterpret_cast<intptr_t>(&item)));
  ListViewItem cell;
  cell.subItem = 1;
  cell.text = const_cast<char*>(second);
  SendMessage(list, LvmSetItemText, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&cell));
  return index;
}

std::string CellText(Hwnd list, int row, int column) {
  // Zero-initialised, so a row the list does not fill, such as 7, reads as "".
  char buffer[64] = {};
  ListViewItem item;
  item.subItem = column;
  item.text = buffer;
  item.textMax = sizeof buffer;
  SendMessage(list, LvmGetItemText, static_cast<uintptr_t>(row), reinterpret_cast<intptr_t>(&item));
  return buffer;
}

// Only the bits in mask change; state gives their new values.
void SetItemState(Hwnd list, int32_t row, uint32_t state, uint32_t mask) {
  ListViewItem item;
  item.state = state;
  item.stateMask = mask;
  SendMessage(list, LvmSetItemState, static_cast<uintptr_t>(row), reinterpret_cast<intptr_t>(&item));
}

TEST_F(ControlTest, ListViewRowsCellsAndColumns) {
  Hwnd list = Child("SysListView32", "", LvsReport | LvsSingleSel, 8, 40, 248, 200, 100, WsExClientEdge);
  AddColumn(list, 0, "序号", 37);
  // Two columns make two header items; the width is read back as given.
  AddColumn(list, 1, "            描述", 189);
  Hwnd header = static_cast<Hwnd>(SendMessage(list, LvmGetHeader, 0, 0));
  EXPECT_EQ(SendMessage(header, HdmGetItemCount, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LvmGetColumnWidth, 1, 0), 189);
  EXPECT_EQ(AddRow(list, -1, "1", "one"), 0);  // a negative index appends
  EXPECT_EQ(AddRow(list, 99, "3", "three"), 1);
  // Inserting at 1 pushes "3" to row 2.
  EXPECT_EQ(AddRow(list, 1, "2", "二"), 1);
  EXPECT_EQ(SendMessage(list, LvmGetItemCount, 0, 0), 3);
  EXPECT_EQ(CellText(list, 1, 1), "二");
  EXPECT_EQ(CellText(list, 2, 0), "3");
  EXPECT_EQ(CellText(list, 7, 0), "");

  ListViewFindInfo find;
  find.flags = LvfiString;
  find.text = "2";
  // Start -1 searches from row 0; an exact "2" is row 1 and an empty exact text matches nothing.
  EXPECT_EQ(SendMessage(list, LvmFindItem, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>(&find)), 1);
  find.text = "";
  EXPECT_EQ(SendMessage(list, LvmFindItem, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>(&find)), -1);
  find.flags = LvfiPartial;
  // A partial search with an empty text matches any row, so starting after row 0 it finds row 1.
  EXPECT_EQ(SendMessage(list, LvmFindItem, 0, reinterpret_cast<intptr_t>(&find)), 1);  // begins after item 0
  EXPECT_TRUE(SendMessage(list, LvmDeleteItem, 0, 0));
  EXPECT_EQ(CellText(list, 0, 1), "二");
  EXPECT_TRUE(SendMessage(list, LvmDeleteAllItems, 0, 0));
  EXPECT_EQ(SendMessage(list, LvmGetItemCount, 0, 0), 0);
}

TEST_F(ControlTest, ListViewReportsStateChangesLosingFirst) {
  SetWindowProc(main_, ListParentProc);
  Hwnd list = Child("SysListView32", "", LvsReport | LvsSingleSel, 8, 40, 248, 200, 100);
  AddColumn(list, 0, "a", 60);
  AddColumn(list, 1, "b", 100);
  for (int i = 0; i < 5; ++i) AddRow(list, -1, "x", "y");
  itemChanges.clear();
  // One change for row 2 from no state to selected and focused.
  SetItemState(list, 2, LvisSelected | LvisFocused, LvisSelected | LvisFocused);
  ASSERT_EQ(itemChanges.size(), 1u);
  EXPECT_EQ(itemChanges[0].item, 2);
  EXPECT_EQ(itemChanges[0].oldState, 0u);
  EXPECT_EQ(itemChanges[0].newState, LvisSelected | LvisFocused);
  EXPECT_EQ(SendMessage(list, LvmGetNextItem, static_cast<uintptr_t>(-1), LvniSelected), 2);

  // A click on another row: the old row loses both states before the new one gains them.
  itemChanges.clear();
  // Setting the focus may itself report changes, so the list is cleared again after the pump.
  SetFocus(list);
  Pump();
  itemChanges.clear();
  // Row 0 lies right below the header.
  int headerHeight = 0;
  Hwnd header = static_cast<Hwnd>(SendMessage(list, LvmGetHeader, 0, 0));
  Rect hr;
  GetWindowRectInParent(header, &hr);
  // The header's bottom is where row 0 begins; clicking 2 pixels below it hits row 0.
  headerHeight = hr.bottom;
  SimulateMouse(list, WmLButtonDown, 10, headerHeight + 2);
  SimulateMouse(list, WmLButtonUp, 10, headerHeight + 2);
  Pump();
  // Exactly two changes: row 2 drops both states first, then row 0 gains them.
  ASSERT_EQ(itemChanges.size(), 2u);
  EXPECT_EQ(itemChanges[0].item, 2);
  EXPECT_EQ(itemChanges[0].newState, 0u);
  EXPECT_EQ(itemChanges[1].item, 0);
  EXPECT_EQ(itemChanges[1].oldState, 0u);
  EXPECT_EQ(itemChanges[1].newState, LvisSelected | LvisFocused);
  EXPECT_EQ(SendMessage(list, LvmGetNextItem, static_cast<uintptr_t>(-1), LvniFocused), 0);

  // Deleting the focused row leaves no row focused and reports nothing.
  itemChanges.clear();
  // Deleting row 0, the focused one, leaves no row focused and sends no change.
  SendMessage(list, LvmDeleteItem, 0, 0);
  EXPECT_TRUE(itemChanges.empty());
  EXPECT_EQ(SendMessage(list, LvmGetNextItem, static_cast<uintptr_t>(-1), LvniFocused), -1);
  // Removing the states of an unselected list changes nothing.
  SetItemState(list, -1, 0, LvisSelected | LvisFocused);
  EXPECT_TRUE(itemChanges.empty());
}

TEST_F(ControlTest, StatusBarDocksAtTheBottomWithItsParts) {
  Hwnd bar = Child("msctls_statusbar32", "", 0, 0, 500, 674, 20, 100);
  // Two parts; the second edge is -1.
  int32_t edges[] = {550, -1};
  EXPECT_TRUE(SendMessage(bar, SbSetParts, 2, reinterpret_cast<intptr_t>(edges)));
  EXPECT_TRUE(SendMessage(bar, SbSetText, 1, reinterpret_cast<intptr_t>("制作")));
  char buffer[32];
  intptr_t result = SendMessage(bar, SbGetText, 1, reinterpret_cast<intptr_t>(buffer));
  // The low word of the result is the text's length in GBK bytes, 4 for 制作.
  EXPECT_EQ(LoWord(static_cast<uintptr_t>(result)), 4u);
  EXPECT_STREQ(buffer, "制作");
  int32_t read[2] = {};
  EXPECT_EQ(SendMessage(bar, SbGetParts, 2, reinterpret_cast<intptr_t>(read)), 2);
  EXPECT_EQ(read[0], 550);
  Rect client, r;
  GetClientRect(main_, &client);
  GetWindowRectInParent(bar, &r);
  // Created at y 500 and 674 wide, the bar is docked along the bottom of the client area across
  // its full width.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.Width(), client.Width());
  // After the parent is resized the bar still sits on the new bottom edge with the new width.
  MoveWindow(main_, 10, 10, 500, 400);
  GetClientRect(main_, &client);
  GetWindowRectInParent(bar, &r);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.Width(), client.Width());
}

}  // namespace
}  // namespace platform::testing
