// Unit methods called through the command tables: combo box and list view items,
// window handles and focus, the common dialog, and the runtime error for a unit
// that is not loaded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_combo_box.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/command_tables.h"
#include "window/test_program.h"

namespace window {
namespace {

using namespace window::testing;
using runtime::ValueRecord;

// Ids for the test window, its own unit and the units it places.
constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000;
constexpr uint32_t ComboId = 0x16010030, ListId = 0x16010031, IconListId = 0x16010032, DialogId = 0x16010033,
                   EditId = 0x16010034;

// One window holding a combo box with three items and data values, a report-view list with three
// columns, a second list of another view kind, a common dialog whose filter has two entries, and
// an edit box.
WindowDescription MethodWindow() {
  WindowDescription w;
  w.id = MainId;
  UnitDescription combo = DescribeUnit("组合框1", TypeComboBox, ComboId, 10, 10, 120, 20, FlagVisible | FlagTabStop);
  combo.properties = {WordSetting(prop::ComboKind, 2),
                      BytesSetting(prop::ComboItems, EncodeTextList({"一", "二", "三"})),
                      BytesSetting(prop::ComboItemValues, EncodeItemValues({5, 6, 7}))};
  // The combo box takes an event so that a stray selection event would show up in Calls.
  combo.events = {{0, 0}};
  UnitDescription list = DescribeUnit("超级列表框1", TypeListView, ListId, 10, 40, 300, 120, FlagVisible | FlagTabStop);
  list.properties = {
      BytesSetting(prop::ListColumns, EncodeListColumns({{37, 0, "序号"}, {120, 0, "描述"}, {80, 0, "分类"}}))};
  UnitDescription icons = DescribeUnit("超级列表框2", TypeListView, IconListId, 10, 170, 300, 60, FlagVisible);
  icons.properties = {WordSetting(prop::ListViewKind, 2),
                      BytesSetting(prop::ListColumns, EncodeListColumns({{37, 0, "a"}, {120, 0, "b"}}))};
  UnitDescription dialog = DescribeUnit("通用对话框1", TypeCommonDlg, DialogId, 0, 0, 24, 24, 0);
  dialog.properties = {BytesSetting(prop::DialogFilter, "图片|*.jpg|全部|*.*"),
                       WordSetting(prop::DialogFilterIndex, 1)};
  UnitDescription edit = DescribeUnit("编辑框1", TypeEditBox, EditId, 10, 240, 120, 24, FlagVisible | FlagTabStop);
  w.units = {OwnUnit(OwnId, "方法"), combo, list, icons, dialog, edit};
  return w;
}

// A unit reference into the test window, carrying the unit's type.
ValueRecord Unit(uint32_t unit, uint32_t type) { return ValueRecord::Unit(MainId, unit, type); }
ValueRecord Int(int32_t v) { return ValueRecord::Integer(v); }
ValueRecord Text(const char* t) { return ValueRecord::TextValue(t); }
// A left-out argument: Given() is false for it.
const ValueRecord Absent{};

// Calls the command by its name through its library's table, as the application does.
ValueRecord Call(int library, const char* name, std::vector<ValueRecord> args) {
  int position = CommandPosition(library, name);
  EXPECT_GE(position, 0) << name;
  // A missing command name or routine is reported but still called, so the test fails at that
  // point.
  runtime::LibraryCommand routine = CommandRoutines(library)[position];
  EXPECT_NE(routine, nullptr) << name;
  return runtime::CallLibraryCommand(library, routine, static_cast<int>(args.size()), args.data());
}

// Copies a returned text and frees its block, as callers of the text-returning commands must. A
// null text reads as the empty string.
std::string TakeText(const ValueRecord& r) {
  std::string s = runtime::TextOrEmpty(r.TextPointer());
  runtime::RuntimeFree(r.TextPointer());
  return s;
}

class UnitMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.Start({MethodWindow()});
    LoadWindow(MainId);
    // Anything recorded while the window loads is cleared, so each test sees only its own calls.
    Calls().clear();
  }
  void TearDown() override {
    // The dialog hook is reset so that a lambda from one test cannot answer another test's dialog.
    platform::SetFileDialogHook(nullptr);
    UnloadAllWindows();
  }

