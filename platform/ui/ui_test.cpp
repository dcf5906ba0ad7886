// Windows, procedures, the queue, input as messages, focus and timers, under the offscreen backend.
#include <QCursor>
#include <QEventLoop>
#include <QPixmap>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_cursor.h"
#include "platform/ui/ui_edit.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_window.h"

namespace platform::testing {
namespace {

TEST_F(WindowTest, KeysArriveWithWindowsNumbersAndTypeCharacters) {
  Hwnd edit = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  SetFocus(edit);
  Pump();
  Log().clear();
  struct Case {
    uint32_t vk;
    uint32_t keyState;
    uintptr_t expectedVk;
    int expectedChar;  // -1: no WmChar
  } cases[] = {
      {VkLeft, 0, 37, -1},  {VkUp, 0, 38, -1},    {VkRight, 0, 39, -1}, {VkDown, 0, 40, -1},
      {VkReturn, 0, 13, 13}, {VkEscape, 0, 27, 27}, {VkTab, 0, 9, 9},    {'A', 0, 0x41, 'a'},
      {'A', MkShift, 0x41, 'A'}, {'7', 0, 0x37, '7'}, {VkF1, 0, 0x70, -1}, {VkDelete, 0, 0x2E, -1},
  };
  // The edit's own procedure is replaced by a recorder that passes nothing on,
  // so the keys do not change the text or the focus.
  WndProc previous = SetWindowProc(edit, RecordingProc);
  ASSERT_NE(previous, nullptr);
  for (const Case& c : cases) {
    Log().clear();
    SimulateKey(c.vk, true, c.keyState);
    SimulateKey(c.vk, false, c.keyState);
    Pump();
    std::vector<Seen> downs = Messages(edit, WmKeyDown);
    ASSERT_EQ(downs.size(), 1u) << "vk " << c.vk;
    EXPECT_EQ(downs[0].wParam, c.expectedVk);
    EXPECT_EQ(Messages(edit, WmKeyUp).size(), 1u);
    std::vector<Seen> chars = Messages(edit, WmChar);
    if (c.expectedChar < 0) {
      EXPECT_TRUE(chars.empty()) << "vk " << c.vk;
    } else {
      ASSERT_EQ(chars.size(), 1u) << "vk " << c.vk;
      EXPECT_EQ(chars[0].wParam, static_cast<uintptr_t>(c.expectedChar));
    }
  }
}

TEST_F(WindowTest, MouseMessagesCarryClientPointAndKeyState) {
  Hwnd edit = Child("EDIT", "x", WsBorder, 30, 40, 120, 24, 100);
  SetWindowProc(edit, RecordingProc);
  SimulateMouse(edit, WmLButtonDown, 5, 7, MkShift);
  SimulateMouse(edit, WmLButtonUp, 5, 7);
  SimulateMouse(main_, WmRButtonDown, 200, 150);
  Pump();
  std::vector<Seen> downs = Messages(edit, WmLButtonDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(XFromLParam(downs[0].lParam), 5);
  EXPECT_EQ(YFromLParam(downs[0].lParam), 7);
  EXPECT_EQ(downs[0].wParam, MkLButton | MkShift);
  std::vector<Seen> ups = Messages(edit, WmLButtonUp);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].wParam, 0u);
  std::vector<Seen> right = Messages(main_, WmRButtonDown);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(XFromLParam(right[0].lParam), 200);
  EXPECT_EQ(YFromLParam(right[0].lParam), 150);
}

// Every message carries where the pointer was last seen: the mouse message its
// own point, and a message posted or a timer fired after it the same point,
// until the next pointer event moves it.
TEST_F(WindowTest, MessagesCarryThePointerPositionOfTheLastPointerEvent) {
  Hwnd edit = Child("EDIT", "x", WsBorder, 30, 40, 120, 24, 100);
  struct Case {
    Hwnd hwnd;
    uint32_t message;
    int32_t x, y;
  } cases[] = {{edit, WmMouseMove, 5, 7}, {main_, WmLButtonDown, 200, 150}, {edit, WmMouseMove, 60, 3}};
  for (const Case& c : cases) {
    SimulateMouse(c.hwnd, c.message, c.x, c.y);
    ProcessToolkitEvents();
    Point expected{c.x, c.y};
    ASSERT_TRUE(ClientToScreen(c.hwnd, &expected));
    Message m;
    ASSERT_TRUE(PeekMessage(&m, 0, c.message, c.message, PmRemove));
    EXPECT_EQ(m.pt.x, expected.x) << c.message;
    EXPECT_EQ(m.pt.y, expected.y) << c.message;
    ASSERT_TRUE(PostMessage(main_, WmUser + 9, 0, 0));
    ASSERT_TRUE(PeekMessage(&m, 0, WmUser + 9, WmUser + 9, PmRemove));
    EXPECT_EQ(m.pt.x, expected.x);
    EXPECT_EQ(m.pt.y, expected.y);
    Pump();
  }
}

// A press whose release went to another program's window (a dropped list that
// closed in between) leaves no hold on the mouse: the next press goes to the
// window under the pointer.
TEST_F(WindowTest, APressWithoutItsReleaseDoesNotTakeTheNextPress) {
  Hwnd first = Child("EDIT", "a", WsBorder, 30, 40, 120, 24, 100);
  Hwnd second = Child("EDIT", "b", WsBorder, 30, 100, 120, 24, 101);
  SetWindowProc(first, RecordingProc);
  SetWindowProc(second, RecordingProc);
  SimulateMouse(first, WmLButtonDown, 5, 7);
  Pump();
  SimulateMouse(second, WmLButtonDown, 5, 7);
  SimulateMouse(second, WmLButtonUp, 5, 7);
  Pump();
  EXPECT_EQ(Messages(first, WmLButtonDown).size(), 1u);
  EXPECT_EQ(Messages(second, WmLButtonDown).size(), 1u);
  EXPECT_EQ(Messages(second, WmLButtonUp).size(), 1u);
  EXPECT_TRUE(Messages(first, WmLButtonUp).empty());
}

// The pre-translation hook used by the tests below.
uint32_t dropMessage = 0;
uintptr_t replaceFrom = 0;
uintptr_t replaceTo = 0;
int hookCalls = 0;

bool TestHook(Message* m) {
  ++hookCalls;
  if (m->message == dropMessage) return true;
  if (m->message == WmChar && m->wParam == replaceFrom) m->wParam = replaceTo;
  return false;
}

TEST_F(WindowTest, HookThatDropsAPressKeepsTheButtonFromClicking) {
  Hwnd button = Child("BUTTON", "go", BsPushButton, 10, 10, 80, 24, 110);
  hookCalls = 0;
  replaceFrom = replaceTo = 0;
  SetPreTranslateHook(TestHook);

  dropMessage = WmLButtonDown;
  SimulateMouse(button, WmLButtonDown, 10, 10);
  SimulateMouse(button, WmLButtonUp, 10, 10);
  Pump();
  EXPECT_EQ(Commands(main_, button, BnClicked), 0);
  EXPECT_GE(hookCalls, 2);

  dropMessage = 0;
  SimulateMouse(button, WmLButtonDown, 10, 10);
  SimulateMouse(button, WmLButtonUp, 10, 10);
  Pump();
  EXPECT_EQ(Commands(main_, button, BnClicked), 1);
  std::vector<Seen> commands = Messages(main_, WmCommand);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(LoWord(commands.back().wParam), 110u);
}

TEST_F(WindowTest, HookReplacesOrDropsTypedCharacters) {
  Hwnd edit = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  SetFocus(edit);
  SetPreTranslateHook(TestHook);
  dropMessage = 0;
  replaceFrom = 'a';
  replaceTo = 'b';
  SimulateKey('A', true);
  SimulateKey('A', false);
  SimulateKey('C', true);
  SimulateKey('C', false);
  Pump();
  EXPECT_EQ(GetWindowText(edit), "bc");

  dropMessage = WmChar;
  SimulateKey('D', true);
  SimulateKey('D', false);
  Pump();
  EXPECT_EQ(GetWindowText(edit), "bc");
  // Dropping the key press keeps the control from acting on it (Backspace deletes nothing).
  dropMessage = WmKeyDown;
  SimulateKey(VkBack, true);
  SimulateKey(VkBack, false);
  Pump();
  EXPECT_EQ(GetWindowText(edit), "bc");
  dropMessage = 0;
  SimulateKey(VkBack, true);
  SimulateKey(VkBack, false);
  Pump();
  EXPECT_EQ(GetWindowText(edit), "b");
}

TEST_F(WindowTest, ChineseCharactersTravelAsGbkDoubleBytes) {
  Hwnd edit = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  SetFocus(edit);
  SimulateText("中a");
  Pump();
  EXPECT_EQ(GetWindowText(edit), "中a");
  // A character replaced through the hook may be a double-byte one.
  SetPreTranslateHook(TestHook);
  dropMessage = 0;
  replaceFrom = 'x';
  const std::string wen = "文";
  replaceTo = static_cast<uint8_t>(wen[0]) << 8 | static_cast<uint8_t>(wen[1]);
  SimulateText("x");
  Pump();
  EXPECT_EQ(GetWindowText(edit), "中a文");
}

// The window layouts leave gaps of spaces in label texts for numbers drawn by
// other labels on top; they line up only when a Chinese character is exactly
// two Latin characters wide: 12 and 6 pixels in 9-point 宋体.
TEST_F(WindowTest, DefaultFontIsTwelvePixelsForChineseAndSixForLatin) {
  const struct {
    const char* text;
    int32_t width;
  } cases[] = {
      {"共", 12}, {"2", 6}, {" ", 6}, {"W", 6}, {"i", 6},
      {"共    页      张图", 4 * 12 + 10 * 6},  // 标签15: the numbers at 16 and 54
      {"第    页", 2 * 12 + 4 * 6},             // 标签7, 48 wide: the page number at 16
  };
  for (const auto& c : cases) EXPECT_EQ(MeasureText(c.text, DefaultFont()).width, c.width) << c.text;
}

// Word-broken lines stack one cell (12 pixels) apart, as four lines fill a
// 48-pixel label; Chinese breaks between any two characters; "&" marks a prefix.
TEST_F(WindowTest, WordBrokenTextStacksLinesOneCellApart) {
  const struct {
    const char* text;
    uint32_t format;
    int32_t width;
    int32_t expectedHeight;
    int32_t expectedWidth;
  } cases[] = {
      {"一二三四五六七八九十", DtWordBreak, 60, 24, 60},
      {"一二三四五六七八九十一", DtWordBreak, 60, 36, 60},
      {"ab", DtWordBreak, 100, 12, 12},
      {"&&a&b", DtWordBreak, 100, 12, 18},
      {"&&a&b", DtWordBreak | DtNoPrefix, 100, 12, 30},
  };
  for (const auto& c : cases) {
    Rect rect{0, 0, c.width, 1};
    EXPECT_EQ(DrawText(nullptr, c.text, &rect, c.format | DtCalcRect, DefaultFont(), 0), c.expectedHeight) << c.text;
    EXPECT_EQ(rect.Height(), c.expectedHeight) << c.text;
    EXPECT_EQ(rect.Width(), c.expectedWidth) << c.text;
  }
}

// A subclass that swallows digits and passes everything else to the edit.
WndProc editProc = nullptr;
intptr_t NoDigits(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmChar && wParam >= '0' && wParam <= '9') return 0;
  return CallWindowProc(editProc, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassedProcedureSeesMessagesFirst) {
  Hwnd edit = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  editProc = SetWindowProc(edit, NoDigits);
  EXPECT_EQ(GetWindowProc(edit), NoDigits);
  SetFocus(edit);
  SimulateText("a1b2");
  Pump();
  EXPECT_EQ(GetWindowText(edit), "ab");
  EXPECT_EQ(SetWindowProc(edit, editProc), NoDigits);
  SimulateText("3");
  Pump();
  EXPECT_EQ(GetWindowText(edit), "ab3");
}

TEST_F(WindowTest, FocusMovesWithKillAndSetMessagesInOrder) {
  Hwnd first = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  Hwnd second = Child("EDIT", "", WsBorder, 10, 40, 120, 20, 110);
  SetFocus(first);
  EXPECT_EQ(GetFocus(), first);
  Log().clear();
  Hwnd previous = SetFocus(second);
  EXPECT_EQ(previous, first);
  EXPECT_EQ(GetFocus(), second);
  // The parent hears EnKillFocus from the first, then EnSetFocus from the second.
  std::vector<Seen> commands = Messages(main_, WmCommand);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(static_cast<Hwnd>(commands[0].lParam), first);
  EXPECT_EQ(HiWord(commands[0].wParam), EnKillFocus);
  EXPECT_EQ(static_cast<Hwnd>(commands[1].lParam), second);
  EXPECT_EQ(HiWord(commands[1].wParam), EnSetFocus);
  // A recording subclass sees the wParam of each focus message.
  SetWindowProc(first, RecordingProc);
  SetWindowProc(second, RecordingProc);
  Log().clear();
  SetFocus(first);
  ASSERT_EQ(Log().size() >= 2, true);
  EXPECT_EQ(Log()[0].hwnd, second);
  EXPECT_EQ(Log()[0].message, WmKillFocus);
  EXPECT_EQ(Log()[0].wParam, first);
  EXPECT_EQ(Log()[1].hwnd, first);
  EXPECT_EQ(Log()[1].message, WmSetFocus);
  EXPECT_EQ(Log()[1].wParam, second);
}

bool ConsumeTab(Message* m) { return m->message == WmKeyDown && m->wParam == VkTab; }

TEST_F(WindowTest, TabMovesFocusUnlessThePreTranslationTakesIt) {
  Hwnd first = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  Child("EDIT", "", WsBorder, 10, 40, 120, 20, 110);
  SetFocus(first);
  SetPreTranslateHook(ConsumeTab);
  SimulateKey(VkTab, true);
  SimulateKey(VkTab, false);
  Pump();
  EXPECT_EQ(GetFocus(), first);
  SetPreTranslateHook(nullptr);
  SimulateKey(VkTab, true);
  SimulateKey(VkTab, false);
  Pump();
  EXPECT_NE(GetFocus(), first);
}

TEST_F(WindowTest, TimerQueuesAtMostOneWaitingMessage) {
  ASSERT_EQ(SetTimer(main_, 1000, 10), 1000u);
  Message m;
  ASSERT_TRUE(WaitUntil([&] {
    ProcessToolkitEvents();
    return PeekMessage(&m, main_, WmTimer, WmTimer, PmNoRemove);
  }));
  // Three more periods pass, and the toolkit's timer fires again while the first tick waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ProcessToolkitEvents();
  int waiting = 0;
  while (PeekMessage(&m, main_, WmTimer, WmTimer, PmRemove)) {
    EXPECT_EQ(m.wParam, 1000u);
    ++waiting;
  }
  EXPECT_EQ(waiting, 1);
  // Ticks keep coming while the queue is served.
  int ticks = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ticks < 3 && std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(GetMessage(&m, main_, WmTimer, WmTimer));
    ++ticks;
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(KillTimer(main_, 1000));
  EXPECT_FALSE(KillTimer(main_, 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  ProcessToolkitEvents();
  EXPECT_FALSE(PeekMessage(&m, main_, WmTimer, WmTimer, PmRemove));
}

TEST_F(WindowTest, PostedMessagesKeepOrderAndHonourFilters) {
  Hwnd edit = Child("EDIT", "", WsBorder, 10, 10, 120, 20, 100);
  ASSERT_TRUE(PostMessage(main_, WmUser + 1, 1, 0));
  ASSERT_TRUE(PostMessage(edit, WmUser + 2, 2, 0));
  ASSERT_TRUE(PostMessage(main_, WmUser + 3, 3, 0));
  EXPECT_FALSE(PostMessage(0x7FFFFFF0u, WmUser, 0, 0));
  Message m;
  ASSERT_TRUE(PeekMessage(&m, 0, WmUser + 3, WmUser + 3, PmNoRemove));
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&m, edit, 0, 0, PmRemove));
  EXPECT_EQ(m.message, WmUser + 2);
  // The parent's filter takes its children's messages too, in order.
  ASSERT_TRUE(PeekMessage(&m, main_, 0, 0, PmRemove));
  EXPECT_EQ(m.message, WmUser + 1);
  ASSERT_TRUE(PeekMessage(&m, main_, 0, 0, PmRemove));
  EXPECT_EQ(m.message, WmUser + 3);
  EXPECT_FALSE(PeekMessage(&m, 0, WmUser, WmUser + 10, PmRemove));
  // Messages of a window destroyed while they wait are dropped.
  ASSERT_TRUE(PostMessage(edit, WmUser + 4, 0, 0));
  DestroyWindow(edit);
  EXPECT_FALSE(PeekMessage(&m, 0, WmUser, WmUser + 10, PmRemove));
}

TEST_F(WindowTest, PostFromAnotherThreadWakesGetMessage) {
  std::thread poster([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(main_, WmApp + 5, 42, 7);
  });
  Message m;
  ASSERT_TRUE(GetMessage(&m, 0, WmApp + 5, WmApp + 5));
  poster.join();
  EXPECT_EQ(m.hwnd, main_);
  EXPECT_EQ(m.wParam, 42u);
  EXPECT_EQ(m.lParam, 7);
}

TEST_F(WindowTest, QuitEndsGetMessageWithTheExitCode) {
  PostQuitMessage(3);
  Message m;
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(m.message, WmQuit);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowTest, CloseDestroysParentThenChildren) {
  Hwnd button = Child("BUTTON", "b", BsPushButton, 10, 10, 80, 24, 100);
  SetWindowProc(button, RecordingProc);
  SendMessage(main_, WmSysCommand, ScClose, 0);
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(IsWindow(button));
  std::vector<uint32_t> order;
  std::vector<Hwnd> who;
  for (const Seen& s : Log()) {
    if (s.message == WmClose || s.message == WmDestroy) {
      order.push_back(s.message);
      who.push_back(s.hwnd);
    }
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], WmClose);
  EXPECT_EQ(who[1], main_);
  EXPECT_EQ(who[2], button);
  Pump();  // releasing the widgets after the close must not touch freed state
}

