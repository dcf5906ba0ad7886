// Unit properties: content writes, input modes, list and combo selections, timer periods, dialogs and type codes.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/system.h"
#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_edit.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_window.h"
#include "window/test_program.h"
#include "window/type_codes.h"
#include "window/units.h"

namespace window {
namespace {

using namespace window::testing;

// MainId names the window and OwnId its own unit; the other ids name the units built by
// PropertyWindow.
constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000;
constexpr uint32_t EditId = 0x16010020, ByteEditId = 0x16010021, ListId = 0x16010022, TimerId = 0x16010023,
                   ComboId = 0x16010024, DialogId = 0x16010025, LabelId = 0x16010026, CheckId = 0x16010027;

// Builds one window holding its own unit and eight others. The second number of each events pair
// picks the handler whose calls are recorded as h0 to h4.
WindowDescription PropertyWindow() {
  WindowDescription w;
  w.id = MainId;
  // The edit box starts with the text "abc", which the content test writes again.
  UnitDescription edit = DescribeUnit("编辑框1", TypeEditBox, EditId, 10, 10, 120, 24, FlagVisible | FlagTabStop, "abc");
  edit.events = {{0, 0}};
  // A stored 2 reads back as false, since logic properties read true only for a stored 1.
  edit.properties = {WordSetting(prop::EditHideSelection, 2)};
  UnitDescription byteEdit = DescribeUnit("编辑框2", TypeEditBox, ByteEditId, 10, 40, 120, 24, FlagVisible | FlagTabStop);
  // In input mode 5 only digits are accepted while typing, and the number is clamped to 0-255 when
  // the focus leaves.
  byteEdit.properties = {WordSetting(prop::EditInputMode, 5)};
  UnitDescription list = DescribeUnit("超级列表框1", TypeListView, ListId, 10, 70, 200, 120, FlagVisible | FlagTabStop);
  list.properties = {BytesSetting(prop::ListColumns, EncodeListColumns({{37, 0, "序号"}, {120, 0, "描述"}})),
                     WordSetting(prop::ListSingleSelection, 1)};
  list.events = {{0, 1}};
  // No period is set, so the timer starts stopped.
  UnitDescription timer = DescribeUnit("时钟1", TypeTimer, TimerId, 0, 0, 24, 24, 0);
  timer.events = {{0, 2}};
  UnitDescription combo = DescribeUnit("组合框1", TypeComboBox, ComboId, 220, 10, 120, 20, FlagVisible | FlagTabStop);
  // Two items with item values 5 and 6, and the second one is selected.
  combo.properties = {WordSetting(prop::ComboKind, 2), WordSetting(prop::ComboSelection, 1),
                      BytesSetting(prop::ComboItems, EncodeTextList({"一", "二"})),
                      BytesSetting(prop::ComboItemValues, EncodeItemValues({5, 6}))};
  combo.events = {{0, 3}};
  UnitDescription dialog = DescribeUnit("通用对话框1", TypeCommonDlg, DialogId, 0, 0, 24, 24, 0);
  // The trailing spaces of the filter are trimmed when it is turned into the dialog's filter.
  dialog.properties = {BytesSetting(prop::DialogFileName, "before.jpg"),
                       BytesSetting(prop::DialogFilter, "图片|*.jpg  ")};
  UnitDescription label = DescribeUnit("标签1", TypeLabel, LabelId, 220, 40, 60, 20, FlagVisible, "标签");
  label.events = {{0, 4}};
  UnitDescription check = DescribeUnit("选择框1", TypeCheckBox, CheckId, 220, 70, 80, 20, FlagVisible | FlagTabStop, "选");
  // A stored 2 reads as unchecked.
  check.properties = {WordSetting(prop::CheckMark, 2)};
  w.units = {OwnUnit(OwnId, "属性"), edit, byteEdit, list, timer, combo, dialog, label, check};
  return w;
}

class UnitPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.Start({PropertyWindow()});
    LoadWindow(MainId);
    // Calls recorded while the window loads are cleared, so each test counts only its own events.
    Calls().clear();
  }
  void TearDown() override {
    // The file dialog hook is reset so that one test's hook does not reach later tests.
    platform::SetFileDialogHook(nullptr);
    UnloadAllWindows();
  }
  long Count(const std::string& call) { return std::count(Calls().begin(), Calls().end(), call); }
  TestProgram program;
};

