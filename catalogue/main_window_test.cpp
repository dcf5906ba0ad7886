// The main window's template: read back by the runtime, loaded offscreen, unit geometry, wiring and Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_program.h"
#include "catalogue/main_window.h"
#include "platform/bitmap.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_status_bar.h"
#include "platform/ui/ui_test_input.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

// Each test starts from a fresh runtime with every slot of MainWindowHandlers emptied, so a
// handler installed by one test can never fire in another.
class MainWindowTest : public ::testing::Test {
 protected:
  // The table is cleared before InitRuntime, so the application descriptor is registered against
  // an empty handler table.
  void SetUp() override {
    window::ResetRuntimeForTesting();
    for (window::Handler& handler : MainWindowHandlers) handler = nullptr;
    window::InitRuntime(ApplicationDescriptor());
  }
  // Windows are unloaded before the handlers are cleared, so destroy events can still reach
  // whatever a test installed, such as the destroying counter in the Escape test.
  void TearDown() override {
    window::UnloadAllWindows();
    for (window::Handler& handler : MainWindowHandlers) handler = nullptr;
  }
};

// Reads the stored template section, checks its shape, then writes it again and requires the same
// bytes back.
TEST_F(MainWindowTest, SectionHoldsTheWindowWithItsUnitsInTemplateOrder) {
  std::optional<window::TemplateSection> section = window::ReadTemplateSection(MainTemplateSection());
  ASSERT_TRUE(section);
  // The section holds exactly one window, the main one.
  ASSERT_EQ(section->windows.size(), 1u);
  const window::TemplateWindow& main = section->windows[0];
  EXPECT_EQ(main.id, MainWindowId);
  // The second leading word of the window record is compared with a fixed value from the template.
  EXPECT_EQ(main.leading[1], 0x1901000Eu);
  // There are 62 unit records with the window's own unit first, and the id set below shows that no
  // two of them share an id.
  ASSERT_EQ(main.units.size(), 62u);
  EXPECT_EQ(main.units.front().id, MainWindowOwnUnit);
  EXPECT_EQ(main.units[1].name, "选择框3");
  EXPECT_EQ(main.units.back().name, "按钮1");
  std::set<uint32_t> ids;
  for (const window::TemplateUnit& unit : main.units) ids.insert(unit.id);
  EXPECT_EQ(ids.size(), 62u);
  // Containers list their children in record order.
  for (const window::TemplateUnit& unit : main.units) {
    if (unit.id == 分组框2) {
      EXPECT_EQ(unit.children.size(), 9u);
    }
    if (unit.id == 分组框1) {
      EXPECT_EQ(unit.children.size(), 7u);
    }
    if (unit.id == 图片框1) {
      // Children keep record order, so for the picture box the list runs 透明标签5 down to 透明标签1, not
      // in numeric order.
      EXPECT_EQ(unit.children, (std::vector<uint32_t>{透明标签5, 透明标签4, 透明标签3, 透明标签1}));
    }
    if (unit.id == 编辑框4 || unit.id == 编辑框3 || unit.id == 编辑框2) {
      // These three edit boxes carry no property block, yet the round trip below must still
      // reproduce them exactly.
      EXPECT_TRUE(unit.propertyBlock.empty());
    }
  }
  // Writing the parsed section must give back the original bytes, so any field the reader drops or
  // reorders fails here.
  EXPECT_EQ(window::WriteTemplateSection(*section), MainTemplateSection());
}