TEST_F(WindowTest, StackingAndGeometryFollowTheCalls) {
  Hwnd a = Child("BUTTON", "a", BsPushButton, 10, 10, 80, 24, 100);
  Hwnd b = Child("BUTTON", "b", BsPushButton, 10, 40, 80, 24, 110);
  EXPECT_EQ(GetWindow(main_, GwChild), b);  // the newest child is on top
  SetWindowPos(b, a, 0, 0, 0, 0, SwpNoMove | SwpNoSize);
  EXPECT_EQ(GetWindow(main_, GwChild), a);
  EXPECT_EQ(GetWindow(a, GwHwndNext), b);
  MoveWindow(a, 20, 30, 50, 40);
  Rect r;
  ASSERT_TRUE(GetWindowRectInParent(a, &r));
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.Width(), 50);
  EXPECT_EQ(r.Height(), 40);
  // A top-level window keeps the outer size it was given.
  ASSERT_TRUE(GetWindowRect(main_, &r));
  EXPECT_EQ(r.Width(), 400);
  EXPECT_EQ(r.Height(), 300);
  Rect client;
  GetClientRect(main_, &client);
  EXPECT_LT(client.Height(), 300);
}

// While a toolkit dialog runs its own loop (no message call of ours is running),
// waiting messages are still dispatched, as a modal dialog's loop does.
TEST_F(WindowTest, MessagesAreDispatchedWhileAToolkitLoopRuns) {
  PostMessage(main_, WmUser + 7, 1, 2);
  QEventLoop loop;
  // The loop ends once the message has arrived, or after half a minute.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!Messages(main_, WmUser + 7).empty()) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(Messages(main_, WmUser + 7).size(), 1u);
  EXPECT_EQ(Messages(main_, WmUser + 7)[0].lParam, 2);
}

