// The main window: its template (units, properties, event wiring) and the handler table it points at.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/addresses.h"
#include "window/template_builder.h"
#include "window/window.h"

namespace catalogue {

inline constexpr uint32_t MainWindowId = 0x52010001;
inline constexpr uint32_t MainWindowOwnUnit = 0x06010000;

// The units of the main window by their template names.
namespace unit {
inline constexpr uint32_t 选择框3 = 0x16011FD4, 按钮6 = 0x16011FD3, 组合框1 = 0x16011FD0, 标签19 = 0x16011FC1,
                          编辑框6 = 0x16011FC2, 分组框5 = 0x16011FC3, 标签20 = 0x16011FC4, 按钮9 = 0x16011FC5,
                          按钮8 = 0x16011FC6, 标签11 = 0x16011FB8, 编辑框8 = 0x16011FB6, 按钮15 = 0x16011FB4,
                          按钮16 = 0x16011FB3, 按钮20 = 0x16011FB2, 按钮17 = 0x16011FB1, 标签17 = 0x16011FB0,
                          分组框4 = 0x16011FAD, 按钮5 = 0x16011FAB, 编辑框7 = 0x16011ECD, 分组框3 = 0x16011ECC,
                          组合框2 = 0x16011ECB, 选择框1 = 0x16011EBD, 编辑框5 = 0x16011EBE, 时钟2 = 0x16011EBF,
                          标签14 = 0x16011EC0, 标签13 = 0x16011EC1, 标签12 = 0x16011EC2, 标签5 = 0x16011EC3,
                          标签8 = 0x16011EC5, 标签7 = 0x16011EC6, 标签6 = 0x16011EC7, 标签15 = 0x16011EC8,
                          编辑框1 = 0x16011EC9, 超级列表框1 = 0x16011ECA, 选择框2 = 0x16011EB3,
                          通用对话框1 = 0x16011EB4, 标签4 = 0x16011EB5, 标签3 = 0x16011EB6, 标签2 = 0x16011EB8,
                          标签1 = 0x16011EB9, 编辑框4 = 0x16011EBA, 按钮18 = 0x16011EBB, 编辑框3 = 0x16011EBC,
                          分组框2 = 0x16011EB2, 分组框1 = 0x16011DE9, 透明标签5 = 0x16011D56, 标签10 = 0x16011D38,
                          透明标签4 = 0x16011D2B, 透明标签3 = 0x16011D12, 透明标签2 = 0x16011D11,
                          标签9 = 0x16011CEF, 透明标签1 = 0x16011CCD, 时钟1 = 0x16010097, 状态条1 = 0x16010029,
                          按钮19 = 0x16010024, 图片框1 = 0x1601001A, 按钮4 = 0x1601000D, 编辑框2 = 0x1601000B,
                          按钮3 = 0x16010008, 按钮2 = 0x16010007, 按钮1 = 0x16010005;

// The same units by the role the handlers give them.
inline constexpr uint32_t
    // The search and the picture list.
    SearchBox = 编辑框1, PictureList = 超级列表框1, SweepTimer = 时钟1,
    MatchCaption = 标签13,     // "本次共搜到    张图", shown with the count
    MatchCountLabel = 标签14,
    // Paging.
    PageCountLabel = 标签6, CurrentPageLabel = 标签8, RecordCountLabel = 标签12, PreviousPageButton = 按钮1,
    FirstPageButton = 按钮2, NextPageButton = 按钮3, PageBox = 编辑框2, JumpToPageButton = 按钮4,
    // The picture on display and its overlay.
    PictureBox = 图片框1,
    CurrentNumberLabel = 透明标签1,  // the number of the record on display; "" for none
    ListFileNameLabel = 透明标签2,   // set when a list row is shown
    FileNameLabel = 透明标签3, DescriptionLabel = 透明标签4, CategoryLabel = 透明标签5,
    PreviousPictureButton = 按钮15, NextPictureButton = 按钮16, ItemBox = 编辑框8, JumpToItemButton = 按钮20,
    CommonButton = 按钮17,
    HotkeyLabel = 标签9,  // the hotkey's target: its event steps to the next picture
    // The import panel.
    FileDialog = 通用对话框1, ChooseButton = 按钮18, ImportPathBox = 编辑框3, ImportDescriptionBox = 编辑框4,
    ImportCategoryBox = 组合框1,  // user category v at v - 1
    ImportCommonBox = 选择框2, ImportButton = 按钮19,
    // The categories.
    QuickCategoryBox = 组合框2,  // 常用图片 at 0, user category v at v
    CategoryNameBox = 编辑框7, AddCategoryButton = 按钮5, RenameModeBox = 选择框3, RenameCategoryButton = 按钮6,
    AssignModeBox = 选择框1,
    // The feedback panel.
    AddressBox = 编辑框6, CopiedNote = 标签19, ContactButton = 按钮9, GroupButton = 按钮8;
}  // namespace unit

// Entries of the main window's handler table; the template's event tables
// refer to them by these numbers.
enum MainHandler : uint32_t {
  HandlerWindowCreated,      // window 0: the start-up sequence
  HandlerWindowDestroying,   // window 2: save the categories
  HandlerSearchChanged,      // 编辑框1 0
  HandlerSearchGotFocus,     // 编辑框1 -7
  HandlerSearchLostFocus,    // 编辑框1 -8
  HandlerListRowChanged,     // 超级列表框1 0
  HandlerPreviousPage,       // 按钮1 0
  HandlerFirstPage,          // 按钮2 0
  HandlerNextPage,           // 按钮3 0
  HandlerJumpToPage,         // 按钮4 0
  HandlerJumpToPicture,      // 按钮20 0
  HandlerPreviousPicture,    // 按钮15 0
  HandlerNextPicture,        // 按钮16 0
  HandlerNextButtonKey,      // 按钮16 -9
  HandlerPictureClicked,     // 图片框1 -1
  HandlerHotkeyFeedback,     // 标签9 0
  HandlerSweepTimer,         // 时钟1 0
  HandlerChoosePicture,      // 按钮18 0
  HandlerImportPicture,      // 按钮19 0
  HandlerAddCategory,        // 按钮5 0
  HandlerRenameModeClicked,  // 选择框3 0
  HandlerRenameCategory,     // 按钮6 0
  HandlerAssignModeClicked,  // 选择框1 0
  HandlerCategorySelected,   // 组合框2 0
  HandlerToggleCommon,       // 按钮17 0
  HandlerAddressClicked,     // 编辑框6 -1
  HandlerAddressLostFocus,   // 编辑框6 -8
  HandlerOpenContact,        // 按钮9 0
  HandlerOpenGroup,          // 按钮8 0
  MainHandlerCount
};

// The handler table (the application's code base). An empty entry runs
// nothing; the application's handlers are put here before the window loads.
extern window::Handler MainWindowHandlers[MainHandlerCount];

// The main window as a declarative description: 62 units in template order.
const window::WindowDescription& MainWindowDescription();

// The template section holding the main window, made by the template writer.
const std::string& MainTemplateSection();

// Texts of the feedback panel and the status bar that the template stores
// (the addresses are in catalogue/addresses.h).
extern const char* const FeedbackNote;
extern const char* const MakerCredit;

}  // namespace catalogue
