// The libraries' command tables.
#include "window/command_tables.h"

#include <array>
#include <vector>

#include "database/database_commands.h"
#include "runtime/commands.h"
#include "window/hotkey_command.h"
#include "window/unit_methods.h"

namespace window {
namespace {

using runtime::ValueRecord;

// Adapts a three-argument runtime::Command to the four-argument slot form by dropping the last
// int. Each template instance is a distinct function, so it fits a constexpr table.
template <runtime::Command command>
void Core(ValueRecord* result, int count, ValueRecord* args, int) {
  command(result, count, args);
}

namespace db = database::commands;

// A command's position in this array is its number for CommandPosition and CommandRoutines.
// Inserting or reordering entries shifts every later number.
constexpr CommandSlot CoreSlots[] = {
    {"IntegerDivide", Core<runtime::IntegerDivide>},
    {"Remainder", Core<runtime::Remainder>},
    {"Absolute", Core<runtime::Absolute>},
    {"ToInteger", Core<runtime::ToInteger>},
    {"ToText", Core<runtime::ToText>},
    {"TextLength", Core<runtime::TextLength>},
    {"TextRight", Core<runtime::TextRight>},
    {"FindText", Core<runtime::FindText>},
    {"FindTextReverse", Core<runtime::FindTextReverse>},
    {"GetRunDirectory", Core<runtime::GetRunDirectory>},
    {"FileCopy", Core<runtime::FileCopy>},
    {"FileDelete", Core<runtime::FileDelete>},
    {"FileMove", Core<runtime::FileMove>},
    {"ReadFileBytes", Core<runtime::ReadFileBytes>},
    {"ShowMessage", Core<runtime::ShowMessage>},
    {"IniReadText", Core<runtime::IniReadText>},
    {"IniWriteText", Core<runtime::IniWriteText>},
    {"IniSectionNames", Core<runtime::IniSectionNames>},
    {"GetWindowHandle", Core<GetWindowHandle>},
    {"UnitSetFocus", Core<UnitSetFocus>},
    {"DialogOpen", Core<DialogOpen>},
    {"ComboItemCount", Core<ComboItemCount>},
    {"ComboItemData", Core<ComboItemData>},
    {"ComboItemText", Core<ComboItemText>},
    {"ComboSetItemText", Core<ComboSetItemText>},
    {"ComboInsertItem", Core<ComboInsertItem>},
    {"OpenDatabase", Core<db::OpenDatabase>},
    {"GetRecordCount", Core<db::GetRecordCount>},
    {"AddRecord", Core<db::AddRecord>},
    {"GoToLastRecord", Core<db::GoToLastRecord>},
    {"GoToRecord", Core<db::GoToRecord>},
    {"ReadField", Core<db::ReadField>},
    {"WriteField", Core<db::WriteField>},
};

// These routines already take the four-argument slot form, so they need no adapter.
constexpr CommandSlot ExtendedUiSlots[] = {
    {"ListGetItemText", ListGetItemText}, {"ListSetItemText", ListSetItemText}, {"ListItemCount", ListItemCount},
    {"ListInsertItem", ListInsertItem},   {"ListDeleteItem", ListDeleteItem},   {"ListDeleteAll", ListDeleteAll},
    {"ListFindItem", ListFindItem},
};

constexpr CommandSlot ExtendedFunctionSlots[] = {
    {"HotKeyRegister", HotKeyRegister},
    // The companion, which the application does not call.
    {"HotKeyUnregister", HotKeyUnregister},
};

constexpr CommandSlot ApplicationInterfaceSlots[] = {
    {"OpenAddress", runtime::OpenAddress},
};

}  // namespace

// Libraries 0 to 3 map to the core, extended-UI, extended-function and application-interface
// tables; any other number gives an empty span.
std::span<const CommandSlot> CommandSlots(int library) {
  switch (library) {
    case 0: return CoreSlots;
    case 1: return ExtendedUiSlots;
    case 2: return ExtendedFunctionSlots;
    case 3: return ApplicationInterfaceSlots;
    default: return {};
  }
}

const runtime::LibraryCommand* CommandRoutines(int library) {
  // Built once, on the first call, by copying routines in slot order, so index k in a table
  // matches position k from CommandPosition.
  static const std::array<std::vector<runtime::LibraryCommand>, 4> tables = [] {
    std::array<std::vector<runtime::LibraryCommand>, 4> t;
    for (int k = 0; k < 4; ++k) {
      for (const CommandSlot& slot : CommandSlots(k)) t[k].push_back(slot.routine);
    }
    return t;
  }();
  // A library outside 0 to 3 gives nullptr.
  return library >= 0 && library < 4 ? tables[library].data() : nullptr;
}

// An exact, linear name match where the first match wins. An unknown name or library gives -1.
int CommandPosition(int library, std::string_view name) {
  std::span<const CommandSlot> slots = CommandSlots(library);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (name == slots[i].name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace window