// Destroys the window from the click handler, while the button is still inside its own click code.
intptr_t DestroyOnClick(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmCommand && HiWord(wParam) == BnClicked) {
    DestroyWindow(hwnd);
    return 0;
  }
  return RecordingProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, HandlerMayDestroyTheWindowOfTheControlThatCalledIt) {
  Hwnd button = Child("BUTTON", "close", BsPushButton, 10, 10, 80, 24, 100);
  SetWindowProc(main_, DestroyOnClick);
  SimulateMouse(button, WmLButtonDown, 10, 10);
  SimulateMouse(button, WmLButtonUp, 10, 10);
  Pump();
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(Messages(main_, WmDestroy).size(), 1u);
  Pump();
}

// An owner-drawn class: fills its client area with the colour in its user data.
intptr_t FillProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmPaint) {
    PaintContext* context = BeginPaint(hwnd);
    Rect client;
    GetClientRect(hwnd, &client);
    FillRect(context, client, static_cast<ColorRef>(GetWindowUserData(hwnd)));
    EndPaint(hwnd, context);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, OwnerDrawnWindowPaintsInsideItsFrame) {
  WindowClass cls;
  cls.name = "FillTest";
  cls.procedure = FillProc;
  RegisterClass(cls);
  Hwnd box = Child("FillTest", "", WsBorder, 20, 20, 50, 40, 100);
  SetWindowUserData(box, MakeColorRef(255, 0, 0));
  Rect client;
  GetClientRect(box, &client);
  EXPECT_EQ(client.Width(), 48);
  EXPECT_EQ(client.Height(), 38);
  EXPECT_EQ(BeginPaint(box), nullptr);  // no context outside painting
  // A thicker frame shrinks the client area and keeps children at their client places.
  Hwnd inner = CreateWindow(0, "FillTest", "", WsChild | WsVisible, 3, 4, 10, 10, box, 1);
  SetWindowExStyle(box, WsExClientEdge);
  GetClientRect(box, &client);
  EXPECT_EQ(client.Width(), 44);
  Rect place;
  GetWindowRectInParent(inner, &place);
  EXPECT_EQ(place.left, 3);
  EXPECT_EQ(place.top, 4);
  SetWindowExStyle(box, 0);
  ui::Window* window = ui::Find(box);
  ASSERT_NE(window, nullptr);
  QImage image = window->widget->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));      // the one-pixel border
  EXPECT_EQ(QColor(image.pixel(25, 20)), QColor(255, 0, 0));    // the client area
}