  ValueRecord combo = Unit(ComboId, TypeComboBox);
  ValueRecord list = Unit(ListId, TypeListView);

  // Lists each item as "text=data" by going through the count, text and data commands, so the
  // methods are checked against each other.
  std::vector<std::string> ComboItems() {
    std::vector<std::string> items;
    int32_t count = Call(0, "ComboItemCount", {combo}).Int();
    for (int32_t k = 0; k < count; ++k) {
      items.push_back(TakeText(Call(0, "ComboItemText", {combo, Int(k)})) + "=" +
                      std::to_string(Call(0, "ComboItemData", {combo, Int(k)}).Int()));
    }
    return items;
  }
  int32_t Selection() { return IntProperty(MainId, ComboId, prop::ComboSelection); }
  // Appends a row through the insert command and fills the second and third columns with text.
  void AddRow(const char* first, const char* second, const char* third) {
    int32_t row = Call(1, "ListInsertItem", {list, Absent, Text(first)}).Int();
    Call(1, "ListSetItemText", {list, Int(row), Int(1), Text(second)});
    Call(1, "ListSetItemText", {list, Int(row), Int(2), Text(third)});
  }
  TestProgram program;
};

TEST_F(UnitMethodsTest, ComboItemsCountDataAndText) {
  EXPECT_EQ(ComboItems(), (std::vector<std::string>{"一=5", "二=6", "三=7"}));
  // Both ends of the range are checked: -1, the count itself and a far index. Data reads -1 and
  // text reads null.
  for (int32_t index : {-1, 3, 100}) {
    EXPECT_EQ(Call(0, "ComboItemData", {combo, Int(index)}).Int(), -1) << index;
    ValueRecord text = Call(0, "ComboItemText", {combo, Int(index)});
    EXPECT_EQ(text.TextPointer(), nullptr) << index;
  }
  // An empty item text is the null text.
  EXPECT_EQ(Call(0, "ComboInsertItem", {combo, Int(0), Text("")}).Int(), 0);
  EXPECT_EQ(Call(0, "ComboItemText", {combo, Int(0)}).TextPointer(), nullptr);
}

TEST_F(UnitMethodsTest, ComboInsertItem) {
  struct Case {
    int32_t index;
    const char* text;
    std::optional<int32_t> data;
    int32_t result;
  } cases[] = {
      {-1, "负", 1, -1},  // nothing inserted
      {3, "末", 9, 3},    // at the count: appended
      {5, "远", 9, -1},   // beyond the end
      {1, "中", {}, 1},   // data 0 when left out
      {0, "首", -4, 0},
  };
  for (const Case& c : cases) {
    ValueRecord data = c.data ? Int(*c.data) : Absent;
    EXPECT_EQ(Call(0, "ComboInsertItem", {combo, Int(c.index), Text(c.text), data}).Int(), c.result) << c.text;
  }
  EXPECT_EQ(ComboItems(), (std::vector<std::string>{"首=-4", "一=5", "中=0", "二=6", "三=7", "末=9"}));
}