// Loads the window and checks every unit against its description: handle, parent, visibility,
// enabled state and geometry.
TEST_F(MainWindowTest, LoadsWithEveryUnitAtItsPlace) {
  window::LoadWindow(MainWindowId);
  platform::Hwnd main = window::WindowHandle(MainWindowId);
  ASSERT_NE(main, 0u);
  EXPECT_EQ(platform::GetWindowText(main), "Tavric图片管理器 V4.O");
  platform::Rect client;
  platform::GetClientRect(main, &client);
  // The client size may be up to 2 pixels off either way.
  EXPECT_NEAR(client.Width(), 657, 2);
  EXPECT_NEAR(client.Height(), 517, 2);
  // Centred: the stored position 50, 50 is not used.
  platform::Rect outer;
  platform::GetWindowRect(main, &outer);
  platform::Size screen = platform::GetScreenSize();
  // Centring uses the outer size of 663 by 545 around the 657 by 517 client area; a 1920 by 1080
  // screen, for example, puts the window at 628, 267.
  EXPECT_EQ(outer.left, (screen.width - 663) / 2);
  EXPECT_EQ(outer.top, (screen.height - 545) / 2);

  const window::WindowDescription& description = MainWindowDescription();
  // Index 0 is the window's own unit, so the loop starts at 1.
  for (size_t k = 1; k < description.units.size(); ++k) {
    const window::UnitDescription& unit = description.units[k];
    platform::Hwnd hwnd = window::UnitHandle(MainWindowId, unit.id);
    ASSERT_NE(hwnd, 0u) << unit.name;
    // A unit with parent 0 sits directly on the main window; any other unit must be a child of its
    // container's window.
    platform::Hwnd parent = unit.parent ? window::UnitHandle(MainWindowId, unit.parent) : main;
    EXPECT_EQ(platform::GetParent(hwnd), parent) << unit.name;
    // Timers and common dialogs get a handle but are never shown, even when FlagVisible is set.
    bool shown = (unit.flags & window::FlagVisible) && unit.type != window::TypeTimer &&
                 unit.type != window::TypeCommonDlg;
    EXPECT_EQ((platform::GetWindowStyle(hwnd) & platform::WsVisible) != 0, shown) << unit.name;
    EXPECT_EQ(platform::IsWindowEnabled(hwnd), !(unit.flags & window::FlagDisabled)) << unit.name;
    platform::Rect rect;
    platform::GetWindowRectInParent(hwnd, &rect);
    // A status bar ignores its stored rectangle.
    if (unit.type == window::TypeStatusBar) {
      // Docked at the bottom edge across the whole client width.
      EXPECT_EQ(rect.bottom, client.bottom);
      EXPECT_EQ(rect.Width(), client.Width());
      continue;
    }
    EXPECT_EQ(rect.left, unit.left) << unit.name;
    EXPECT_EQ(rect.top, unit.top) << unit.name;
    EXPECT_EQ(rect.Width(), unit.width) << unit.name;
    // Combo boxes and edit boxes may take a height of their own, so only their position and width
    // are checked exactly.
    if (unit.type != window::TypeComboBox && unit.type != window::TypeEditBox) {
      EXPECT_EQ(rect.Height(), unit.height) << unit.name;
    }
  }
  EXPECT_EQ(platform::GetWindowText(window::UnitHandle(MainWindowId, 按钮20)), "跳到并关联第");
  EXPECT_EQ(platform::GetWindowText(window::UnitHandle(MainWindowId, 编辑框1)), "输入汉字就可以搜索相关图片");
  // 组合框2 starts with its first item selected, and the status bar has two parts.
  EXPECT_EQ(platform::SendMessage(window::UnitHandle(MainWindowId, 组合框2), platform::CbGetCurSel, 0, 0), 0);
  EXPECT_EQ(platform::SendMessage(window::UnitHandle(MainWindowId, 状态条1), platform::SbGetParts, 0, 0), 2);
}

