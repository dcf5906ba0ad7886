// Events: generic events with drop and replace, event links, keys of the window, idle, modal loads and dispatch errors.
#include <gtest/gtest.h>

#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_window.h"
#include "window/test_program.h"

namespace window {
namespace {

using namespace window::testing;

constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000, SecondId = 0x52010002, SecondOwnId = 0x06020000;
constexpr uint32_t Button1 = 0x16010031, Edit1 = 0x16010032, Edit2 = 0x16010033, Button2 = 0x16010034,
                   Check1 = 0x16010035, Button3 = 0x16010036, Dialog1 = 0x16010037;

// Each events pair binds an event number to a handler number, and handler n logs its calls as
// "hn(arguments)", which the tests count.
WindowDescription EventWindow() {
  WindowDescription w;
  w.id = MainId;
  UnitDescription own = OwnUnit(OwnId, "事件");
  // Escape closes this window from the start; EscapeClosesTheWindowOnlyWhenSet switches that off
  // and on again.
  own.properties = {WordSetting(prop::WindowEscapeCloses, 1)};
  // Event 7 reaches handler 10, the idle test's handler; event 12 reaches handler 12, whose false
  // result keeps the window open on Escape.
  own.events = {{7, 10}, {12, 12}, {1, 13}, {2, 14}};
  UnitDescription b1 = DescribeUnit("按钮1", TypeButton, Button1, 10, 10, 60, 24, FlagVisible | FlagTabStop, "&Go");
  // Event 0 is the click, -1 the left-button-down with x, y and state, and -9 the key-down with
  // its key and state.
  b1.events = {{0, 0}, {-1, 1}, {-9, 9}};
  UnitDescription e1 = DescribeUnit("编辑框1", TypeEditBox, Edit1, 10, 40, 80, 24, FlagVisible | FlagTabStop);
  // Event -11 gets each typed character, and event 0 the content change.
  e1.events = {{-11, 2}, {0, 3}};
  UnitDescription e2 = DescribeUnit("编辑框2", TypeEditBox, Edit2, 10, 70, 80, 24, FlagVisible | FlagTabStop);
  e2.eventLink = Button1;  // a unit of another type: its own table is used
  e2.events = {{0, 5}};
  UnitDescription b2 = DescribeUnit("按钮2", TypeButton, Button2, 100, 10, 60, 24, FlagVisible | FlagTabStop, "二");
  b2.eventLink = Button1;  // the same type: Button1's table is used
  b2.events = {{0, 6}};
  UnitDescription c1 = DescribeUnit("选择框1", TypeCheckBox, Check1, 100, 40, 80, 24, FlagVisible | FlagTabStop, "&Check");
  c1.events = {{0, 7}};
  UnitDescription b3 = DescribeUnit("按钮3", TypeButton, Button3, 100, 70, 60, 24, FlagVisible | FlagTabStop, "三");
  b3.events = {{0, 8}};
  // The common dialog has no flags and binds no events; its type cannot raise events, which
  // DispatchErrors relies on.
  UnitDescription dialog = DescribeUnit("通用对话框1", TypeCommonDlg, Dialog1, 0, 0, 24, 24, 0);
  UnitDescription label = DescribeUnit("标签1", TypeLabel, 0x16010038, 200, 10, 60, 20, FlagVisible, "&Name");
  // The label sits after 编辑框1 in the list, so in the reversed tab order 编辑框1 is the unit after it
  // and takes the focus from its mnemonic.
  w.units = {own, b1, e1, label, e2, b2, c1, b3, dialog};
  return w;
}

WindowDescription ModalWindow() {
  WindowDescription w;
  w.id = SecondId;
  UnitDescription own = OwnUnit(SecondOwnId, "模态");
  own.events = {{0, 20}, {2, 21}};
  w.units = {own};
  return w;
}

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pumping after the load and then clearing the log leaves only each test's own calls to count.
    program.Start({EventWindow(), ModalWindow()});
    LoadWindow(MainId);
    Pump();
    Calls().clear();
  }
  void TearDown() override { UnloadAllWindows(); }
  long Count(const std::string& call) { return std::count(Calls().begin(), Calls().end(), call); }
  // Press and release are pumped separately at client point (5, 6), which handler 1 logs as
  // h1(5,6,0).
  void Click(uint32_t unit) {
    platform::SimulateMouse(UnitHandle(MainId, unit), platform::WmLButtonDown, 5, 6);
    Pump();
    platform::SimulateMouse(UnitHandle(MainId, unit), platform::WmLButtonUp, 5, 6);
    Pump();
  }
  // Presses the key with Shift (MkShift) or Alt (0x20) held.
  void Key(uint32_t key, uint32_t state = 0) {
    if (state & platform::MkShift) platform::SimulateKey(platform::VkShift, true);
    if (state & 0x20) platform::SimulateKey(platform::VkMenu, true);
    Pump();
    platform::SimulateKey(key, true, state);
    Pump();
    platform::SimulateKey(key, false, state);
    Pump();
    if (state & platform::MkShift) platform::SimulateKey(platform::VkShift, false);
    if (state & 0x20) platform::SimulateKey(platform::VkMenu, false);
    Pump();
  }
  TestProgram program;
};