// Fills white, then draws the window's text word-broken in black from row 20
// down, without clipping, so that ink anywhere shows where the text went.
intptr_t CaptionProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmPaint) {
    PaintContext* context = BeginPaint(hwnd);
    Rect client;
    GetClientRect(hwnd, &client);
    FillRect(context, client, MakeColorRef(255, 255, 255));
    Rect caption{0, 20, client.right, 36};
    DrawText(context, GetWindowText(hwnd).c_str(), &caption, DtWordBreak | DtNoClip, DefaultFont(), 0);
    EndPaint(hwnd, context);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A caption starts at its rectangle's top: no glyph rises above it, so a font
// taller than a label loses the bottom of its characters, never their tops.
TEST_F(WindowTest, WordBrokenTextNeverRisesAboveItsRectangle) {
  WindowClass cls;
  cls.name = "CaptionTest";
  cls.procedure = CaptionProc;
  RegisterClass(cls);
  for (const char* text : {"7", "47", "13", "张图", "Tavric"}) {
    Hwnd box = Child("CaptionTest", text, 0, 0, 0, 60, 50, 100);
    const QImage image = ui::Find(box)->widget->grab().toImage();
    int firstInk = -1;
    for (int y = 0; y < image.height() && firstInk < 0; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
          firstInk = y;
          break;
        }
      }
    }
    EXPECT_GE(firstInk, 20) << text;
    EXPECT_LT(firstInk, 26) << text;  // and it is there, near the top
    DestroyWindow(box);
  }
}