// For each wired event, only its handler slot is filled with a counter before the event is raised;
// RaiseEvent must report it handled and the counter must reach exactly 1.
TEST_F(MainWindowTest, EventWiringReachesTheHandlerTable) {
  // Static, so the lambda below can count without a capture.
  static int ran;
  window::LoadWindow(MainWindowId);
  // Each row names a unit, an event number as the template stores it (0 and negative values
  // included) and the handler slot that event must reach.
  struct Wire {
    uint32_t unit;
    int32_t event;
    MainHandler handler;
  } wiring[] = {
      {编辑框1, 0, HandlerSearchChanged},     {编辑框1, -7, HandlerSearchGotFocus},
      {编辑框1, -8, HandlerSearchLostFocus},  {超级列表框1, 0, HandlerListRowChanged},
      {按钮1, 0, HandlerPreviousPage},        {按钮2, 0, HandlerFirstPage},
      {按钮3, 0, HandlerNextPage},            {按钮4, 0, HandlerJumpToPage},
      {按钮20, 0, HandlerJumpToPicture},      {按钮15, 0, HandlerPreviousPicture},
      {按钮16, 0, HandlerNextPicture},        {按钮16, -9, HandlerNextButtonKey},
      {图片框1, -1, HandlerPictureClicked},   {标签9, 0, HandlerHotkeyFeedback},
      {时钟1, 0, HandlerSweepTimer},          {按钮18, 0, HandlerChoosePicture},
      {按钮19, 0, HandlerImportPicture},      {按钮5, 0, HandlerAddCategory},
      {选择框3, 0, HandlerRenameModeClicked}, {按钮6, 0, HandlerRenameCategory},
      {选择框1, 0, HandlerAssignModeClicked}, {组合框2, 0, HandlerCategorySelected},
      {按钮17, 0, HandlerToggleCommon},       {编辑框6, -1, HandlerAddressClicked},
      {编辑框6, -8, HandlerAddressLostFocus}, {按钮9, 0, HandlerOpenContact},
      {按钮8, 0, HandlerOpenGroup},           {MainWindowOwnUnit, 0, HandlerWindowCreated},
      {MainWindowOwnUnit, 2, HandlerWindowDestroying},
  };
  for (const Wire& wire : wiring) {
    // Only this entry of the table is filled.
    MainWindowHandlers[wire.handler] = [](const int32_t*, int) -> window::HandlerResult {
      ++ran;
      return {};
    };
    // Reset before each raise, so one event that calls twice would show as 2.
    ran = 0;
    window::EventRecord record{MainWindowId, wire.unit, wire.event};
    EXPECT_TRUE(window::RaiseEvent(&record)) << std::hex << wire.unit << " " << std::dec << wire.event;
    EXPECT_EQ(ran, 1) << std::hex << wire.unit << " " << std::dec << wire.event;
    // Emptied again, so the next row proves its own binding and not an earlier one.
    MainWindowHandlers[wire.handler] = nullptr;
  }
  // Everything else is bound to nothing, 编辑框5's lost focus included.
  for (uint32_t unit : {编辑框5, 编辑框8, 时钟2, 按钮19}) {
    // 按钮19 is bound at event 0 only, so its event -1 must go unhandled; the other units are raised
    // with -8.
    window::EventRecord record{MainWindowId, unit, unit == 按钮19 ? -1 : -8};
    EXPECT_FALSE(window::RaiseEvent(&record));
  }
}

// Pressing and releasing Escape must close the main window, let RunMessageLoop return, and raise
// the destroying handler exactly once.
TEST_F(MainWindowTest, EscapeClosesTheWindowAndEndsTheLoop) {
  static int destroying;
  destroying = 0;
  MainWindowHandlers[HandlerWindowDestroying] = [](const int32_t*, int) -> window::HandlerResult {
    ++destroying;
    return {};
  };
  window::LoadWindow(MainWindowId);
  platform::SimulateKey(platform::VkEscape, true);
  platform::SimulateKey(platform::VkEscape, false);
  // Returns only after the loop ends, so the checks below run only once the window is closed.
  window::RunMessageLoop();
  EXPECT_FALSE(window::IsWindowLoaded(MainWindowId));
  EXPECT_EQ(destroying, 1);
}

// The feedback note stays above the address box that covers the rest of its
// label, and the rename hint fills its label without losing a line.
TEST_F(MainWindowTest, FeedbackNoteAndRenameHintFitTheirPlaces) {
  // Measures each label's text word-wrapped at the given width and requires its height to fit the
  // room: 30 pixels for 标签20 and 48 for 标签17.
  window::LoadWindow(MainWindowId);
  const struct {
    uint32_t label;
    int32_t width;
    int32_t room;  // the height the text may take
  } cases[] = {
      {标签20, 296, 108 - (66 + 12)},  // 编辑框6's top less 标签20's, both inside 分组框1
      {标签17, 168, 48},
  };
  for (const auto& c : cases) {
    const std::string text = platform::GetWindowText(window::UnitHandle(MainWindowId, c.label));
    ASSERT_FALSE(text.empty());
    // Starts 1 pixel tall; DtCalcRect grows the height to what the wrapped text needs without
    // drawing anything.
    platform::Rect rect{0, 0, c.width, 1};
    platform::DrawText(nullptr, text.c_str(), &rect, platform::DtWordBreak | platform::DtCalcRect,
                       platform::DefaultFont(), 0);
    EXPECT_LE(rect.Height(), c.room) << text;
  }
}