// Even a write of the unchanged text raises the event, and the handler already sees the new text.
// Pumping afterwards adds no calls, so nothing was also posted.
TEST_F(UnitPropertyTest, ContentWriteRaisesExactlyOneEventAfterTheTextIsInPlace) {
  Actions()[0] = [](const int32_t*, int) { Calls().push_back("sees " + TextProperty(MainId, EditId, prop::EditContent)); };
  SetText(MainId, EditId, prop::EditContent, "abc");  // the text it already has
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h0()", "sees abc"}));
  SetText(MainId, EditId, prop::EditContent, "xyz");
  SetText(MainId, EditId, prop::EditContent, nullptr);  // null means empty
  // Raised before each write returned, once per write, with the new text in place.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h0()", "sees abc", "h0()", "sees xyz", "h0()", "sees "}));
  Pump();
  EXPECT_EQ(Count("h0()"), 3);
}

TEST_F(UnitPropertyTest, InputModeFiltersTypedCharactersAndNormalisesOnFocusLoss) {
  struct Case {
    uint32_t mode;
    const char* text;
    const char* normal;
  } cases[] = {
      {5, "300", "255"},       {5, "-7", "0"},          {5, "", ""},
      {6, "40000", "32767"},   {6, "-40000", "-32768"}, {7, "99999999999", "2147483647"},
      {7, "-3000000000", "-2147483648"}, {7, "12", "12"}, {0, "300", "300"}, {4, "1.5", "1.5"},
  };
  // Mode 5 clamps to 0-255, mode 6 to the 16-bit range and mode 7 to the 32-bit range. Modes 0 and
  // 4 leave the text as it is.
  for (const Case& c : cases) EXPECT_EQ(EditBox::Normalise(c.mode, c.text), c.normal) << c.mode << " " << c.text;
  EXPECT_TRUE(EditBox::Accepts(5, '7'));
  EXPECT_FALSE(EditBox::Accepts(5, '-'));
  EXPECT_TRUE(EditBox::Accepts(7, '-'));
  EXPECT_FALSE(EditBox::Accepts(7, '.'));
  EXPECT_TRUE(EditBox::Accepts(9, '.'));
  EXPECT_TRUE(EditBox::Accepts(0, 'x'));

  platform::SetFocus(UnitHandle(MainId, ByteEditId));
  Pump();
  // Of "a3-0.0x", only the digits 3, 0 and 0 are accepted in mode 5, giving "300".
  platform::SimulateText("a3-0.0x");
  Pump();
  EXPECT_EQ(TextProperty(MainId, ByteEditId, prop::EditContent), "300");
  // Moving the focus to the other edit box normalises the byte edit's 300 to 255.
  platform::SetFocus(UnitHandle(MainId, EditId));
  Pump();
  EXPECT_EQ(TextProperty(MainId, ByteEditId, prop::EditContent), "255");
  // Written input modes are clamped to 0-11.
  SetInt(MainId, ByteEditId, prop::EditInputMode, 40);
  EXPECT_EQ(IntProperty(MainId, ByteEditId, prop::EditInputMode), 11);
  SetInt(MainId, ByteEditId, prop::EditInputMode, -2);
  EXPECT_EQ(IntProperty(MainId, ByteEditId, prop::EditInputMode), 0);
}

void AddRows(int count) {
  // Inserts rows whose texts are 1 to count. Each text string lives for one loop pass only, and
  // SendMessage returns after the insert, before the string goes away.
  platform::Hwnd list = UnitHandle(MainId, ListId);
  for (int k = 0; k < count; ++k) {
    std::string text = std::to_string(k + 1);
    platform::ListViewItem item;
    item.mask = platform::LvifText;
    item.item = k;
    item.text = text.data();
    platform::SendMessage(list, platform::LvmInsertItem, 0, reinterpret_cast<intptr_t>(&item));
  }
}

TEST_F(UnitPropertyTest, ListViewCurrentItem) {
  AddRows(3);
  // With three rows and nothing selected, the current item is -1. A write raises the event before
  // returning, but only when the current item actually changes.
  EXPECT_EQ(IntProperty(MainId, ListId, prop::ListCurrentItem), -1);
  SetInt(MainId, ListId, prop::ListCurrentItem, -1);  // nothing selected: nothing happens
  EXPECT_EQ(Count("h1()"), 0);
  SetInt(MainId, ListId, prop::ListCurrentItem, 1);  // the event comes before the write returns
  EXPECT_EQ(Count("h1()"), 1);
  EXPECT_EQ(IntProperty(MainId, ListId, prop::ListCurrentItem), 1);
  SetInt(MainId, ListId, prop::ListCurrentItem, 1);  // already focused: no new event
  EXPECT_EQ(Count("h1()"), 1);
  SetInt(MainId, ListId, prop::ListCurrentItem, 2);
  EXPECT_EQ(Count("h1()"), 2);
  EXPECT_EQ(IntProperty(MainId, ListId, prop::ListCurrentItem), 2);
  // -9 is taken as -1, which clears the current item without raising the event.
  SetInt(MainId, ListId, prop::ListCurrentItem, -9);  // below -1 is -1
  EXPECT_EQ(IntProperty(MainId, ListId, prop::ListCurrentItem), -1);
  EXPECT_EQ(Count("h1()"), 2);
}