// The rows of the image that hold dark ink.
std::vector<int> InkRows(const QImage& image) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

// A group box's caption stays whole inside the box's top character cell, though
// the face's own line is taller than the cell: a child placed right under the
// cell covers none of it, and the box's top edge cuts none of it ("Tavric gyp"
// is one row taller than the cell at 9 points: only its descenders reach below).
TEST_F(WindowTest, GroupBoxCaptionStaysInsideItsTopCell) {
  const struct {
    int points;
    int cell;
    const char* text;
  } cases[] = {
      {9, 12, "意见反馈"}, {9, 12, "Tavric gyp"}, {12, 16, "特别提醒："}, {12, 16, "gyp"},
  };
  for (const auto& c : cases) {
    Hwnd box = Child("BUTTON", c.text, BsGroupBox, 0, 0, 200, 60, 100);
    Font font = DefaultFont();
    font.pointSize = c.points;
    SetWindowFont(box, font);
    const std::vector<int> rows = InkRows(ui::Find(box)->widget->grab().toImage());
    // The same text drawn far from any edge, for the number of rows its ink takes.
    QImage alone(400, 100, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setFont(ui::ToQFont(font));
      painter.setPen(Qt::black);
      painter.drawText(20, 60, ui::ToQ(c.text));
    }
    ASSERT_FALSE(rows.empty()) << c.text;
    EXPECT_EQ(rows.size(), InkRows(alone).size()) << c.text;
    // Inside the cell when the ink fits it; a taller ink keeps its top row.
    EXPECT_LT(rows.back(), std::max(c.cell, static_cast<int>(rows.size()))) << c.text;
    DestroyWindow(box);
  }
}

