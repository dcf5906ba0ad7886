// HotKeyRegister: identifiers used up even when refused, the modifier table, the
// hook that notifies the most recent target and passes every message on, and
// the companion that gives the window its procedure back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/command_tables.h"
#include "window/hotkey_command.h"
#include "window/test_program.h"

namespace window {
namespace {

using namespace window::testing;
using runtime::ValueRecord;

constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000;
constexpr uint32_t FirstLabelId = 0x16010040, SecondLabelId = 0x16010041;

WindowDescription HotKeyWindow() {
  WindowDescription w;
  w.id = MainId;
  UnitDescription first = DescribeUnit("标签1", TypeLabel, FirstLabelId, 10, 10, 60, 20, FlagVisible, "一");
  first.events = {{0, 0}};
  UnitDescription second = DescribeUnit("标签2", TypeLabel, SecondLabelId, 10, 40, 60, 20, FlagVisible, "二");
  second.events = {{0, 1}};
  w.units = {OwnUnit(OwnId, "热键"), first, second};
  return w;
}

// What the desktop was asked to register, and whether it accepts the next ones.
std::vector<std::string>& Asked() {
  static std::vector<std::string> asked;
  return asked;
}
std::vector<bool>& Answers() {
  static std::vector<bool> answers;
  return answers;
}
bool Desktop(platform::Hwnd, int32_t id, uint32_t modifiers, uint32_t key) {
  Asked().push_back(std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(key));
  bool accept = Answers().empty() || Answers().front();
  if (!Answers().empty()) Answers().erase(Answers().begin());
  return accept;
}

// The window's own procedure as the hook finds it: records what reaches it.
platform::WndProc windowProc = nullptr;
intptr_t Recorder(platform::Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == platform::WmHotKey) Calls().push_back("window " + std::to_string(wParam));
  return platform::CallWindowProc(windowProc, hwnd, message, wParam, lParam);
}

class HotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHotKeysForTesting();
    platform::SetHotKeyHook(&Desktop);
    Asked().clear();
    Answers().clear();
    program.Start({HotKeyWindow()});
    LoadWindow(MainId);
    main = WindowHandle(MainId);
    first = UnitHandle(MainId, FirstLabelId);
    second = UnitHandle(MainId, SecondLabelId);
    windowProc = platform::SetWindowProc(main, &Recorder);
    Calls().clear();
  }
  void TearDown() override {
    ResetHotKeysForTesting();
    platform::SetHotKeyHook(nullptr);
    UnloadAllWindows();
  }
  int32_t Register(platform::Hwnd target, int32_t modifiers, int32_t key = platform::VkDown) {
    std::vector<ValueRecord> args = {ValueRecord::Integer(static_cast<int32_t>(main)),
                                     ValueRecord::Integer(static_cast<int32_t>(target)),
                                     ValueRecord::Integer(modifiers), ValueRecord::Integer(key)};
    return Call("HotKeyRegister", args).Int();
  }
  bool Unregister(int32_t id) {
    std::vector<ValueRecord> args = {ValueRecord::Integer(static_cast<int32_t>(main)), ValueRecord::Integer(id)};
    return Call("HotKeyUnregister", args).low != 0;
  }
  static ValueRecord Call(const char* name, std::vector<ValueRecord>& args) {
    runtime::LibraryCommand routine = CommandRoutines(2)[CommandPosition(2, name)];
    return runtime::CallLibraryCommand(2, routine, static_cast<int>(args.size()), args.data());
  }
  // The desktop's hotkey message, as the platform queues it, taken through the loop.
  void Press(int32_t id) {
    platform::PostMessage(main, platform::WmHotKey, static_cast<uintptr_t>(id), 0);
    Pump();
  }

  TestProgram program;
  platform::Hwnd main = 0, first = 0, second = 0;
};

TEST_F(HotKeyTest, IdentifiersAreUsedUpEvenWhenRefused) {
  Answers() = {false, true};
  EXPECT_EQ(Register(first, 0), 0);
  EXPECT_EQ(Register(first, 0), 33002);
  EXPECT_EQ(Asked(), (std::vector<std::string>{"33001 0 40", "33002 0 40"}));
  EXPECT_EQ(HotKeys().issued, 2);
  EXPECT_EQ(HotKeys().lastId, 33002);
  EXPECT_EQ(HotKeys().registered, 2);
  // The refused identifier still notifies, as every identifier up to the last does.
  Press(33002);
  Press(33001);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h0(33002,0)", "window 33002", "h0(33001,0)", "window 33001"}));
}

