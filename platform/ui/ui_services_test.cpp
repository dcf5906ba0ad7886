// Clipboard, file dialogs, hotkeys and the built-in module routines of the windowing layer.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include "platform/modules.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_window.h"

namespace platform::testing {
namespace {

using ServiceTest = WindowTest;

uint32_t TextBlock(const std::string& text) {
  uint32_t handle = GlobalAlloc(GmemMoveable, text.size() + 1);
  char* p = static_cast<char*>(GlobalLock(handle));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  GlobalUnlock(handle);
  return handle;
}

TEST_F(ServiceTest, ClipboardTextIsGbkInsideAndUnicodeOutside) {
  ASSERT_TRUE(OpenClipboard(main_));
  EXPECT_FALSE(OpenClipboard(main_));  // already open
  ASSERT_TRUE(EmptyClipboard());
  uint32_t block = TextBlock("下载地址 http://x");
  EXPECT_EQ(SetClipboardData(CfText, block), block);
  EXPECT_EQ(SetClipboardData(CfText, 0x7FFF0000u), 0u);  // not a block
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(u8"下载地址 http://x"));
  EXPECT_EQ(SetClipboardData(CfText, TextBlock("x")), 0u);  // the clipboard is closed

  // An empty text is still a text.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CfText, TextBlock(""));
  CloseClipboard();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

  QGuiApplication::clipboard()->setText(QString::fromUtf8(u8"分类"));
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_TRUE(IsClipboardFormatAvailable(CfText));
  uint32_t read = GetClipboardData(CfText);
  ASSERT_NE(read, 0u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(read)), "分类");
  CloseClipboard();
}

FileDialogRequest seen;
bool AnswerOpen(bool save, FileDialogRequest* request) {
  seen = *request;
  if (save) return false;
  request->fileName = "/tmp/图片/1.jpg";
  request->filterIndex = 2;
  return true;
}

TEST_F(ServiceTest, FileDialogsAreAnsweredByTheHook) {
  SetFileDialogHook(AnswerOpen);
  FileDialogRequest request;
  request.owner = main_;
  request.title = "选择图片";
  request.filter = "图片|*.jpg;*.png|全部|*.*";
  request.fileName = "a.jpg";
  EXPECT_TRUE(GetOpenFileName(&request));
  EXPECT_EQ(request.fileName, "/tmp/图片/1.jpg");
  EXPECT_EQ(request.filterIndex, 2);
  EXPECT_EQ(seen.title, "选择图片");
  EXPECT_EQ(seen.fileName, "a.jpg");
  FileDialogRequest save;
  save.fileName = "keep";
  EXPECT_FALSE(GetSaveFileName(&save));
  EXPECT_EQ(save.fileName, "keep");
  SetFileDialogHook(nullptr);
}

TEST_F(ServiceTest, FileDialogsAreAnsweredByTheEnvironmentInTurn) {
  setenv("TAVRIC_FILE_DIALOG_ANSWER", reinterpret_cast<const char*>(u8"/tmp/一.png\n\n/tmp/b.gif"), 1);
  FileDialogRequest request;
  EXPECT_TRUE(GetOpenFileName(&request));
  EXPECT_EQ(request.fileName, "/tmp/一.png");
  request.fileName = "unchanged";
  EXPECT_FALSE(GetOpenFileName(&request));  // an empty answer cancels
  EXPECT_EQ(request.fileName, "unchanged");
  EXPECT_TRUE(GetOpenFileName(&request));
  EXPECT_EQ(request.fileName, "/tmp/b.gif");
  EXPECT_TRUE(GetSaveFileName(&request));  // the last answer repeats
  EXPECT_EQ(request.fileName, "/tmp/b.gif");
  unsetenv("TAVRIC_FILE_DIALOG_ANSWER");
  // Nobody can see an offscreen dialog: it is cancelled instead of waiting.
  if (HeadlessDisplay()) {
    EXPECT_FALSE(GetOpenFileName(&request));
  }
}

TEST_F(ServiceTest, HotkeyWithoutAnXDisplayIsRefused) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) GTEST_SKIP() << "an X display is reachable; see the X test";
  EXPECT_FALSE(RegisterHotKey(main_, 33001, 0, VkDown));
  EXPECT_FALSE(UnregisterHotKey(main_, 33001));
}

// Runs where an X server and xdotool are reachable, e.g. under xvfb-run.
TEST_F(ServiceTest, HotkeyGrabsTheKeyForTheWholeDesktop) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || std::system("command -v xdotool > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs an X display and xdotool";
  }
  ASSERT_TRUE(RegisterHotKey(main_, 33001, 0, VkDown));
  EXPECT_FALSE(RegisterHotKey(main_, 33001, 0, VkDown));  // the id is taken
  ASSERT_EQ(std::system("xdotool key Down"), 0);
  Message m;
  const auto hotkey = [&] {
    ProcessToolkitEvents();
    return PeekMessage(&m, main_, WmHotKey, WmHotKey, PmRemove);
  };
  ASSERT_TRUE(WaitUntil(hotkey));
  EXPECT_EQ(m.wParam, 33001u);
  EXPECT_EQ(HiWord(static_cast<uintptr_t>(m.lParam)), VkDown);
  // With Num Lock on, the key still reaches the hotkey.
  std::system("xdotool key Num_Lock Down Num_Lock");
  EXPECT_TRUE(WaitUntil(hotkey));
  EXPECT_TRUE(UnregisterHotKey(main_, 33001));
}

TEST_F(ServiceTest, User32ExportsThePumpAndClipboardRoutines) {
  ModuleHandle user32 = LoadModule("USER32.DLL");
  ASSERT_NE(user32, 0u);
  struct Expected {
    const char* name;
    int arguments;
  } expected[] = {{"PeekMessageA", 5},   {"TranslateMessage", 1}, {"DispatchMessageA", 1},
                  {"OpenClipboard", 1},  {"EmptyClipboard", 0},   {"SetClipboardData", 2},
                  {"CloseClipboard", 0}, {"GetForegroundWindow", 0}};
  for (const Expected& e : expected) {
    const Routine* routine = FindRoutine(user32, e.name);
    ASSERT_NE(routine, nullptr) << e.name;
    EXPECT_EQ(routine->argumentCount, e.arguments) << e.name;
  }
  // PeekMessageA fills the caller's record and dispatching it reaches the window.
  PostMessage(main_, WmUser + 9, 5, 6);
  Message record;
  uint64_t args[5] = {reinterpret_cast<uintptr_t>(&record), 0, 0, 0, PmRemove};
  EXPECT_EQ(FindRoutine(user32, "PeekMessageA")->entry(args), 1u);
  EXPECT_EQ(record.message, WmUser + 9);
  uint64_t one[1] = {reinterpret_cast<uintptr_t>(&record)};
  FindRoutine(user32, "DispatchMessageA")->entry(one);
  ASSERT_EQ(Messages(main_, WmUser + 9).size(), 1u);
  EXPECT_EQ(Messages(main_, WmUser + 9)[0].lParam, 6);
  EXPECT_EQ(FindRoutine(user32, "GetForegroundWindow")->entry(nullptr), GetActiveWindow());
  FreeModule(user32);
}

}  // namespace
}  // namespace platform::testing
