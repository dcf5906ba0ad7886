// Loading windows from the template: creation order, parents, stacking, reloads, failures and the end of the loop.
#include <gtest/gtest.h>

#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "window/test_program.h"

namespace window {
namespace {

using namespace window::testing;

// Ids of the main window and its own unit, used as given.
constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000;
constexpr uint32_t GroupId = 0x16010010, ButtonId = 0x16010011, EditId = 0x16010012, PlainEditId = 0x16010013,
                   LabelId = 0x16010016;
constexpr uint32_t SecondId = 0x52010002, SecondOwnId = 0x06020000;

// Own unit first, then a group box with a button inside it, two edit boxes and a hidden label.
// Each events pair is {event number, handler offset}, and handler n records "hn()" in Calls().
WindowDescription MainWindow() {
  WindowDescription w;
  w.id = MainId;
  w.leading = {0, 0x1901000E};
  UnitDescription own = OwnUnit(OwnId, "测试窗口");
  // Handlers 0 to 3 answer events 0, 3, 4 and 2, which the tests read as created, moved, resized
  // and about to be destroyed.
  own.events = {{0, 0}, {3, 1}, {4, 2}, {2, 3}};
  UnitDescription group = DescribeUnit("分组框1", TypeGroupBox, GroupId, 10, 10, 200, 100, FlagVisible, "组");
  UnitDescription button = DescribeUnit("按钮1", TypeButton, ButtonId, 10, 20, 60, 24, FlagVisible | FlagTabStop, "按");
  button.parent = GroupId;
  UnitDescription edit = DescribeUnit("编辑框1", TypeEditBox, EditId, 220, 10, 100, 24, FlagVisible | FlagTabStop, "abc");
  edit.events = {{0, 4}, {-7, 5}};
  // Without text and with emptyBlock set, this record carries an empty property block for the
  // defaults test. Its event 0 is left unbound.
  UnitDescription plain = DescribeUnit("编辑框2", TypeEditBox, PlainEditId, 220, 40, 100, 24, FlagVisible | FlagTabStop);
  plain.emptyBlock = true;
  plain.events = {{0, NoHandlerOffset}, {-7, 6}};
  // Flags 0, so the label starts hidden.
  UnitDescription label = DescribeUnit("标签1", TypeLabel, LabelId, 220, 70, 60, 20, 0, "标");
  label.tag = "stored tag";
  // The order here sets the reversed creation order and the stacking.
  w.units = {own, group, button, edit, plain, label};
  return w;
}

WindowDescription SecondWindow() {
  WindowDescription w;
  w.id = SecondId;
  UnitDescription own = OwnUnit(SecondOwnId, "第二");
  // Handler 7 answers the second window's event 2.
  own.events = {{2, 7}};
  w.units = {own};
  return w;
}

class LoadWindowTest : public ::testing::Test {
 protected:
  // Each test starts from both templates, and TearDown unloads every window so no state passes to
  // the next test.
  void SetUp() override { program.Start({MainWindow(), SecondWindow()}); }
  void TearDown() override { UnloadAllWindows(); }
  TestProgram program;
};

TEST(LoadWindowDeathTest, EmptyWindowTableFailsToLoadTheStartWindow) {
  // Threadsafe death tests rerun the binary, so the statements inside EXPECT_EXIT run in a fresh
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestProgram program;
        program.StartWithSection(std::string(4, '\0'));
        LoadWindow(MainId);
      },
      ::testing::ExitedWithCode(255), Utf8(u8"载入启动窗口失败"));
}

// A section cut three bytes short fails while starting the program, before any window is loaded.
TEST(LoadWindowDeathTest, DamagedSectionEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemplateSection section;
  section.windows.push_back(BuildTemplateWindow(MainWindow()));
  std::string bytes = WriteTemplateSection(section);
  EXPECT_EXIT(
      {
        TestProgram program;
        program.StartWithSection(bytes.substr(0, bytes.size() - 3));
      },
      ::testing::ExitedWithCode(255), Utf8(u8"载入窗口模板数据段出错!"));
  // A handler offset past the handler table is as damaged as a short stream.
  WindowDescription outside = MainWindow();
  // HandlerCount is one past the last valid offset.
  outside.units[0].events = {{0, HandlerCount}};
  EXPECT_EXIT({ TestProgram().Start({outside}); }, ::testing::ExitedWithCode(255),
              Utf8(u8"载入窗口模板数据段出错!"));
}

TEST(LoadWindowDeathTest, RefusedPropertyBlockFailsTheLoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WindowDescription newer = MainWindow();
  TemplateSection section;
  section.windows.push_back(BuildTemplateWindow(newer));
  // Units index 3 is the edit box EditId (own 0, group 1, button 2, edit 3), and byte 0 of its
  // block holds the layout version.
  section.windows[0].units[3].propertyBlock[0] = 3;  // EditBox layouts end at version 2
  std::string bytes = WriteTemplateSection(section);
  EXPECT_EXIT(
      {
        TestProgram program;
        program.StartWithSection(bytes);
        LoadWindow(MainId);
      },
      ::testing::ExitedWithCode(255), Utf8(u8"载入启动窗口失败"));
}