TEST_F(EventsTest, LeftButtonDownReturningFalseKeepsTheButtonUnpressed) {
  // Event -1 returning 0 leaves the button unpressed, so the release clicks nothing and h0 does
  // not run.
  Returns()[1] = HandlerResult::Value(0);
  Click(Button1);
  EXPECT_EQ(Count("h1(5,6,0)"), 1);
  EXPECT_EQ(Count("h0()"), 0);
  Returns()[1] = {};  // no value: the button acts on the press
  Click(Button1);
  EXPECT_EQ(Count("h1(5,6,0)"), 2);
  EXPECT_EQ(Count("h0()"), 1);
}

TEST_F(EventsTest, CharacterHandlerDropsOrReplacesTheCharacter) {
  platform::SetFocus(UnitHandle(MainId, Edit1));
  Pump();
  // Returning 'x' replaces each character, so "ab" becomes "xx"; returning 0 drops "c", and no
  // value keeps "d". The original characters are what gets logged, so 97 and 99 appear once each.
  Returns()[2] = HandlerResult::Value('x');
  platform::SimulateText("ab");
  Pump();
  EXPECT_EQ(TextProperty(MainId, Edit1, prop::EditContent), "xx");
  Returns()[2] = HandlerResult::Value(0);
  platform::SimulateText("c");
  Pump();
  EXPECT_EQ(TextProperty(MainId, Edit1, prop::EditContent), "xx");
  Returns()[2] = {};
  platform::SimulateText("d");
  Pump();
  EXPECT_EQ(TextProperty(MainId, Edit1, prop::EditContent), "xxd");
  EXPECT_EQ(Count("h2(97)"), 1);
  EXPECT_EQ(Count("h2(99)"), 1);
}

TEST_F(EventsTest, EventLinksFollowOnlyUnitsOfTheSameType) {
  // Handler 0 records whether the event source it sees is 按钮2.
  Actions()[0] = [](const int32_t*, int) {
    EventSource source;
    Calls().push_back(CurrentEventSource(&source) && source.unitId == Button2 ? "source 按钮2" : "other source");
  };
  // 按钮2 links to 按钮1, which has the same type, so handler 0 runs yet reports 按钮2 as the source;
  // 编辑框2 links to another type, so its own handler 5 runs. Afterwards no source remains.
  EventRecord linked{MainId, Button2, 0};
  EXPECT_TRUE(RaiseEvent(&linked));
  EventRecord otherType{MainId, Edit2, 0};
  EXPECT_TRUE(RaiseEvent(&otherType));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h0()", "source 按钮2", "h5()"}));
  EventSource none;
  EXPECT_FALSE(CurrentEventSource(&none));
}

TEST_F(EventsTest, BlockedEventsReachNoHandler) {
  BlockEvents();
  EventRecord record{MainId, Button1, 0};
  EXPECT_FALSE(RaiseEvent(&record));
  // One block is followed by two unblocks: the second finds the depth at 0 and leaves it there, so
  // events run again.
  UnblockEvents();
  UnblockEvents();  // never below 0
  EXPECT_TRUE(RaiseEvent(&record));
  EXPECT_EQ(Calls(), std::vector<std::string>{"h0()"});
}