// Pumps until `ticks` timer events have arrived or the time is up; the milliseconds waited.
long WaitForTicks(long ticks, long limitMs) {
  auto start = std::chrono::steady_clock::now();
  long seen = 0;
  for (;;) {
    long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The elapsed milliseconds are returned either way. Callers compare them with the limit: below
    // it means the ticks came, at or above it means the time ran out.
    if (seen >= ticks || elapsed >= limitMs) return elapsed;
    platform::Message message;
    if (platform::PeekMessage(&message, 0, 0, 0, platform::PmRemove)) {
      platform::DispatchMessage(&message);
      if (!Calls().empty() && Calls().back() == "h2()") {
        ++seen;
        // "counted" is pushed after each h2 so that the same recorded call is not counted again
        // after a later message that is not a tick.
        Calls().push_back("counted");
      }
    } else {
      // Sleeping briefly while the queue is empty keeps the loop from spinning.
      platform::Sleep(2);
    }
  }
}

// Dispatches every message that is already waiting (a tick queued before the timer stopped among them).
void DrainMessages() {
  platform::Message message;
  while (platform::PeekMessage(&message, 0, 0, 0, platform::PmRemove)) platform::DispatchMessage(&message);
}

TEST_F(UnitPropertyTest, TimerPeriodRules) {
  constexpr long Deadline = 30000;  // for what must come: generous, for a loaded machine
  // Period 0 means no tick may arrive within 150 ms.
  EXPECT_GE(WaitForTicks(1, 150), 150);  // period 0 from the template: stopped
  SetInt(MainId, TimerId, prop::TimerPeriod, 20);
  // At 20 ms three ticks must come well within the deadline.
  EXPECT_LT(WaitForTicks(3, Deadline), Deadline);
  SetInt(MainId, TimerId, prop::TimerPeriod, 0);
  // A tick queued before the timer stopped is dispatched here, so it is not taken for a tick after
  // stopping.
  DrainMessages();
  EXPECT_GE(WaitForTicks(1, 200), 200);
  SetInt(MainId, TimerId, prop::TimerPeriod, -5);
  // A negative period is stored as 0.
  EXPECT_EQ(IntProperty(MainId, TimerId, prop::TimerPeriod), 0);
  // Writing the period it already has does not restart the count: written
  // 1200 ms into a 2000 ms period, the next tick comes about 800 ms later,
  // where a restarted count would take 2000 ms. The wide gap leaves room for
  // a loaded machine's delays.
  SetInt(MainId, TimerId, prop::TimerPeriod, 2000);
  // The first tick of the new period marks where its count starts.
  ASSERT_LT(WaitForTicks(1, Deadline), Deadline);
  ASSERT_GE(WaitForTicks(1, 1200), 1200);  // no tick in between
  SetInt(MainId, TimerId, prop::TimerPeriod, 2000);
  // The same period written 1200 ms after that tick leaves the count running, so the next tick
  // comes about 800 ms after the write, well under 1600.
  EXPECT_LT(WaitForTicks(1, Deadline), 1600);
}

TEST_F(UnitPropertyTest, ComboBoxItemsSelectionAndDeferredEvent) {
  platform::Hwnd combo = UnitHandle(MainId, ComboId);
  // The two items from the template are in the control with their item values, 6 at index 1.
  EXPECT_EQ(platform::SendMessage(combo, platform::CbGetCount, 0, 0), 2);
  EXPECT_EQ(platform::SendMessage(combo, platform::CbGetItemData, 1, 0), 6);
  EXPECT_EQ(IntProperty(MainId, ComboId, prop::ComboSelection), 1);
  SetInt(MainId, ComboId, prop::ComboSelection, 0);
  // 10 is past the last index, 1, so the selection becomes 1. Below that, -3 becomes -1, meaning
  // no selection.
  SetInt(MainId, ComboId, prop::ComboSelection, 10);  // clamped to the last item
  EXPECT_EQ(IntProperty(MainId, ComboId, prop::ComboSelection), 1);
  SetInt(MainId, ComboId, prop::ComboSelection, -3);
  EXPECT_EQ(IntProperty(MainId, ComboId, prop::ComboSelection), -1);
  Pump();
  EXPECT_EQ(Count("h3()"), 0);  // selection writes raise no event
  // A confirmed selection raises the event from a posted message, after the
  // platform's own handling.
  platform::SendMessage(WindowHandle(MainId), platform::WmCommand,
                        platform::MakeWParam(platform::GetDlgCtrlID(combo), platform::CbnSelChange), combo);
  // The notification sent through the window raises nothing yet; the event arrives only once the
  // posted message is pumped.
  EXPECT_EQ(Count("h3()"), 0);
  Pump();
  EXPECT_EQ(Count("h3()"), 1);
}