TEST_F(HotKeyTest, ModifierCodesBecomeTheDesktopsFlags) {
  struct Case {
    int32_t code;
    uint32_t flags;
  } cases[] = {{0, 0},
               {1, platform::ModControl},
               {2, platform::ModShift},
               {3, platform::ModControl | platform::ModShift},
               {4, platform::ModAlt},
               {5, platform::ModControl | platform::ModAlt},
               {6, platform::ModShift | platform::ModAlt},
               {7, 7},
               {8, 8}};
  int32_t id = FirstHotKeyId;
  for (const Case& c : cases) {
    EXPECT_EQ(HotKeyModifierFlags(c.code), c.flags) << c.code;
    Asked().clear();
    EXPECT_EQ(Register(first, c.code, 'A' + c.code), id) << c.code;
    EXPECT_EQ(Asked(), std::vector<std::string>{std::to_string(id) + " " + std::to_string(c.flags) + " " +
                                                std::to_string('A' + c.code)});
    ++id;
  }
}

TEST_F(HotKeyTest, TheMostRecentTargetIsNotifiedAndEveryMessagePassesOn) {
  EXPECT_EQ(Register(first, 0), 33001);
  EXPECT_EQ(Register(second, 5, 'K'), 33002);
  Press(33001);  // both identifiers notify the second target
  Press(33002);
  Press(33003);  // above the last identifier: passed on without a notification
  Press(33000);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"h1(33001,0)", "window 33001", "h1(33002,0)", "window 33002",
                                               "window 33003", "window 33000"}));
  // Other messages pass through unchanged.
  platform::SetWindowText(main, "新标题");
  EXPECT_EQ(platform::GetWindowText(main), "新标题");
}

TEST_F(HotKeyTest, UnregisteringTheLastGivesTheProcedureBack) {
  Answers() = {true, false};
  EXPECT_EQ(platform::GetWindowProc(main), &Recorder);
  EXPECT_EQ(Register(first, 0), 33001);
  EXPECT_EQ(Register(first, 0), 0);  // refused, yet counted
  EXPECT_NE(platform::GetWindowProc(main), &Recorder);
  EXPECT_TRUE(Unregister(33001));
  EXPECT_NE(platform::GetWindowProc(main), &Recorder);
  EXPECT_FALSE(Unregister(33002));  // the desktop holds nothing for it
  EXPECT_EQ(HotKeys().registered, 0);
  EXPECT_EQ(platform::GetWindowProc(main), &Recorder);
  EXPECT_EQ(HotKeys().previous, nullptr);
  Press(33001);
  EXPECT_EQ(Calls(), std::vector<std::string>{"window 33001"});  // no notification without the hook
  // The next registration hooks again and goes on counting.
  EXPECT_EQ(Register(second, 0), 33003);
  Press(33001);
  EXPECT_EQ(Calls().back(), "window 33001");
  EXPECT_EQ(Calls()[Calls().size() - 2], "h1(33001,0)");
}

TEST_F(HotKeyTest, AWindowThatDoesNotExistGetsNoHook) {
  std::vector<ValueRecord> args = {ValueRecord::Integer(0x7FFF0000), ValueRecord::Integer(static_cast<int32_t>(first)),
                                   ValueRecord::Integer(0), ValueRecord::Integer(platform::VkDown)};
  EXPECT_EQ(Call("HotKeyRegister", args).Int(), 0);
  EXPECT_EQ(HotKeys().previous, nullptr);
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(Register(first, 0), 33002);
  EXPECT_EQ(HotKeys().hooked, main);
}

// A pure Wayland session has no X display: the desktop refuses, the identifier is used up.
TEST_F(HotKeyTest, WithoutAnXDisplayTheKeyIsRefused) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) GTEST_SKIP() << "an X display is reachable";
  platform::SetHotKeyHook(nullptr);
  EXPECT_EQ(Register(first, 0), 0);
  EXPECT_EQ(HotKeys().lastId, 33001);
  EXPECT_EQ(HotKeys().hooked, main);
}

}  // namespace
}  // namespace window