TEST_F(EventsTest, ReturnedValueReachesTheEventRecord) {
  Returns()[9] = HandlerResult::Value(4);
  // The record carries two arguments, 39 and 1; handler 9 returns 4, which the record takes. An
  // event with no binding runs nothing and leaves returned false.
  EventRecord record{MainId, Button1, -9, 2, {39, 1}};
  EXPECT_TRUE(RaiseEvent(&record));
  EXPECT_TRUE(record.returned);
  EXPECT_EQ(record.value, 4);
  EXPECT_EQ(Calls(), std::vector<std::string>{"h9(39,1)"});
  EventRecord unbound{MainId, Check1, -9};
  EXPECT_FALSE(RaiseEvent(&unbound));
  EXPECT_FALSE(unbound.returned);
}

TEST_F(EventsTest, TabAndShiftTabFollowTheTabOrder) {
  // All tab orders are 0: later records come first (按钮3, 选择框1, 按钮2, 编辑框2, 编辑框1, 按钮1).
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Button3));
  Key(platform::VkTab);
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Check1));
  SetUnitProperty(MainId, Button2, prop::Disabled, -1, runtime::ValueRecord::Bool(true));
  SetUnitProperty(MainId, Edit2, prop::Visible, -1, runtime::ValueRecord::Bool(false));
  Key(platform::VkTab);
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Edit1));  // disabled and hidden units are passed over
  Key(platform::VkTab);
  Key(platform::VkTab);  // wraps around
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Button3));
  platform::SetFocus(UnitHandle(MainId, Button1));
  Key(platform::VkTab);  // 按钮1 binds key-down, but Tab is used up before the key events
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Button3));
  EXPECT_EQ(Count("h9(9,0)"), 0);
  platform::SetFocus(UnitHandle(MainId, Button1));
  // A key that does not move the focus reaches 按钮1's key-down event, logged as h9(39,0).
  Key(platform::VkRight);
  EXPECT_EQ(Count("h9(39,0)"), 1);
  platform::SetFocus(UnitHandle(MainId, Button3));
  Key(platform::VkTab, platform::MkShift);
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Button1));
}

TEST_F(EventsTest, AltMnemonicClicksAButtonAndTogglesACheckBox) {
  // With Alt held, the letter after & in a caption acts: "&Go" clicks 按钮1, and "&Check" clicks
  // 选择框1 and toggles it from 0 to 1.
  Key('G', 0x20);
  EXPECT_EQ(Count("h0()"), 1);
  Key('C', 0x20);
  EXPECT_EQ(Count("h7()"), 1);
  EXPECT_EQ(GetUnitProperty(MainId, Check1, prop::CheckMark, -1).low, 1u);
  Key('N', 0x20);  // a label gives the focus to the unit after it in tab order
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, Edit1));
}

TEST_F(EventsTest, EscapeClosesTheWindowOnlyWhenSet) {
  // With the setting at 0, Escape does nothing; at 1 it first raises event 12, whose false result
  // cancels the close.
  SetInt(MainId, OwnId, prop::WindowEscapeCloses, 0);
  Key(platform::VkEscape);
  EXPECT_TRUE(IsWindowLoaded(MainId));
  SetInt(MainId, OwnId, prop::WindowEscapeCloses, 1);
  Returns()[12] = HandlerResult::Value(0);  // close requested: false keeps it open
  Key(platform::VkEscape);
  EXPECT_TRUE(IsWindowLoaded(MainId));
  Returns()[12] = {};
  Key(platform::VkEscape);
  EXPECT_FALSE(IsWindowLoaded(MainId));
  std::vector<std::string> closing;
  for (const std::string& call : Calls()) {
    if (call == "h12()" || call == "h13()" || call == "h14()") closing.push_back(call);
  }
  // Two requests were asked before the close, the second without a value; then handlers 13 and 14
  // ran once each.
  EXPECT_EQ(closing, (std::vector<std::string>{"h12()", "h12()", "h13()", "h14()"}));
}