// Every group-box caption is whole where the window shows it: its letters look
// the same in the loaded window as in the box drawn alone, with nothing of its
// own inside it and no neighbour above it.
TEST_F(MainWindowTest, GroupBoxCaptionsAreWholeInTheWindow) {
  // Compares each group box's caption pixels in the grab of the whole window with the same box
  // grabbed while its children are hidden.
  window::LoadWindow(MainWindowId);
  // Pending paints are processed first, so the grab shows the drawn window.
  platform::ProcessToolkitEvents();
  const platform::Hwnd main = window::WindowHandle(MainWindowId);
  const std::unique_ptr<platform::Bitmap> shown = platform::GrabClientArea(main);
  ASSERT_NE(shown, nullptr);
  // Caption letters are picked out by colour: strong red with weak green and blue.
  const auto red = [](platform::ColorRef c) {
    return platform::RedOf(c) >= 0xC0 && platform::GreenOf(c) < 0x80 && platform::BlueOf(c) < 0x80;
  };
  for (uint32_t box : {分组框1, 分组框3, 分组框4, 分组框5}) {
    const platform::Hwnd hwnd = window::UnitHandle(MainWindowId, box);
    // Only children visible now are recorded, so any child that was already hidden stays hidden
    // when the rest are restored.
    std::vector<platform::Hwnd> hidden;
    for (platform::Hwnd child = platform::GetWindow(hwnd, platform::GwChild); child;
         child = platform::GetWindow(child, platform::GwHwndNext)) {
      if (platform::IsWindowVisible(child)) hidden.push_back(child);
    }
    for (platform::Hwnd child : hidden) platform::ShowWindow(child, platform::SwHide);
    const std::unique_ptr<platform::Bitmap> alone = platform::GrabClientArea(hwnd);
    // SwShowNa shows the children again without activating them.
    for (platform::Hwnd child : hidden) platform::ShowWindow(child, platform::SwShowNa);
    ASSERT_NE(alone, nullptr);
    // The box's client origin is mapped through screen coordinates into the main window's client
    // area, so box pixel (x, y) is compared with the main grab at origin plus (x, y).
    platform::Point origin{0, 0};
    platform::ClientToScreen(hwnd, &origin);
    platform::ScreenToClient(main, &origin);

    // The caption's letters are the red pixels of the box drawn alone.
    int left = alone->Width(), top = alone->Height(), right = -1, bottom = -1;
    for (int y = 0; y < alone->Height(); ++y) {
      for (int x = 0; x < alone->Width(); ++x) {
        if (!red(alone->PixelAt(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << std::hex << box;
    // Collects the number of differing pixels for each row of the caption's bounding box, such as
    // " row 3: 5"; an empty string means the captions match.
    std::string differing;
    for (int y = top; y <= bottom; ++y) {
      int count = 0;
      for (int x = left; x <= right; ++x) {
        if (shown->PixelAt(origin.x + x, origin.y + y) != alone->PixelAt(x, y)) ++count;
      }
      if (count) differing += " row " + std::to_string(y) + ": " + std::to_string(count);
    }
    EXPECT_EQ(differing, "") << std::hex << box << std::dec << ", letters in rows " << top << "-" << bottom;
  }
}

// 复制成功 shows over the end of the address box, where the template puts it,
// and over the lower part of the feedback note's label: the note's letters stay
// clear of it, so showing it hides none of them.
TEST_F(MainWindowTest, CopiedNoticeCoversNoneOfTheFeedbackNote) {
  // Checks that no dark pixel of the feedback note's label falls inside the screen rectangle of
  // the 复制成功 label.
  window::LoadWindow(MainWindowId);
  platform::ProcessToolkitEvents();
  const platform::Hwnd note = window::UnitHandle(MainWindowId, 标签20);
  const platform::Hwnd notice = window::UnitHandle(MainWindowId, 标签19);
  const std::unique_ptr<platform::Bitmap> letters = platform::GrabClientArea(note);
  ASSERT_NE(letters, nullptr);
  platform::Rect place;
  platform::GetWindowRect(notice, &place);
  platform::Point origin{0, 0};
  // Maps label pixel (0, 0) to screen coordinates, so each letter pixel can be tested against the
  // notice's screen rectangle.
  platform::ClientToScreen(note, &origin);
  int dark = 0, covered = 0;
  for (int y = 0; y < letters->Height(); ++y) {
    for (int x = 0; x < letters->Width(); ++x) {
      const platform::ColorRef c = letters->PixelAt(x, y);
      // A pixel whose channel sum is 384 or more counts as background; for example, 100 + 100 +
      // 100 = 300 counts as a letter.
      if (platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c) >= 3 * 128) continue;
      ++dark;
      const int sx = origin.x + x, sy = origin.y + y;
      // The test is half-open, so the notice's right and bottom edges lie outside it.
      if (sx >= place.left && sx < place.right && sy >= place.top && sy < place.bottom) ++covered;
    }
  }
  // Requiring over 500 dark pixels keeps a blank grab from passing with zero covered.
  EXPECT_GT(dark, 500);  // the note is drawn
  EXPECT_EQ(covered, 0);
}

}  // namespace
}  // namespace catalogue

