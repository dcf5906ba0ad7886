// The libraries' command tables: every command the application calls sits at
// its position under its name, has its routine, and runs through the library
// calling service.
#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"
#include "runtime/runtime.h"
#include "window/application_image.h"
#include "window/command_tables.h"

namespace window {
namespace {

using runtime::ValueRecord;

// For each of libraries 0 to 3, the record's command count must equal its table size and each
// record entry must be the slot's routine at the same index, so a reordered table that the record
// does not follow fails here; numbers outside 0 to 3 give an empty table and a null routine list.
TEST(CommandTables, EveryLibraryRecordHoldsItsTable) {
  const LibraryRecord* records[] = {CoreLibrary(), ExtendedUiLibrary(), ExtendedFunctionLibrary(),
                                    ApplicationInterfaceLibrary()};
  for (int library = 0; library < 4; ++library) {
    std::span<const CommandSlot> slots = CommandSlots(library);
    ASSERT_EQ(records[library]->commandCount, static_cast<int32_t>(slots.size())) << library;
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(records[library]->commands[i], slots[i].routine);
      EXPECT_NE(slots[i].routine, nullptr) << slots[i].name;
    }
  }
  EXPECT_TRUE(CommandSlots(4).empty());
  EXPECT_EQ(CommandRoutines(-1), nullptr);

  // Positions are fixed by name; OpenAddress exists only in library 3, so looking it up in library
  // 0 gives -1.
  struct Case {
    int library;
    const char* name;
    int position;
  } cases[] = {
      {0, "IntegerDivide", 0},    {0, "Absolute", 2},         {0, "TextLength", 5},
      {0, "TextRight", 6},        {0, "FindText", 7},         {0, "FindTextReverse", 8},
      {0, "IniSectionNames", 17}, {0, "GetWindowHandle", 18}, {0, "ComboInsertItem", 25},
      {0, "OpenDatabase", 26},    {0, "WriteField", 32},      {1, "ListFindItem", 6},
      {2, "HotKeyRegister", 0},   {3, "OpenAddress", 0},      {0, "OpenAddress", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandPosition(c.library, c.name), c.position) << c.name;
}

// Copies a text result into a std::string, then releases the runtime's text with RuntimeFree; the
// copy stays valid afterwards.
std::string TakeText(const ValueRecord& r) {
  std::string s = runtime::TextOrEmpty(r.TextPointer());
  runtime::RuntimeFree(r.TextPointer());
  return s;
}

// The routine of the named command, taken from the library record as the runtime sees it.
runtime::LibraryCommand Routine(int library, const char* name) {
  // Library 0 reads the core record and every other number reads the application-interface record,
  // which covers the two libraries used below.
  const LibraryRecord* record = library == 0 ? CoreLibrary() : ApplicationInterfaceLibrary();
  return record->commands[CommandPosition(library, name)];
}

std::string opened;
bool Record(const std::string& url) {
  opened = url;
  return true;
}

TEST(CommandTables, CommandsRunFromTheirSlots) {
  // The last "jpg" in "a.jpg.jpg" starts at the seventh character counted from 1, hence 7; the two
  // empty records leave the remaining arguments unset.
  ValueRecord find[] = {ValueRecord::TextValue("a.jpg.jpg"), ValueRecord::TextValue("jpg"), ValueRecord(),
                        ValueRecord()};
  EXPECT_EQ(runtime::CallLibraryCommand(0, Routine(0, "FindTextReverse"), 4, find).Int(), 7);
  ValueRecord right[] = {ValueRecord::TextValue("001.jpg"), ValueRecord::Integer(3)};
  EXPECT_EQ(TakeText(runtime::CallLibraryCommand(0, Routine(0, "TextRight"), 2, right)), "jpg");
  // One Chinese character and one letter give 3, so the length counts bytes, with the character
  // taking two.
  ValueRecord length[] = {ValueRecord::TextValue("中a")};
  EXPECT_EQ(runtime::CallLibraryCommand(0, Routine(0, "TextLength"), 1, length).Int(), 3);

  // Record is installed as the open-address hook so that the address reaches opened; clearing the
  // hook afterwards keeps it out of later calls.
  platform::SetOpenAddressHook(&Record);
  ValueRecord address[] = {ValueRecord::TextValue("http://example.net/")};
  runtime::CallLibraryCommand(3, Routine(3, "OpenAddress"), 1, address);
  platform::SetOpenAddressHook(nullptr);
  EXPECT_EQ(opened, "http://example.net/");
}

}  // namespace
}  // namespace window
