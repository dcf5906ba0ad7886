// Clipboard, file dialogs, hotkeys and the built-in module routines of the windowing layer.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/modules.h"
#include "platform/test_directory.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_file_offer.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_window.h"

namespace platform::testing {
namespace {

using ServiceTest = WindowTest;

std::vector<FileOffer>& Drags() {
  static std::vector<FileOffer> drags;
  return drags;
}

FileOffer GifOffer() {
  FileOffer offer;
  offer.path = "/tmp/开心 笑.gif";  // GBK, as the catalogue's texts are
  offer.type = "image/gif";
  offer.bytes = {'G', 'I', 'F', '8', '9', 'a', 0, 1};
  offer.png = {0x89, 'P', 'N', 'G'};
  return offer;
}

TEST_F(ServiceTest, AnOfferingWindowIsDraggedFromAndCopiesWithCtrlC) {
  Drags().clear();
  SetFileDragHook([](Hwnd, const FileOffer& offer) { Drags().push_back(offer); });
  int asked = 0;
  SetFileOfferSource(main_, [&asked](FileOffer* offer) {
    ++asked;
    *offer = GifOffer();
    return true;
  });
  // A press and a move within the drag distance is a click, not a drag.
  SimulateMouse(main_, WmLButtonDown, 50, 50, MkLButton);
  SimulateMouse(main_, WmMouseMove, 51, 50, MkLButton);
  Pump();
  EXPECT_TRUE(Drags().empty());
  SimulateMouse(main_, WmMouseMove, 90, 80, MkLButton);
  SimulateMouse(main_, WmMouseMove, 120, 100, MkLButton);  // one press, one drag
  Pump();
  ASSERT_EQ(Drags().size(), 1u);
  EXPECT_EQ(Drags()[0].path, GifOffer().path);
  SimulateMouse(main_, WmLButtonUp, 120, 100);
  // Moves without the button held, after the button went up, drag nothing.
  SimulateMouse(main_, WmMouseMove, 10, 10, 0);
  SimulateMouse(main_, WmMouseMove, 200, 200, 0);
  Pump();
  EXPECT_EQ(Drags().size(), 1u);
  // The window still got its messages (moves waiting together arrive as one).
  EXPECT_EQ(Messages(main_, WmLButtonDown).size(), 1u);
  EXPECT_EQ(Messages(main_, WmLButtonUp).size(), 1u);
  EXPECT_GE(Messages(main_, WmMouseMove).size(), 3u);

  QGuiApplication::clipboard()->clear();
  SetFocus(main_);
  Pump();
  SimulateKey('C', true);
  SimulateKey('C', false);
  Pump();
  EXPECT_EQ(asked, 1);  // C alone copies nothing
  SimulateKey(VkControl, true, MkControl);
  SimulateKey('C', true, MkControl);
  SimulateKey('C', false, MkControl);
  SimulateKey(VkControl, false);
  Pump();
  EXPECT_EQ(asked, 2);
  // The press of C with Ctrl is the offer's alone; C without Ctrl reached the window.
  int cPresses = 0;
  for (const Seen& seen : Messages(main_, WmKeyDown)) cPresses += seen.wParam == 'C';
  EXPECT_EQ(cPresses, 1);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->urls().value(0).toString(QUrl::FullyEncoded), "file:///tmp/%E5%BC%80%E5%BF%83%20%E7%AC%91.gif");
  EXPECT_EQ(copied->data("x-special/gnome-copied-files"), "copy\nfile:///tmp/%E5%BC%80%E5%BF%83%20%E7%AC%91.gif");
  EXPECT_EQ(copied->data("image/gif"), QByteArray("GIF89a\0\1", 8));
  EXPECT_EQ(copied->data("image/png"), QByteArray("\x89PNG", 4));

  // Without a source the window offers nothing.
  SetFileOfferSource(main_, nullptr);
  SimulateMouse(main_, WmLButtonDown, 50, 50, MkLButton);
  SimulateMouse(main_, WmMouseMove, 150, 150, MkLButton);
  Pump();
  EXPECT_EQ(Drags().size(), 1u);
  SetFileDragHook(nullptr);
}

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

// The dialog's own report: the patterns it lists (without regard to letter
// case) and the folder it opens in.
TEST_F(ServiceTest, FileDialogsListPatternsInAnyCaseAndOpenInThePicturesFolder) {
  platform::testing::TestDirectory home;
  std::filesystem::create_directories(home.Native() + "/.config");
  const std::string pictures = home.Native() + reinterpret_cast<const char*>(u8"/图片");  // native (UTF-8)
  std::filesystem::create_directories(pictures);
  std::ofstream(home.Native() + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures << "\"\n";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.Native().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  setenv("TAVRIC_FILE_DIALOG_ANSWER", "", 1);  // cancelled, after the report
  struct Case {
    const char* filter;
    std::string initialDirectory;
    std::string patterns;
    std::string folder;
  };
  const Case cases[] = {
      // One description listing its patterns, as the import's chooser has it.
      {"图片文件(*.jpg ,*.gif ,*.png ,*.bmp)", "", "*.[jJ][pP][gG] *.[gG][iI][fF] *.[pP][nN][gG] *.[bB][mM][pP]",
       pictures},
      {"图片|*.jpg;*.png|全部|*.*", "/tmp", "*.[jJ][pP][gG] *.[pP][nN][gG] | *.*", "/tmp"},
      {"全部", "", "*", pictures},
  };
  for (const Case& c : cases) {
    FileDialogRequest request;
    request.filter = c.filter;
    request.initialDirectory = c.initialDirectory;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileName(&request));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("[file dialog] patterns: " + c.patterns + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("[file dialog] folder: " + c.folder + "\n"), std::string::npos) << report;
  }
  unsetenv("TAVRIC_FILE_DIALOG_ANSWER");
  setenv("HOME", oldHome.c_str(), 1);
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