TEST_F(LoadWindowTest, CreatesUnitsFromTheLastRecordWithParentsAndStacking) {
  LoadWindow(MainId);
  platform::Hwnd window = WindowHandle(MainId);
  ASSERT_NE(window, 0u);
  // Control identifiers: 100 for the first unit created (the last record), then by 10.
  EXPECT_EQ(platform::GetDlgCtrlID(UnitHandle(MainId, LabelId)), 100u);
  EXPECT_EQ(platform::GetDlgCtrlID(UnitHandle(MainId, PlainEditId)), 110u);
  EXPECT_EQ(platform::GetDlgCtrlID(UnitHandle(MainId, GroupId)), 140u);
  // The button names the group as its parent, while the edit names none and stays under the
  // window.
  EXPECT_EQ(platform::GetParent(UnitHandle(MainId, ButtonId)), UnitHandle(MainId, GroupId));
  EXPECT_EQ(platform::GetParent(UnitHandle(MainId, EditId)), window);
  // Within one parent an earlier record lies above a later one.
  EXPECT_EQ(platform::GetWindow(window, platform::GwChild), UnitHandle(MainId, GroupId));
  EXPECT_EQ(platform::GetWindow(UnitHandle(MainId, GroupId), platform::GwHwndNext), UnitHandle(MainId, EditId));
  // Positions are in the parent's client area.
  platform::Rect rect;
  platform::GetWindowRectInParent(UnitHandle(MainId, ButtonId), &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.Width(), 60);
  // Label flags were 0.
  EXPECT_FALSE(platform::IsWindowVisible(UnitHandle(MainId, LabelId)));
  EXPECT_TRUE(platform::IsWindowVisible(UnitHandle(MainId, ButtonId)));
  EXPECT_EQ(platform::GetWindowText(window), "测试窗口");
}

TEST_F(LoadWindowTest, WindowEventsFollowTheBuildInOrder) {
  // While the window is built nothing reaches a handler: the created event
  // comes first, after every unit exists.
  Actions()[0] = [](const int32_t*, int) {
    Calls().push_back(UnitHandle(MainId, LabelId) && UnitHandle(MainId, GroupId) ? "all units" : "missing unit");
  };
  LoadWindow(MainId);
  ASSERT_GE(Calls().size(), 4u);
  // Created, action, moved, resized: the order of the Raise calls after the build.
  EXPECT_EQ(Calls()[0], "h0()");
  EXPECT_EQ(Calls()[1], "all units");
  EXPECT_EQ(Calls()[2], "h1()");  // moved
  EXPECT_EQ(Calls()[3], "h2()");  // resized
  // The first unit in tab order (the later record among equal values) has the
  // focus; its got-focus event is raised once, after the window is shown.
  EXPECT_EQ(platform::GetFocus(), UnitHandle(MainId, PlainEditId));
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "h6()"), 1);
  // Event 0 of the edit box is its content event, and the blocked build keeps it from running.
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "h4()"), 0);  // no content event during the build
}

TEST_F(LoadWindowTest, EmptyPropertyBlockGivesDefaults) {
  LoadWindow(MainId);
  // The empty block gives each property its default.
  EXPECT_EQ(TextProperty(MainId, PlainEditId, prop::EditContent), "");
  EXPECT_EQ(IntProperty(MainId, PlainEditId, prop::EditInputMode), 0);
  EXPECT_EQ(IntProperty(MainId, PlainEditId, prop::EditTextColour), 0);
  EXPECT_EQ(IntProperty(MainId, PlainEditId, prop::EditBackColour), 0xFFFFFF);
  EXPECT_EQ(TextProperty(MainId, PlainEditId, prop::EditPasswordChar), "*");
}

TEST_F(LoadWindowTest, OffsetMinusOneMeansNoHandler) {
  LoadWindow(MainId);
  Calls().clear();
  EventRecord unbound{MainId, PlainEditId, 0};
  // RaiseEvent gives false for an event bound to no handler.
  EXPECT_FALSE(RaiseEvent(&unbound));  // bound to -1 in the template
  SetText(MainId, PlainEditId, prop::EditContent, "x");  // its content event reaches nothing
  EventRecord bound{MainId, PlainEditId, -7};
  EXPECT_TRUE(RaiseEvent(&bound));
  // Only the got-focus handler ran, because the content change reached no handler.
  EXPECT_EQ(Calls(), std::vector<std::string>{"h6()"});
}

// A second load returns the same handles and raises no created event.
TEST_F(LoadWindowTest, LoadingALoadedWindowOnlyActivatesIt) {
  LoadWindow(MainId);
  platform::Hwnd window = WindowHandle(MainId);
  platform::Hwnd edit = UnitHandle(MainId, EditId);
  Calls().clear();
  LoadWindow(MainId);
  EXPECT_EQ(WindowHandle(MainId), window);
  EXPECT_EQ(UnitHandle(MainId, EditId), edit);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "h0()"), 0);
}