TEST_F(EventsTest, DestroyingTheLastWindowFromAHandlerEndsTheLoop) {
  // Handler 1 destroys the window during left-button-down; RunMessageLoop returns because no
  // window is left, and h14 shows that the window still raised its closing event.
  Actions()[1] = [](const int32_t*, int) { DestroyLoadedWindow(MainId); };
  platform::SimulateMouse(UnitHandle(MainId, Button1), platform::WmLButtonDown, 5, 6);
  RunMessageLoop();
  EXPECT_FALSE(IsWindowLoaded(MainId));
  EXPECT_EQ(Count("h1(5,6,0)"), 1);
  EXPECT_EQ(Count("h14()"), 1);
  EXPECT_EQ(Count("h0()"), 0);  // the press was dropped with its window
}

TEST_F(EventsTest, IdleEventsUntilTheHandlerStopsAsking) {
  // Returning 1 asks for further idle events; on the third call the handler stops returning a
  // value and posts a close so the loop ends. The idle argument must not decrease across the first
  // three calls.
  Returns()[10] = HandlerResult::Value(1);
  Actions()[10] = [](const int32_t*, int) {
    long calls = std::count_if(Calls().begin(), Calls().end(), [](const std::string& c) { return c.rfind("h10(", 0) == 0; });
    if (calls == 3) {
      Returns()[10] = {};
      platform::PostMessage(WindowHandle(MainId), platform::WmClose, 0, 0);
    }
  };
  RunMessageLoop();
  std::vector<int> elapsed;
  for (const std::string& call : Calls()) {
    if (call.rfind("h10(", 0) == 0) elapsed.push_back(std::stoi(call.substr(4)));
  }
  ASSERT_GE(elapsed.size(), 3u);
  EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.begin() + 3));
}

TEST_F(EventsTest, ModalLoadDisablesTheOtherWindowsUntilItCloses) {
  // Handler 20 runs for the modal window's event 0 and posts its close; handler 21, for its event
  // 2, records whether the main window is disabled at that moment.
  Actions()[20] = [](const int32_t*, int) {
    platform::PostMessage(WindowHandle(SecondId), platform::WmClose, 0, 0);
  };
  Actions()[21] = [](const int32_t*, int) {
    Calls().push_back(platform::IsWindowEnabled(WindowHandle(MainId)) ? "main enabled" : "main disabled");
  };
  LoadRequest request{SecondId, WindowHandle(MainId), true};
  // The request names the window, its owner and true for modal; it returns 1 after the modal
  // window has closed, with the main window enabled again.
  EXPECT_EQ(RequestService(RequestLoadWindow, reinterpret_cast<intptr_t>(&request), 0), 1);
  // The request returns once the modal window is closed.
  EXPECT_FALSE(IsWindowLoaded(SecondId));
  EXPECT_TRUE(platform::IsWindowEnabled(WindowHandle(MainId)));
  EXPECT_EQ(Count("main disabled"), 1);
}

TEST(EventsDeathTest, DispatchErrors) {
  // The threadsafe style runs each death test in a freshly started process, so each raise builds
  // and loads its own program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto raise = [](uint32_t window, uint32_t unit) {
    TestProgram program;
    program.Start({EventWindow()});
    LoadWindow(MainId);
    EventRecord record{window, unit, 0};
    RaiseEvent(&record);
  };
  // Each case exits with code 255 and its message: an unknown window, an unknown unit, and a
  // common dialog whose type cannot raise events.
  EXPECT_EXIT(raise(0x52019999, Button1), ::testing::ExitedWithCode(255), Utf8(u8"未找到引发事件的窗口"));
  EXPECT_EXIT(raise(MainId, 0x16019999), ::testing::ExitedWithCode(255), Utf8(u8"未找到引发事件的窗口组件"));
  EXPECT_EXIT(raise(MainId, Dialog1), ::testing::ExitedWithCode(255), Utf8(u8"引发事件的窗口组件无效"));
}

}  // namespace
}  // namespace window