TEST_F(UnitPropertyTest, CommonDialogFilterAndFileName) {
  struct Case {
    const char* filter;
    const char* dialog;
  } cases[] = {
      {"图片|*.jpg  ", "图片|*.jpg"},
      {"图片|*.jpg||", "图片|*.jpg"},
      {"只有说明", "只有说明|"},
      {"a|*.a|b", "a|*.a|b|"},
      {"", ""},
  };
  // Trailing spaces and empty trailing pairs are dropped, and a filter with an odd count of parts
  // gets a closing "|". An empty filter stays empty.
  for (const Case& c : cases) EXPECT_EQ(CommonDlg::DialogFilter(c.filter), c.dialog) << c.filter;

  // The first hook records what the dialog received and cancels by returning false, so the file
  // name it sets must not be kept.
  platform::SetFileDialogHook([](bool, platform::FileDialogRequest* request) {
    Calls().push_back("dialog " + request->filter + " " + request->fileName);
    request->fileName = "/tmp/chosen.png";
    return false;
  });
  EXPECT_FALSE(OpenCommonDialog(MainId, DialogId));
  EXPECT_EQ(TextProperty(MainId, DialogId, prop::DialogFileName), "before.jpg");  // cancelled: unchanged
  platform::SetFileDialogHook([](bool, platform::FileDialogRequest* request) {
    request->fileName = "/tmp/chosen.png";
    return true;
  });
  // When the hook returns true, its chosen file name becomes the property.
  EXPECT_TRUE(OpenCommonDialog(MainId, DialogId));
  EXPECT_EQ(TextProperty(MainId, DialogId, prop::DialogFileName), "/tmp/chosen.png");
  // The recorded call shows the dialog received the converted filter and the current file name.
  EXPECT_EQ(Calls().front(), "dialog 图片|*.jpg before.jpg");
}

TEST_F(UnitPropertyTest, LabelFeedbackMessage) {
  // The handler's value 9 becomes the message result, and wParam and lParam reach the handler as
  // its two arguments. With no value set the result is 0.
  Returns()[4] = HandlerResult::Value(9);
  EXPECT_EQ(platform::SendMessage(UnitHandle(MainId, LabelId), LabelFeedbackMessage, 3, 4), 9);
  EXPECT_EQ(Calls(), std::vector<std::string>{"h4(3,4)"});
  Returns()[4] = {};
  EXPECT_EQ(platform::SendMessage(UnitHandle(MainId, LabelId), LabelFeedbackMessage, 5, 6), 0);
}

TEST_F(UnitPropertyTest, TypeCodeConversions) {
  // Logic reads true only for a stored 1; any non-zero write stores 1.
  EXPECT_EQ(GetUnitProperty(MainId, EditId, prop::EditHideSelection, -1).low, 0u);
  EXPECT_EQ(GetUnitProperty(MainId, CheckId, prop::CheckMark, -1).low, 0u);
  SetInt(MainId, EditId, prop::EditHideSelection, 5);
  runtime::ValueRecord logic = GetUnitProperty(MainId, EditId, prop::EditHideSelection, -1);
  EXPECT_EQ(logic.tag, runtime::TagBool);
  EXPECT_EQ(logic.low, 1u);
  // Any non-zero value, here 7, stores 1.
  SetUnitProperty(MainId, CheckId, prop::CheckMark, -1, runtime::ValueRecord::Integer(7));
  EXPECT_EQ(GetUnitProperty(MainId, CheckId, prop::CheckMark, -1).low, 1u);
  // A negative choice becomes 0.
  SetInt(MainId, EditId, prop::EditAlignment, -4);
  EXPECT_EQ(IntProperty(MainId, EditId, prop::EditAlignment), 0);
  // Font parts: bold is weight 700, the angle wraps at 3600, a long face falls back.
  SetUnitProperty(MainId, EditId, prop::EditFont, FontBold, runtime::ValueRecord::Bool(true));
  SetUnitProperty(MainId, EditId, prop::EditFont, FontAngle, runtime::ValueRecord::Integer(3700));
  SetUnitProperty(MainId, EditId, prop::EditFont, FontFaceName,
                  runtime::ValueRecord::TextValue("a face name that is far too long for it"));
  EXPECT_EQ(GetUnitProperty(MainId, EditId, prop::EditFont, FontBold).low, 1u);
  EXPECT_EQ(GetUnitProperty(MainId, EditId, prop::EditFont, FontAngle).Int(), 100);
  runtime::ValueRecord face = GetUnitProperty(MainId, EditId, prop::EditFont, FontFaceName);
  EXPECT_STREQ(face.TextPointer(), DefaultFontFace());
  // The text read back was made for the caller and is freed here.
  runtime::RuntimeFree(face.Pointer());
}