// Draws a two-pixel bitmap (red, blue) stretched over the client area.
intptr_t BitmapProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WmPaint) {
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(2, 1, MakeColorRef(255, 0, 0));
    bitmap->Row(0)[1] = MakePixel(0, 0, 255);
    PaintContext* context = BeginPaint(hwnd);
    Rect client;
    GetClientRect(hwnd, &client);
    DrawBitmap(context, *bitmap, client, Rect{0, 0, 2, 1}, StretchMode::ColorOnColor);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, BitmapsAreStretchedOntoTheWindow) {
  WindowClass cls;
  cls.name = "BitmapTest";
  cls.procedure = BitmapProc;
  RegisterClass(cls);
  Hwnd box = Child("BitmapTest", "", 0, 20, 20, 40, 10, 100);
  QImage image = ui::Find(box)->widget->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(35, 5)), QColor(0, 0, 255));
}

// Paints its client area in the colour kept in its user data; logs its messages.
intptr_t ColourProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Log().push_back(Seen{hwnd, message, wParam, lParam});
  if (message == WmPaint) {
    Rect client;
    GetClientRect(hwnd, &client);
    FillRect(BeginPaint(hwnd), client, static_cast<ColorRef>(GetWindowUserData(hwnd)));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, AnotherThreadAsksForARepaintAndTheClientAreaIsGrabbed) {
  WindowClass cls;
  cls.name = "ColourTest";
  cls.procedure = ColourProc;
  RegisterClass(cls);
  Hwnd box = Child("ColourTest", "", WsBorder, 20, 20, 40, 30, 100);
  SetWindowUserData(box, MakeColorRef(0, 128, 255));
  Pump();
  std::unique_ptr<Bitmap> grabbed = GrabClientArea(box);
  ASSERT_NE(grabbed, nullptr);
  EXPECT_EQ(grabbed->Width(), 38);  // the client area inside the one-pixel border
  EXPECT_EQ(grabbed->Height(), 28);
  EXPECT_EQ(grabbed->PixelAt(0, 0), MakeColorRef(0, 128, 255));
  EXPECT_EQ(grabbed->PixelAt(37, 27), MakeColorRef(0, 128, 255));

  Log().clear();
  std::thread([box]() { PostRepaint(box); }).join();
  EXPECT_TRUE(Messages(box, WmPaint).empty());  // nothing is painted on the posting thread
  EXPECT_TRUE(WaitUntil([&] {
    Pump();
    return !Messages(box, WmPaint).empty();
  }));

  // A window that is gone by the time the request arrives is left alone.
  DestroyWindow(box);
  std::thread([box]() { PostRepaint(box); }).join();
  Pump();
  EXPECT_EQ(GrabClientArea(box), nullptr);
}