TEST_F(UnitMethodsTest, ComboSetItemTextKeepsDataAndSelection) {
  // Item 1 is selected so the cases can show that renaming keeps the selection.
  SetInt(MainId, ComboId, prop::ComboSelection, 1);
  struct Case {
    int32_t index;
    const char* text;
    bool result;
  } cases[] = {
      {-1, "x", false}, {3, "x", false}, {1, "二", true},  // equal text: true, nothing changes
      {1, "贰", true},  {0, "壹", true}, {2, "", true},
  };
  for (const Case& c : cases) {
    ValueRecord r = Call(0, "ComboSetItemText", {combo, Int(c.index), Text(c.text)});
    EXPECT_EQ(r.low, c.result ? 1u : 0u) << c.index << " " << c.text;
    EXPECT_EQ(Selection(), 1) << c.index << " " << c.text;
  }
  // Item 2 was renamed to the empty text, so it shows only its data.
  EXPECT_EQ(ComboItems(), (std::vector<std::string>{"壹=5", "贰=6", "=7"}));
  // Without a selection none is made; renaming raises no selection event.
  SetInt(MainId, ComboId, prop::ComboSelection, -1);
  Call(0, "ComboSetItemText", {combo, Int(1), Text("二")});
  EXPECT_EQ(Selection(), -1);
  // Pumping the queue delivers any posted event; none must reach the combo box's handler.
  Pump();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UnitMethodsTest, ListInsertItemPlacesAndDescribesTheItem) {
  struct Case {
    std::vector<ValueRecord> args;  // after the unit
    int32_t result;
  } cases[] = {
      {{}, 0},                    // everything left out: appended, empty text
      {{Int(-1), Text("b")}, 1},  // a negative index appends
      {{Int(0), Text("a")}, 0},
      {{Int(99), Text("z")}, 3},  // past the end: the list appends
      {{Int(1), Text("s"), Int(-5), Int(2), Int(-3), Int(77)}, 1},
      {{Int(2), Text("t"), Int(4), Int(-9), Int(6)}, 2},
  };
  for (Case& c : cases) {
    c.args.insert(c.args.begin(), list);
    EXPECT_EQ(Call(1, "ListInsertItem", c.args).Int(), c.result);
  }
  EXPECT_EQ(Call(1, "ListItemCount", {list}).Int(), 6);

  struct Expect {
    const char* text;
    int32_t image;
    uint32_t stateImage;
    int32_t indent;
    intptr_t data;
  } expected[] = {
      {"a", -1, 0, 0, 0}, {"s", -1, 3 << 12, 0, 77}, {"t", 4, 0, 6, 0},
      {"", -1, 0, 0, 0},  {"b", -1, 0, 0, 0},        {"z", -1, 0, 0, 0},
  };
  platform::Hwnd hwnd = UnitHandle(MainId, ListId);
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(TakeText(Call(1, "ListGetItemText", {list, Int(k)})), expected[k].text) << k;
    platform::ListViewItem item;
    // The item is read straight from the control, so the stored fields are checked and not only
    // the text.
    item.mask = platform::LvifImage | platform::LvifIndent | platform::LvifParam | platform::LvifState;
    item.item = k;
    item.stateMask = platform::LvisStateImageMask;
    ASSERT_TRUE(platform::SendMessage(hwnd, platform::LvmGetItem, 0, reinterpret_cast<intptr_t>(&item)));
    EXPECT_EQ(item.image, expected[k].image) << k;
    EXPECT_EQ(item.state, expected[k].stateImage) << k;
    EXPECT_EQ(item.indent, expected[k].indent) << k;
    EXPECT_EQ(item.lParam, expected[k].data) << k;
  }
}

TEST_F(UnitMethodsTest, ListCellTextsOfAnyLength) {
  AddRow("1", "一", "甲");
  // Around the first buffer's size, with a two-byte character across its end.
  std::vector<std::string> texts;
  // The lengths sit around the first buffer size and its doublings, so every branch of the growing
  // read is taken.
  for (size_t length : {509, 510, 511, 512, 513, 1023, 1024, 5000}) {
    texts.push_back(std::string(length - 2, 'x') + "中");
    texts.push_back(std::string(length, 'y'));
  }
  for (const std::string& text : texts) {
    Call(1, "ListSetItemText", {list, Int(0), Int(1), Text(text.c_str())});
    EXPECT_EQ(TakeText(Call(1, "ListGetItemText", {list, Int(0), Int(1)})), text) << text.size();
  }
  // The column defaults to 0; the text to empty. Empty cells, missing columns
  // and missing items read as the null text.
  Call(1, "ListSetItemText", {list, Int(0), Absent, Text("首")});
  EXPECT_EQ(TakeText(Call(1, "ListGetItemText", {list, Int(0)})), "首");
  // A left-out text empties the cell.
  Call(1, "ListSetItemText", {list, Int(0), Int(2)});
  // An emptied cell, a column past the last, an item past the end and a negative item all read as
  // the null text.
  for (auto [item, column] : {std::pair{0, 2}, {0, 7}, {5, 0}, {-1, 0}}) {
    EXPECT_EQ(Call(1, "ListGetItemText", {list, Int(item), Int(column)}).TextPointer(), nullptr) << item << column;
  }
}

