// The library records and the unit type descriptors with their interface routines.
#include <array>

#include "window/application_image.h"
#include "window/command_tables.h"
#include "window/property_block.h"
#include "window/unit_type_numbers.h"
#include "window/units.h"
#include "window/window_unit.h"

namespace window {
namespace {

// Each library built here answers every notification, initialise and program-end included, with 0
// and does nothing else.
intptr_t NotifyLibrary(int, intptr_t, intptr_t) { return 0; }

// The property count and descriptors come from the type's layout. FindPropertyLayout must know the
// type, since its result is dereferenced without a check.
UnitTypeDescriptor Describe(const char* name, const char* englishName, uint32_t type, uint32_t state,
                            UnitInterface routine) {
  const PropertyLayout* layout = FindPropertyLayout(type);
  return {name, englishName, state, layout->PropertyCount(), layout->descriptors.data(), routine};
}

constexpr uint32_t Events = StateRaisesEvents;

// Built once, on the first call, by the immediately invoked lambda. Slots are indexed by the low
// 16 bits of the type minus one, so a type whose low half is 0x000A fills index 9; slots not
// assigned below stay value-initialised.
const std::array<UnitTypeDescriptor, 32>& CoreTypes() {
  static const std::array<UnitTypeDescriptor, 32> types = [] {
    std::array<UnitTypeDescriptor, 32> t{};
    auto at = [&](uint32_t type) -> UnitTypeDescriptor& { return t[(type & 0xFFFF) - 1]; };
    at(TypeWindow) = Describe("窗口", "window", TypeWindow, Events, &UnitInterfaceOf<WindowUnit>);
    at(TypeEditBox) = Describe("编辑框", "EditBox", TypeEditBox, Events, &UnitInterfaceOf<EditBox>);
    at(TypePicBox) = Describe("图片框", "PicBox", TypePicBox, Events | StateNoFocus | StateDragsWindow,
                              &UnitInterfaceOf<PicBox>);
    at(TypeGroupBox) = Describe("分组框", "GroupBox", TypeGroupBox, Events | StateNoFocus | StateDragsWindow,
                                &UnitInterfaceOf<GroupBox>);
    at(TypeLabel) = Describe("标签", "Label", TypeLabel,
                             Events | StateNoFocus | StateMnemonicNextUnit | StateDragsWindow, &UnitInterfaceOf<Label>);
    at(TypeButton) = Describe("按钮", "Button", TypeButton, Events | StateMnemonicClicks, &UnitInterfaceOf<Button>);
    at(TypeCheckBox) = Describe("选择框", "CheckBox", TypeCheckBox, Events | StateMnemonicToggles,
                                &UnitInterfaceOf<CheckBox>);
    at(TypeComboBox) = Describe("组合框", "ComboBox", TypeComboBox, Events, &UnitInterfaceOf<ComboBox>);
    // CommonDlg and Timer both carry StateNeverShown, and of the two only Timer also raises
    // events.
    at(TypeCommonDlg) = Describe("通用对话框", "CommonDlg", TypeCommonDlg, StateNeverShown | StateNoFocus,
                                 &UnitInterfaceOf<CommonDlg>);
    at(TypeTimer) = Describe("时钟", "Timer", TypeTimer, Events | StateNeverShown | StateNoFocus,
                             &UnitInterfaceOf<Timer>);
    return t;
  }();
  return types;
}

// Same indexing as CoreTypes over five slots: a type whose low half is 5 fills the last slot,
// index 4.
const std::array<UnitTypeDescriptor, 5>& ExtendedUiTypes() {
  static const std::array<UnitTypeDescriptor, 5> types = [] {
    std::array<UnitTypeDescriptor, 5> t{};
    auto at = [&](uint32_t type) -> UnitTypeDescriptor& { return t[(type & 0xFFFF) - 1]; };
    at(TypeStatusBar) = Describe("状态条", "StatusBar", TypeStatusBar, Events | StateNoFocus,
                                 &UnitInterfaceOf<StatusBar>);
    at(TypeListView) = Describe("超级列表框", "ListView", TypeListView, Events, &UnitInterfaceOf<ListView>);
    at(TypeTransLabel) = Describe("透明标签", "TransLabel", TypeTransLabel, Events | StateNoFocus | StateDragsWindow,
                                  &UnitInterfaceOf<TransLabel>);
    return t;
  }();
  return types;
}

// The library index selects both the command count (the size of CommandSlots) and the routine
// table, so it must match the command tables' numbering.
LibraryRecord MakeLibrary(int library, const char* identifier, const char* name, int32_t typeCount,
                          const UnitTypeDescriptor* types) {
  return {LibraryFormat, identifier, 3, 6, 0, 3, 6, name, typeCount, types,
          static_cast<int32_t>(CommandSlots(library).size()), CommandRoutines(library), &NotifyLibrary};
}

}  // namespace

// Declares 32 type slots, though CoreTypes fills only some of them; the rest are empty
// descriptors.
const LibraryRecord* CoreLibrary() {
  static const LibraryRecord record =
      MakeLibrary(0, "d09f2340818511d396f6aaf844c7e325", "系统核心支持库", 32, CoreTypes().data());
  return &record;
}

const LibraryRecord* ExtendedUiLibrary() {
  static const LibraryRecord record =
      MakeLibrary(1, "A512548E76954B6E92C21055517615B0", "扩展界面支持库一", 5, ExtendedUiTypes().data());
  return &record;
}

// Index 2 is the command table that the hotkey commands are looked up in. The library declares no
// unit types, hence a count of 0 and no type array.
const LibraryRecord* ExtendedFunctionLibrary() {
  static const LibraryRecord record = MakeLibrary(2, "BBD9F6B2D3E34B0D9E9F4C1B2B6E1F01", "扩展功能支持库", 0, nullptr);
  return &record;
}

const LibraryRecord* ApplicationInterfaceLibrary() {
  static const LibraryRecord record = MakeLibrary(3, "F7FC1AE45C5C4758AF03EF19F18A395D", "应用接口支持库", 0, nullptr);
  return &record;
}

}  // namespace window