// A cursor file: one 2 x 2 image at 24 bits, hot spot (1, 0); the AND mask
// leaves the top-left pixel transparent.
std::vector<uint8_t> CursorFile() {
  std::vector<uint8_t> f = {0, 0, 2, 0, 1, 0,                    // reserved, cursor, one image
                            2, 2, 0, 0, 1, 0, 0, 0,              // 2 x 2, hot spot (1, 0)
                            64, 0, 0, 0, 22, 0, 0, 0};           // size 40 + 16 + 8, offset 22
  uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0};
  f.insert(f.end(), header, header + 40);
  // Colour rows, bottom first, each padded to 8 bytes: all green.
  for (int row = 0; row < 2; ++row) f.insert(f.end(), {0, 255, 0, 0, 255, 0, 0, 0});
  // Mask rows, bottom first: the bottom row opaque, the top row's left pixel transparent.
  f.insert(f.end(), {0x00, 0, 0, 0, 0x80, 0, 0, 0});
  return f;
}

TEST_F(WindowTest, CursorsComeFromCursorFilesAndStandardIds) {
  std::vector<uint8_t> file = CursorFile();
  uint32_t cursor = CreateCursorFromFile(file.data(), file.size());
  ASSERT_NE(cursor, 0u);
  EXPECT_EQ(CreateCursorFromFile(file.data(), 10), 0u);
  EXPECT_EQ(LoadCursor(IdcHand), IdcHand);
  EXPECT_EQ(LoadCursor(12345), 0u);
  SetWindowCursor(main_, cursor);
  QCursor shown = ui::Find(main_)->widget->cursor();
  EXPECT_EQ(shown.hotSpot(), QPoint(1, 0));
  QImage image = shown.pixmap().toImage();
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 255);
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 255, 0));
  SetWindowCursor(main_, IdcHand);
  EXPECT_EQ(ui::Find(main_)->widget->cursor().shape(), Qt::PointingHandCursor);
  DestroyCursor(cursor);
}

TEST_F(WindowTest, WindowTextIsGbkThroughSubclassedProcedures) {
  EXPECT_EQ(GetWindowText(main_), "main");
  EXPECT_TRUE(SetWindowText(main_, "图片管理器"));
  EXPECT_EQ(GetWindowText(main_), "图片管理器");
  ui::Window* window = ui::Find(main_);
  EXPECT_EQ(window->widget->windowTitle(), QString::fromUtf8(u8"图片管理器"));
}

}  // namespace
}  // namespace platform::testing