TEST_F(UnitMethodsTest, ListDeleteItemAndDeleteAll) {
  for (const char* text : {"a", "b", "c"}) AddRow(text, "", "");
  Call(1, "ListDeleteItem", {list, Int(1)});
  // Index 7 does not exist, so only two rows remain.
  Call(1, "ListDeleteItem", {list, Int(7)});  // no such item: nothing changes
  EXPECT_EQ(Call(1, "ListItemCount", {list}).Int(), 2);
  EXPECT_EQ(TakeText(Call(1, "ListGetItemText", {list, Int(1)})), "c");
  Call(1, "ListDeleteAll", {list});
  EXPECT_EQ(Call(1, "ListItemCount", {list}).Int(), 0);
  // Clearing an empty list keeps the count at 0.
  Call(1, "ListDeleteAll", {list});
  EXPECT_EQ(Call(1, "ListItemCount", {list}).Int(), 0);
}

TEST_F(UnitMethodsTest, ListFindItemByColumn) {
  // Rows by first, second and third column: item 0 is 001, 红花, 花卉; item 1 is empty, 绿叶, empty;
  // item 2 is 002, 红花绿叶, 风景; item 3 is 003, 花, 红花.
  AddRow("001", "红花", "花卉");
  AddRow("", "绿叶", "");
  AddRow("002", "红花绿叶", "风景");
  AddRow("003", "花", "红花");
  // This list has another view kind, so column searches fall back to its first column.
  ValueRecord icons = Unit(IconListId, TypeListView);
  Call(1, "ListInsertItem", {icons, Absent, Text("x")});
  Call(1, "ListSetItemText", {icons, Int(0), Int(1), Text("y")});

  struct Case {
    const char* sought;
    ValueRecord start, whole, column;
    int32_t result;
    // A case that leaves the unit empty searches the report-view list.
    ValueRecord unit = ValueRecord();
  } cases[] = {
      {"002", Absent, Absent, Absent, 2},
      {"", Absent, Absent, Absent, 1},  // the first item whose first column is empty
      {"", Int(0), Absent, Int(0), 1},
      {"00", Absent, Absent, Absent, -1},  // whole match by default
      {"00", Absent, ValueRecord::Bool(false), Absent, 0},
      {"00", Int(1), ValueRecord::Bool(false), Absent, 2},
      {"00", Int(-5), ValueRecord::Bool(false), Absent, 0},
      {"001", Int(1), Absent, Absent, -1},  // the search begins at the start index
      {"红花", Absent, Absent, Int(1), 0},  // column k
      {"红花", Int(1), Absent, Int(1), -1},
      {"红花", Int(1), ValueRecord::Bool(false), Int(1), 2},
      {"002", Absent, Absent, Int(1), -1},   // column k ignores the first column
      {"红花", Absent, Absent, Int(-1), 0},  // column -1: the first column, then the others
      {"002", Int(1), Absent, Int(-1), 2},   // found in the first column
      {"红花", Int(1), Absent, Int(-1), 3},  // item 3's third column
      {"风", Absent, ValueRecord::Bool(false), Int(-1), 2},
      {"花", Absent, Absent, Int(-1), 3},
      {"红花", Absent, Absent, Int(3), -1},  // past the last column: the first column's result
      {"001", Absent, Absent, Int(3), 0},
      {"001", Absent, Absent, Int(-2), 0},
      {"y", Absent, Absent, Int(1), -1, icons},  // not in report view: the first column only
      {"x", Absent, Absent, Int(1), 0, icons},
  };
  for (const Case& c : cases) {
    ValueRecord unit = c.unit.Given() ? c.unit : list;
    EXPECT_EQ(Call(1, "ListFindItem", {unit, Text(c.sought), c.start, c.whole, c.column}).Int(), c.result)
        << c.sought << " start " << c.start.Int() << " whole " << (c.whole.Given() ? c.whole.Int() : -9) << " column "
        << (c.column.Given() ? c.column.Int() : -9);
  }
  // With four arguments the column cannot be given.
  EXPECT_EQ(Call(1, "ListFindItem", {list, Text("红花"), Absent, Absent}).Int(), -1);
}

