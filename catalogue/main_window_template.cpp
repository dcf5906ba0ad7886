// The main window's template: every unit with its place, state, texts and template values, and the event wiring.
#include <map>

#include "catalogue/main_window.h"
#include "window/unit_type_numbers.h"

namespace catalogue {

// Two lines of the label's width: the address box covers the third, and the
// second ends left of where 复制成功 shows (x 216 in 分组框1, 17 characters in).
const char* const FeedbackNote = "    欢迎提出意见和建议：点右边的按钮联系作者或加群交流。点击下面的地址即可复制。";
// Shown in the status bar's second pane, whose second text is empty.
const char* const MakerCredit = "Tavric 制作";

// Zero-initialised, so every entry runs nothing until RegisterHandlers fills it. The template
// stores only indexes into this table.
window::Handler MainWindowHandlers[MainHandlerCount] = {};

namespace {

using namespace window;
using namespace catalogue::unit;

// Shorthands for Rows' flags. Hidden is 0, so a row without Shown is created invisible, and Tab
// and Off add a tab stop and the disabled state.
constexpr uint32_t Shown = FlagVisible, Hidden = 0, Tab = FlagTabStop, Off = FlagDisabled;
// The text colour word that TemplateValues gives to several labels, boxes and group frames.
constexpr uint32_t Red = 0x0000FF;

// One unit of the template. left and top are relative to the parent: 标签19 sits at 216,99 inside
// 分组框1, while a parent of 0 places it on the window. A null text becomes "" in BuildDescription.
struct Row {
  const char* name;
  uint32_t type;
  uint32_t id;
  uint32_t parent;  // 0 = the window
  int32_t left, top, width, height;
  uint32_t flags;
  const char* text;
};

// Template order: the creation order (from the last row up), the control
// identifier order and the stacking order.
constexpr Row Rows[] = {
    {"选择框3", TypeCheckBox, 选择框3, 分组框1, 144, 14, 48, 16, Shown | Tab, "修改"},
    {"按钮6", TypeButton, 按钮6, 分组框3, 138, 14, 32, 20, Shown | Tab, "修改"},
    {"组合框1", TypeComboBox, 组合框1, 0, 328, 474, 136, 20, Shown | Tab, ""},
    {"标签19", TypeLabel, 标签19, 分组框1, 216, 99, 56, 16, Hidden, "复制成功"},
    {"编辑框6", TypeEditBox, 编辑框6, 分组框1, 13, 108, 288, 16, Shown | Tab, nullptr},
    {"分组框5", TypeGroupBox, 分组框5, 分组框1, 8, 66, 360, 60, Shown, "意见反馈"},
    {"标签20", TypeLabel, 标签20, 分组框5, 3, 12, 296, 56, Shown, nullptr},
    {"按钮9", TypeButton, 按钮9, 分组框5, 302, 37, 56, 24, Shown | Tab, "联系作者"},
    {"按钮8", TypeButton, 按钮8, 分组框5, 303, 10, 56, 24, Shown | Tab, "加群"},
    {"标签11", TypeLabel, 标签11, 0, 536, 392, 16, 24, Shown, "张"},
    {"编辑框8", TypeEditBox, 编辑框8, 0, 512, 392, 24, 24, Shown | Tab, ""},
    {"按钮15", TypeButton, 按钮15, 0, 288, 392, 64, 24, Shown | Tab, "上一张"},
    {"按钮16", TypeButton, 按钮16, 0, 360, 392, 64, 24, Shown | Tab, "下一张"},
    {"按钮20", TypeButton, 按钮20, 0, 432, 392, 80, 24, Shown | Tab, "跳到并关联第"},
    {"按钮17", TypeButton, 按钮17, 0, 552, 392, 72, 24, Shown | Tab, "添加到常用"},
    {"标签17", TypeLabel, 标签17, 分组框4, 8, 13, 168, 48, Shown,
     "    修改原分类，先勾选左侧选框，然后在分类框中选中要修改的分类，并在其下框中填入新分类名，最后把选框勾去即可"},
    {"分组框4", TypeGroupBox, 分组框4, 分组框1, 192, 6, 176, 62, Shown, "特别提醒："},
    {"按钮5", TypeButton, 按钮5, 分组框3, 101, 14, 32, 20, Shown | Tab, "添加"},
    {"编辑框7", TypeEditBox, 编辑框7, 分组框3, 8, 14, 88, 20, Shown | Tab, ""},
    {"分组框3", TypeGroupBox, 分组框3, 分组框1, 8, 32, 178, 38, Shown, "修改或添加新分类"},
    {"组合框2", TypeComboBox, 组合框2, 分组框1, 8, 14, 136, 20, Shown | Tab, "    常用图片"},
    {"选择框1", TypeCheckBox, 选择框1, 0, 152, 41, 112, 16, Shown | Tab, "勾上双击可修改"},
    {"编辑框5", TypeEditBox, 编辑框5, 0, 48, 123, 190, 16, Hidden | Tab, ""},
    {"时钟2", TypeTimer, 时钟2, 0, 256, 328, 24, 24, Hidden, ""},
    {"标签14", TypeLabel, 标签14, 0, 67, 448, 22, 16, Hidden, ""},
    // 108 pixels of text at 12/6 pixels a character: as wide as 标签15 below, so "张图" stays on its line.
    {"标签13", TypeLabel, 标签13, 0, 8, 448, 112, 16, Hidden, "本次共搜到    张图"},
    {"标签12", TypeLabel, 标签12, 0, 62, 448, 26, 16, Shown, ""},
    {"标签5", TypeLabel, 标签5, 0, 208, 376, 56, 40, Hidden, "热键反馈"},
    {"标签8", TypeLabel, 标签8, 0, 224, 448, 16, 16, Shown, ""},
    {"标签7", TypeLabel, 标签7, 0, 208, 448, 48, 16, Shown, "第    页"},
    {"标签6", TypeLabel, 标签6, 0, 24, 448, 16, 16, Shown, ""},
    {"标签15", TypeLabel, 标签15, 0, 8, 448, 112, 16, Shown, "共    页      张图"},
    {"编辑框1", TypeEditBox, 编辑框1, 0, 8, 8, 248, 24, Shown | Tab, "输入汉字就可以搜索相关图片"},
    {"超级列表框1", TypeListView, 超级列表框1, 0, 8, 40, 248, 416, Shown | Tab, ""},
    {"选择框2", TypeCheckBox, 选择框2, 分组框2, 285, 66, 16, 16, Shown | Tab, ""},
    {"通用对话框1", TypeCommonDlg, 通用对话框1, 分组框2, 232, 8, 24, 24, Hidden, ""},
    {"标签4", TypeLabel, 标签4, 分组框2, 216, 65, 64, 16, Shown, "设置为常用"},
    {"标签3", TypeLabel, 标签3, 分组框2, 6, 63, 48, 24, Shown, "添加分类"},
    {"标签2", TypeLabel, 标签2, 分组框2, 4, 40, 48, 24, Shown, "图片描述"},
    {"标签1", TypeLabel, 标签1, 分组框2, 4, 12, 48, 24, Shown, "输入路径"},
    {"编辑框4", TypeEditBox, 编辑框4, 分组框2, 55, 38, 256, 24, Shown | Tab, ""},
    {"按钮18", TypeButton, 按钮18, 分组框2, 271, 12, 40, 24, Shown | Tab, "浏览"},
    {"编辑框3", TypeEditBox, 编辑框3, 分组框2, 55, 10, 208, 24, Shown | Off | Tab, ""},
    {"分组框2", TypeGroupBox, 分组框2, 0, 272, 409, 319, 85, Shown, ""},
    {"分组框1", TypeGroupBox, 分组框1, 0, 272, 2, 376, 130, Shown, "快捷分类选择"},
    {"透明标签5", TypeTransLabel, 透明标签5, 图片框1, 0, 8, 39, 32, Shown, "图类型"},
    {"标签10", TypeLabel, 标签10, 0, 256, 464, 16, 24, Shown, "页"},
    {"透明标签4", TypeTransLabel, 透明标签4, 图片框1, 96, -8, 263, 32, Shown, "图片内容描述"},
    {"透明标签3", TypeTransLabel, 透明标签3, 图片框1, 40, 8, 79, 32, Hidden, "数据库文件名"},
    {"透明标签2", TypeTransLabel, 透明标签2, 0, 312, 129, 88, 32, Hidden, "图片真实文件名"},
    {"标签9", TypeLabel, 标签9, 0, 208, 376, 56, 40, Hidden, "热键反馈"},
    {"透明标签1", TypeTransLabel, 透明标签1, 图片框1, -1, -1, 24, 16, Shown, ""},
    {"时钟1", TypeTimer, 时钟1, 0, 256, 389, 24, 24, Hidden, ""},
    {"状态条1", TypeStatusBar, 状态条1, 0, 0, 500, 674, 20, Shown, ""},
    {"按钮19", TypeButton, 按钮19, 0, 597, 419, 52, 64, Shown | Tab, "添加"},
    {"图片框1", TypePicBox, 图片框1, 0, 272, 135, 376, 254, Shown, ""},
    {"按钮4", TypeButton, 按钮4, 0, 176, 464, 48, 24, Shown | Tab, "跳转到"},
    {"编辑框2", TypeEditBox, 编辑框2, 0, 232, 464, 24, 24, Shown | Tab, ""},
    {"按钮3", TypeButton, 按钮3, 0, 120, 464, 48, 24, Shown | Tab, "下一页"},
    {"按钮2", TypeButton, 按钮2, 0, 64, 464, 48, 24, Shown | Tab, "到首页"},
    {"按钮1", TypeButton, 按钮1, 0, 8, 464, 48, 24, Shown | Tab, "上一页"},
};
// The window's own unit is not a row: BuildDescription adds it first, giving the 62 units
// MainWindowDescription describes.
static_assert(std::size(Rows) == 61, "the window's own unit and 61 units");

// event is the unit's event number as the template stores it; handler is an index into
// MainWindowHandlers.
struct Wiring {
  uint32_t unit;  // 0 = the window
  int32_t event;
  uint32_t handler;
};

// BuildDescription appends these to each unit's event list in this order, so a unit may get
// several, as 编辑框1 gets three. 编辑框5's lost-focus event is wired to NoHandlerOffset, not to a table
// entry.
constexpr Wiring EventWiring[] = {
    {0, 0, HandlerWindowCreated},
    {0, 2, HandlerWindowDestroying},
    {编辑框1, 0, HandlerSearchChanged},
    {编辑框1, -7, HandlerSearchGotFocus},
    {编辑框1, -8, HandlerSearchLostFocus},
    {超级列表框1, 0, HandlerListRowChanged},
    {按钮1, 0, HandlerPreviousPage},
    {按钮2, 0, HandlerFirstPage},
    {按钮3, 0, HandlerNextPage},
    {按钮4, 0, HandlerJumpToPage},
    {按钮20, 0, HandlerJumpToPicture},
    {按钮15, 0, HandlerPreviousPicture},
    {按钮16, 0, HandlerNextPicture},
    {按钮16, -9, HandlerNextButtonKey},
    {图片框1, -1, HandlerPictureClicked},
    {标签9, 0, HandlerHotkeyFeedback},
    {时钟1, 0, HandlerSweepTimer},
    {按钮18, 0, HandlerChoosePicture},
    {按钮19, 0, HandlerImportPicture},
    {按钮5, 0, HandlerAddCategory},
    {选择框3, 0, HandlerRenameModeClicked},
    {按钮6, 0, HandlerRenameCategory},
    {选择框1, 0, HandlerAssignModeClicked},
    {组合框2, 0, HandlerCategorySelected},
    {按钮17, 0, HandlerToggleCommon},
    {编辑框5, -8, NoHandlerOffset},  // the box stays hidden: bound to nothing
    {编辑框6, -1, HandlerAddressClicked},
    {编辑框6, -8, HandlerAddressLostFocus},
    {按钮9, 0, HandlerOpenContact},
    {按钮8, 0, HandlerOpenGroup},
};

// Template values beyond the place, state and text of each unit.
std::map<uint32_t, std::vector<PropertySetting>> TemplateValues() {
  // A map keyed by unit id, so that BuildDescription's operator[] gives an empty list to a unit
  // with no values here.
  std::map<uint32_t, std::vector<PropertySetting>> values;
  // The window's own unit's settings, stored under MainWindowOwnUnit, the id BuildDescription
  // looks up for it.
  values[MainWindowOwnUnit] = {
      WordSetting(prop::WindowBorder, 2),        WordSetting(prop::WindowBackColour, ButtonFaceColour),
      WordSetting(prop::WindowControlBox, 1),    WordSetting(prop::WindowMinBox, 1),
      WordSetting(prop::WindowMaxBox, 0),        WordSetting(prop::WindowStartState, 1),
      WordSetting(prop::WindowEscapeCloses, 1),  WordSetting(prop::WindowEnterMovesFocus, 0),
      WordSetting(prop::WindowF1Help, 0),        WordSetting(prop::WindowDragByBody, 0),
  };
  values[编辑框1] = {WordSetting(prop::EditTextColour, Red)};
  // An input-mode word for the item number box 编辑框8, which JumpToTypedItem reads.
  values[编辑框8] = {WordSetting(prop::EditInputMode, 7)};
  values[编辑框7] = {WordSetting(prop::EditAlignment, 1)};
  // The address box starts with DefaultDownloadAddress, the text AddressClicked copies to the
  // clipboard.
  values[编辑框6] = {BytesSetting(prop::EditContent, DefaultDownloadAddress())};
  // The feedback note is stored as the label's bytes, not as its row text, which is null for 标签20.
  values[标签20] = {BytesSetting(prop::LabelCaption, FeedbackNote)};
  // push_back, not assignment, so these lines add to a list another line may already have started
  // for the same unit.
  for (uint32_t id : {标签19, 标签14, 标签12, 标签8, 标签6}) values[id].push_back(WordSetting(prop::LabelTextColour, Red));
  values[标签17].push_back(WordSetting(prop::LabelTextColour, 0xFF8800));
  values[选择框1].push_back(WordSetting(prop::CheckTextColour, Red));
  for (uint32_t id : {分组框1, 分组框3, 分组框4, 分组框5}) values[id].push_back(WordSetting(prop::GroupTextColour, Red));
  // The selection word 0xFFFFFFFF is -1, no selection. It matches ResetPanel's
  // SetComboSelection(..., -1) and the -1 that ImportPicture treats as no category chosen.
  values[组合框1] = {WordSetting(prop::ComboKind, 2), WordSetting(prop::ComboSelection, 0xFFFFFFFF)};
  // 组合框2 starts with its one fixed item, with item value 0, at index 0 and selected. The unit list
  // puts user category v at index v after it.
  values[组合框2] = {
      WordSetting(prop::ComboKind, 2),
      WordSetting(prop::ComboSelection, 0),
      BytesSetting(prop::ComboItems, EncodeTextList({"     常用图片              "})),
      BytesSetting(prop::ComboItemValues, EncodeItemValues({0})),
  };
  // Two columns, 37 and 189 wide, for the number and the description of each listed picture.
  values[超级列表框1] = {
      WordSetting(prop::ListViewKind, 3),
      WordSetting(prop::ListFullRowSelect, 1),
      WordSetting(prop::ListShowSelectionAlways, 1),
      BytesSetting(prop::ListColumns, EncodeListColumns({{37, 0, "序号"}, {189, 0, "            描述"}})),
  };
  // Two panes, 550 and 110 wide. The first has two texts, and the second shows MakerCredit.
  values[状态条1] = {BytesSetting(prop::StatusPanes,
                                  EncodeStatusPanes({{550, "本软件旨在添加、管理和查找相关的图片 欢迎大家多多点评指正",
                                                      "本软件旨在管理特定意义的图片 欢迎大家多多点评指正"},
                                                     {110, MakerCredit, ""}}))};
  values[图片框1] = {WordSetting(prop::PicBorder, 5), WordSetting(prop::PicBackColour, ButtonFaceColour),
                     WordSetting(prop::PicDisplayMode, 2), WordSetting(prop::PicAnimate, 1)};
  // 时钟2's period is 1000. Its row is hidden, and nothing in EventWiring is bound to it.
  values[时钟2] = {WordSetting(prop::TimerPeriod, 1000)};
  values[时钟1] = {WordSetting(prop::TimerPeriod, 0)};
  return values;
}

// The own unit is built first, then each row in Rows order, then the wiring. Unit order is
// template order, which fixes creation, control identifiers and stacking.
WindowDescription BuildDescription() {
  std::map<uint32_t, std::vector<PropertySetting>> values = TemplateValues();
  WindowDescription window;
  window.id = MainWindowId;
  window.leading = {0, 0x1901000E};
  // The window's own unit at 50,50, 663 by 545, with no name.
  UnitDescription own =
      DescribeUnit("", TypeWindow, MainWindowOwnUnit, 50, 50, 663, 545, Shown, "Tavric图片管理器 V4.O");
  own.properties = values[MainWindowOwnUnit];
  window.units.push_back(own);
  for (const Row& row : Rows) {
    UnitDescription unit = DescribeUnit(row.name, row.type, row.id, row.left, row.top, row.width, row.height, row.flags,
                                        row.text ? row.text : "");
    unit.parent = row.parent;
    // operator[] inserts an empty list for a unit TemplateValues never named, so every unit gets a
    // list, possibly empty.
    unit.properties = values[row.id];
    // These boxes keep every property at its default.
    unit.emptyBlock = row.id == 编辑框4 || row.id == 编辑框3 || row.id == 编辑框2;
    window.units.push_back(std::move(unit));
  }
  for (const Wiring& wiring : EventWiring) {
    // Each wiring is matched against every unit by id, and unit 0 stands for MainWindowOwnUnit. A
    // wiring whose id matches no unit adds nothing.
    for (UnitDescription& unit : window.units) {
      if (unit.id == (wiring.unit ? wiring.unit : MainWindowOwnUnit)) unit.events.push_back({wiring.event, wiring.handler});
    }
  }
  return window;
}

}  // namespace

// Built on the first call and kept. Later calls return the same object, so references to it stay
// valid.
const WindowDescription& MainWindowDescription() {
  static const WindowDescription description = BuildDescription();
  return description;
}

const std::string& MainTemplateSection() {
  // Written once from MainWindowDescription, which this lambda builds first if no one has asked
  // for it yet.
  static const std::string section = [] {
    TemplateSection templates;
    templates.windows.push_back(BuildTemplateWindow(MainWindowDescription()));
    return WriteTemplateSection(templates);
  }();
  return section;
}

}  // namespace catalogue