TEST_F(LoadWindowTest, ReloadAfterDestroyShowsTemplateValues) {
  LoadWindow(MainId);
  SetText(MainId, EditId, prop::EditContent, "changed");
  SetText(MainId, LabelId, prop::Tag, "new tag");
  SetInt(MainId, ButtonId, prop::Left, 77);
  // Every change made while loaded is lost on destruction, because the saved records come back.
  SetUnitProperty(MainId, LabelId, prop::Visible, -1, runtime::ValueRecord::Bool(true));
  ASSERT_TRUE(DestroyLoadedWindow(MainId));
  EXPECT_FALSE(IsWindowLoaded(MainId));
  // h3 is the own unit's event 2 handler, raised while the window was destroyed.
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "h3()"), Calls().end());  // about to be destroyed
  // Unloaded: the common properties answer from the restored records.
  EXPECT_EQ(TextProperty(MainId, LabelId, prop::Tag), "stored tag");
  EXPECT_EQ(IntProperty(MainId, ButtonId, prop::Left), 10);
  EXPECT_FALSE(GetUnitProperty(MainId, LabelId, prop::Visible).low);
  LoadWindow(MainId);
  EXPECT_EQ(TextProperty(MainId, EditId, prop::EditContent), "abc");
  EXPECT_EQ(TextProperty(MainId, LabelId, prop::Tag), "stored tag");
  EXPECT_EQ(IntProperty(MainId, ButtonId, prop::Left), 10);
  EXPECT_FALSE(platform::IsWindowVisible(UnitHandle(MainId, LabelId)));
}

// While unloaded, properties are read and written in the records. The snapshot taken at load
// therefore carries the change.
TEST_F(LoadWindowTest, VisibleOfAnUnloadedWindowComesFromTheFlags) {
  EXPECT_TRUE(GetUnitProperty(MainId, ButtonId, prop::Visible).low);
  EXPECT_FALSE(GetUnitProperty(MainId, LabelId, prop::Visible).low);
  SetUnitProperty(MainId, LabelId, prop::Visible, -1, runtime::ValueRecord::Bool(true));
  EXPECT_TRUE(GetUnitProperty(MainId, LabelId, prop::Visible).low);
  EXPECT_EQ(IntProperty(MainId, ButtonId, prop::Width), 60);
  // Loading now uses the changed record.
  LoadWindow(MainId);
  EXPECT_TRUE(platform::IsWindowVisible(UnitHandle(MainId, LabelId)));
}

// Second is closed first, so its handler sees main still loaded. Main's handler then sees second
// gone, and the last destruction posts the quit that ends RunMessageLoop.
TEST_F(LoadWindowTest, ClosingTheLastWindowEndsTheLoop) {
  LoadWindow(MainId);
  LoadWindow(SecondId);
  // Closing one window while another stays loaded keeps the loop running; the
  // second window's destruction checks that the first is still there.
  Actions()[7] = [](const int32_t*, int) {
    Calls().push_back(IsWindowLoaded(MainId) ? "main still loaded" : "main gone");
  };
  Actions()[3] = [](const int32_t*, int) { Calls().push_back(IsWindowLoaded(SecondId) ? "second loaded" : "second gone"); };
  platform::PostMessage(WindowHandle(SecondId), platform::WmClose, 0, 0);
  platform::PostMessage(WindowHandle(MainId), platform::WmClose, 0, 0);
  RunMessageLoop();
  EXPECT_FALSE(IsWindowLoaded(MainId));
  EXPECT_FALSE(IsWindowLoaded(SecondId));
  std::vector<std::string> order;
  for (const std::string& call : Calls()) {
    if (call.find("loaded") != std::string::npos || call.find("gone") != std::string::npos) order.push_back(call);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"main still loaded", "second gone"}));
}

// ExitProgram(3) must destroy the loaded windows, running the destroy handler, before ending with
// code 3.
TEST(LoadWindowDeathTest, ExitProgramUnloadsTheWindowsFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestProgram program;
        program.Start({MainWindow()});
        Actions()[3] = [](const int32_t*, int) { fprintf(stderr, "about to be destroyed\n"); };
        LoadWindow(MainId);
        runtime::ExitProgram(3);
      },
      ::testing::ExitedWithCode(3), "about to be destroyed");
}

// An unknown window id and a known but unloaded window fail with different messages.
TEST(LoadWindowDeathTest, PropertyAccessErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestProgram program;
        program.Start({MainWindow()});
        GetUnitProperty(0x52019999, ButtonId, prop::Left, -1);
      },
      ::testing::ExitedWithCode(255), Utf8(u8"未载入欲访问窗口组件所在的窗口"));
  EXPECT_EXIT(
      {
        TestProgram program;
        program.Start({MainWindow()});
        GetUnitProperty(MainId, EditId, prop::EditContent, -1);
      },
      ::testing::ExitedWithCode(255), Utf8(u8"指定窗口尚未载入"));
}

}  // namespace
}  // namespace window