TEST_F(UnitMethodsTest, WindowHandleFocusAndDialog) {
  // Both a unit id of 0 and the window's own unit give the window's handle.
  EXPECT_EQ(Call(0, "GetWindowHandle", {ValueRecord::Unit(MainId, 0, TypeWindow)}).low, WindowHandle(MainId));
  EXPECT_EQ(Call(0, "GetWindowHandle", {ValueRecord::Unit(MainId, OwnId, TypeWindow)}).low, WindowHandle(MainId));
  platform::Hwnd edit = UnitHandle(MainId, EditId);
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(Call(0, "GetWindowHandle", {Unit(EditId, TypeEditBox)}).low, edit);

  // Focus starts on the combo box so the move to the edit box is visible.
  platform::SetFocus(UnitHandle(MainId, ComboId));
  Call(0, "UnitSetFocus", {Unit(EditId, TypeEditBox)});
  EXPECT_EQ(platform::GetFocus(), edit);

  // The hook records whether a save or an open dialog was asked for, and with which filter index,
  // then reports a chosen file.
  platform::SetFileDialogHook([](bool save, platform::FileDialogRequest* request) {
    Calls().push_back(std::string(save ? "save " : "open ") + std::to_string(request->filterIndex));
    request->fileName = "/tmp/选择.jpg";
    return true;
  });
  ValueRecord dialog = Unit(DialogId, TypeCommonDlg);
  EXPECT_EQ(Call(0, "DialogOpen", {dialog}).low, 1u);
  EXPECT_EQ(TextProperty(MainId, DialogId, prop::DialogFileName), "/tmp/选择.jpg");
  struct Case {
    int32_t kind, filterIndex;
    const char* filter;
    const char* call;  // nullptr: no dialog, result false
  } cases[] = {
      {1, 0, "图片|*.jpg", "save 1"},
      {0, -3, "图片|*.jpg", "open 1"},
      {0, 2, "", "open 0"},
      {2, 0, "图片|*.jpg", nullptr},
      {3, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SetInt(MainId, DialogId, prop::DialogKind, c.kind);
    SetInt(MainId, DialogId, prop::DialogFilterIndex, c.filterIndex);
    SetText(MainId, DialogId, prop::DialogFilter, c.filter);
    Calls().clear();
    EXPECT_EQ(Call(0, "DialogOpen", {dialog}).low, c.call ? 1u : 0u) << c.kind;
    EXPECT_EQ(Calls(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.kind;
  }
  // The last case cleared the calls and showed no dialog, so nothing is left over.
  EXPECT_EQ(Calls().size(), 0u);
}

TEST_F(UnitMethodsTest, FirstCallOfTheDialogShowsTheSecondFilterEntry) {
  platform::SetFileDialogHook([](bool, platform::FileDialogRequest* request) {
    Calls().push_back(request->filter + " " + std::to_string(request->filterIndex));
    return false;
  });
  EXPECT_EQ(Call(0, "DialogOpen", {Unit(DialogId, TypeCommonDlg)}).low, 0u);
  // The hook declines, so the command gives false. The filter index property of 1 reaches the
  // dialog as 2.
  EXPECT_EQ(Calls(), std::vector<std::string>{"图片|*.jpg|全部|*.* 2"});  // filter index 1 is the second entry
}

TEST(UnitMethodsDeathTest, UnitsThatAreNotLoadedEndTheProgram) {
  // The threadsafe style reruns the test binary for each death case, so every case starts from a
  // fresh program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int library;
    const char* command;
    uint32_t window, unit, type;
    bool load;
  } cases[] = {
      {0, "ComboItemCount", MainId, ComboId, TypeComboBox, false},    // the window is not loaded
      {1, "ListInsertItem", MainId, 0x16019999, TypeListView, true},  // no such unit
      {0, "GetWindowHandle", 0x52019999, 0, TypeWindow, true},        // no such window
      {0, "UnitSetFocus", MainId, EditId, TypeEditBox, false},
      {0, "DialogOpen", MainId, DialogId, TypeCommonDlg, false},
      {1, "ListGetItemText", MainId, ListId, TypeListView, false},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          TestProgram program;
          program.Start({MethodWindow()});
          if (c.load) LoadWindow(MainId);
          Call(c.library, c.command, {ValueRecord::Unit(c.window, c.unit, c.type), Int(0)});
        },
        ::testing::ExitedWithCode(255), Utf8(u8"错误信息：指定窗口或窗口组件不存在或尚未载入"))
        << c.command;
  }
}

}  // namespace
}  // namespace window