TEST_F(UnitPropertyTest, MultiLineChangeRebuildsTheControlWithoutEvents) {
  // The old handle and its previous sibling are kept to check that the new control takes the same
  // place in the stacking order.
  platform::Hwnd old = UnitHandle(MainId, EditId);
  platform::Hwnd above = platform::GetWindow(old, platform::GwHwndPrev);
  platform::SetFocus(old);
  Pump();
  platform::SimulateText("12");
  Pump();
  Calls().clear();
  // This write makes the edit box's change routine ask for a rebuild, so the handle changes. The
  // "12" typed before "abc" survives through SaveLiveState.
  SetUnitProperty(MainId, EditId, prop::EditMultiLine, -1, runtime::ValueRecord::Bool(true));
  platform::Hwnd now = UnitHandle(MainId, EditId);
  ASSERT_NE(now, old);
  EXPECT_FALSE(platform::IsWindow(old));
  EXPECT_TRUE(platform::GetWindowStyle(now) & platform::EsMultiline);
  EXPECT_EQ(TextProperty(MainId, EditId, prop::EditContent), "12abc");  // the typed text survives
  EXPECT_EQ(platform::GetFocus(), now);
  EXPECT_EQ(platform::GetWindow(now, platform::GwHwndPrev), above);
  Pump();
  // Events stay blocked during the rebuild, so not even the focus given to the new control raises
  // one, now or after pumping.
  EXPECT_TRUE(Calls().empty());  // neither content nor focus events while rebuilding
}

TEST_F(UnitPropertyTest, CommonPropertiesClampAndMove) {
  SetInt(MainId, EditId, prop::Left, 30);
  SetInt(MainId, EditId, prop::Top, 50);
  platform::Rect rect;
  platform::GetWindowRectInParent(UnitHandle(MainId, EditId), &rect);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 50);
  // Moving changes only the position; the width stays 120.
  EXPECT_EQ(rect.Width(), 120);  // the size is kept
  SetInt(MainId, EditId, prop::Width, -5);
  // A negative width is stored as 0.
  EXPECT_EQ(IntProperty(MainId, EditId, prop::Width), 0);
  // The mouse pointer is kept as its data: standard pointer 3.
  const char pointer[] = {3, 0, 0, 0};
  void* data = runtime::NewByteSet(pointer, 4);
  SetUnitProperty(MainId, EditId, prop::MousePointer, -1, runtime::ValueRecord::BytesValue(data));
  // The byte set is freed right after the write, since SetUnitProperty keeps its own copy of the
  // data.
  runtime::RuntimeFree(data);
  runtime::ValueRecord read = GetUnitProperty(MainId, EditId, prop::MousePointer, -1);
  ASSERT_EQ(runtime::ByteSetLength(read.Pointer()), 4u);
  EXPECT_EQ(runtime::ByteSetData(read.Pointer())[0], 3);
  runtime::RuntimeFree(read.Pointer());
  // The window's caption is its own property 8.
  SetText(MainId, OwnId, prop::WindowCaption, "新标题");
  EXPECT_EQ(platform::GetWindowText(WindowHandle(MainId)), "新标题");
  EXPECT_EQ(TextProperty(MainId, OwnId, prop::WindowCaption), "新标题");
  // With the window unloaded, writes go to the stored values only and are still clamped to plus or
  // minus 32627.
  UnloadAllWindows();
  SetInt(MainId, EditId, prop::Width, 40000);
  EXPECT_EQ(IntProperty(MainId, EditId, prop::Width), 32627);
  SetInt(MainId, EditId, prop::Left, -40000);
  EXPECT_EQ(IntProperty(MainId, EditId, prop::Left), -32627);
  SetUnitProperty(MainId, EditId, prop::Disabled, -1, runtime::ValueRecord::Bool(true));
  // Disabled is read back from the stored flag, since there is no control.
  EXPECT_EQ(GetUnitProperty(MainId, EditId, prop::Disabled, -1).low, 1u);
}

}  // namespace
}  // namespace window
