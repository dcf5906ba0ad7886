// Template section reader and writer: exact layout, round trip, damaged streams.
#include "window/template_section.h"

#include <gtest/gtest.h>

#include "window/template_stream.h"

namespace window {
namespace {

// The sample exercises a menu-item record, negative and nonzero rectangles, nonzero reserved
// bytes, a -1 cursor image, a no-handler event, a negative event number, and a counted text with
// an inner NUL. Plain texts could not carry that NUL.
TemplateSection SampleSection() {
  TemplateSection section;
  TemplateWindow main;
  main.id = 0x52010001;
  main.leading = {0, 0x1901000E};
  TemplateUnit own;
  own.id = 0x06010000;
  own.type = 0x10001;
  own.left = 50;
  own.top = 50;
  own.width = 663;
  own.height = 545;
  own.flags = FlagVisible;
  own.events = {{0, 3}, {2, 4}};
  own.propertyBlock = std::string("\x06\x00\x00\x00", 4);
  TemplateUnit group;
  group.id = 0x16011DE9;
  group.type = 0x10009;
  group.name = "分组框1";
  group.left = -8;
  group.width = 376;
  group.height = 130;
  group.children = {0x16011FD4};
  group.flags = FlagVisible;
  group.tag = "tag text";
  TemplateUnit check;
  check.id = 0x16011FD4;
  check.type = 0x1000C;
  check.eventLink = 0x16011DE9;
  check.name = "选择框3";
  check.secondName = "second";
  check.reservedHead[3] = 7;
  check.reservedTail[19] = 9;
  check.reservedState = 5;
  check.parent = 0x16011DE9;
  check.cursorData = std::string("\xFF\xFF\xFF\xFF" "cursor-image", 16);
  check.flags = FlagVisible | FlagTabStop;
  check.tabOrder = 3;
  check.events = {{0, NoHandlerOffset}, {-9, 7}};
  TemplateUnit menu;
  menu.id = 0x26010005;
  menu.type = 0x10002;
  menu.name = "菜单1";
  menu.menuValues = {1, 2, 3};
  menu.menuCaption = "打开";
  menu.menuHandler = 11;
  main.units = {own, group, check, menu};
  section.windows.push_back(main);

  TemplateWindow second;
  second.id = 0x52010002;
  second.firstText = "first";
  second.secondText = std::string("a\0b", 3);
  // Copies the first window's own unit, then empties its events and property block so that the
  // smallest record shape is also covered.
  TemplateUnit own2 = own;
  own2.id = 0x06020000;
  own2.events.clear();
  own2.propertyBlock.clear();
  second.units = {own2};
  section.windows.push_back(second);
  return section;
}

// The expected bytes are assembled by hand rather than through WriteUnitRecord, so the test checks
// the writer against the documented layout and not against itself.
TEST(TemplateSection, WriterLaysOutTheDocumentedBytes) {
  TemplateSection section;
  TemplateWindow window;
  window.id = 0x52010001;
  window.leading = {0, 0x1901000E};
  TemplateUnit own;
  own.id = 0x06010000;
  own.type = 0x10001;
  own.left = 50;
  own.top = 51;
  own.width = 663;
  own.height = 545;
  own.flags = FlagVisible;
  own.tag = "t";
  own.events = {{-7, 2}};
  own.propertyBlock = "PB";
  TemplateUnit unit;
  unit.id = 0x16011EC9;
  unit.type = 0x10005;
  unit.name = "ab";
  unit.parent = 0x16011DE9;
  unit.children = {0x16000001};
  unit.events = {{0, NoHandlerOffset}};
  window.units = {own, unit};
  section.windows = {window};

  // The same section assembled field by field.
  TemplateWriter ownRecord;
  ownRecord.U32(0x10001);
  ownRecord.U32(0);
  ownRecord.Bytes(std::string(16, '\0'));
  ownRecord.Bytes(std::string("\0\0", 2));  // empty name, empty second name
  // Object slot, left 50, top 51, width 663, height 545, cursor slot, parent 0, and child count 0.
  for (uint32_t v : {0u, 50u, 51u, 663u, 545u, 0u, 0u, 0u}) ownRecord.U32(v);  // slot, rect, cursor slot, parent, C
  ownRecord.U32(4);
  ownRecord.U32(0);  // cursor data: standard pointer 0
  ownRecord.Bytes(std::string("t\0", 2));
  // Event number -7 is stored in two's complement as 0xFFFFFFF9, with handler offset 2.
  for (uint32_t v : {0u, 1u, 0u, 1u, 0xFFFFFFF9u, 2u}) ownRecord.U32(v);  // reserved, flags, tab, E, event, offset
  ownRecord.Bytes(std::string(20, '\0'));
  ownRecord.Bytes("PB");
  TemplateWriter unitRecord;
  unitRecord.U32(0x10005);
  unitRecord.U32(0);
  unitRecord.Bytes(std::string(16, '\0'));
  unitRecord.Bytes(std::string("ab\0\0", 4));
  // Slot, a zero rectangle, cursor slot, parent, one child and its identifier, then the cursor
  // data length 4 and pointer number 0.
  for (uint32_t v : {0u, 0u, 0u, 0u, 0u, 0u, 0x16011DE9u, 1u, 0x16000001u, 4u, 0u}) unitRecord.U32(v);
  // The empty tag is a lone NUL.
  unitRecord.Bytes(std::string("\0", 1));
  // Reserved, flags 0, tab order 0, one event: event 0 with no handler.
  for (uint32_t v : {0u, 0u, 0u, 1u, 0u, 0xFFFFFFFFu}) unitRecord.U32(v);
  unitRecord.Bytes(std::string(20, '\0'));
  TemplateWriter block;
  block.U32(0x06010000);
  block.U32(0x16011EC9);
  // The first record sits at offset 0; the second follows the first record and its 4-byte length
  // word.
  block.U32(0);
  block.U32(4 + static_cast<uint32_t>(ownRecord.Size()));
  block.Counted(ownRecord.Data());
  block.Counted(unitRecord.Data());
  TemplateWriter expected;
  // Table length 8 (one window), its identifier, slot 0, the two leading values, two empty counted
  // texts, and N = 2. Counted then adds B and the block.
  for (uint32_t v : {8u, 0x52010001u, 0u, 0u, 0x1901000Eu, 0u, 0u, 2u}) expected.U32(v);
  expected.Counted(block.Data());

  // 99 + 4 (pointer number inside the cursor data) + 1 ("t") + 8 (one event) + 2 ("PB") = 114
  // bytes.
  EXPECT_EQ(ownRecord.Size(), MinimumUnitRecordSize + 4 + 1 + 8 + 2);  // cursor data, tag, one event, block
  EXPECT_EQ(WriteTemplateSection(section), expected.Data());
  std::optional<TemplateSection> read = ReadTemplateSection(expected.Data());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, section);
}

TEST(TemplateSection, RoundTripsByteForByte) {
  TemplateSection section = SampleSection();
  std::string bytes = WriteTemplateSection(section);
  std::optional<TemplateSection> read = ReadTemplateSection(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, section);
  // Writing the read section again must give the same bytes, which shows that no stored field is
  // lost.
  EXPECT_EQ(WriteTemplateSection(*read), bytes);
}

TEST(TemplateSection, StoredWindowSlotsAreIgnored) {
  std::string bytes = WriteTemplateSection(SampleSection());
  // With two windows the table is 16 bytes: identifiers at 4–11 and slots at 12–19, so offset 12
  // is the first slot.
  bytes[4 + 8] = '\x55';  // first slot
  std::optional<TemplateSection> read = ReadTemplateSection(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, SampleSection());
}

TEST(TemplateSection, EmptyWindowTableReadsAsNoWindows) {
  // A table length of 0 gives no windows, and nothing after it is read.
  std::optional<TemplateSection> read = ReadTemplateSection(std::string(4, '\0'));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->windows.empty());
}

// Every region after the table length is counted or terminated, so any proper prefix cuts one of
// them and the read must fail, including length 0.
TEST(TemplateSection, EveryTruncationFails) {
  std::string bytes = WriteTemplateSection(SampleSection());
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(ReadTemplateSection(std::string_view(bytes).substr(0, length))) << "length " << length;
  }
}

// Overwrites a little-endian word in place so that each case changes one field.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(TemplateSection, ImpossibleLengthsFail) {
  TemplateSection one;
  one.windows.push_back(SampleSection().windows[1]);
  const std::string good = WriteTemplateSection(one);
  ASSERT_TRUE(ReadTemplateSection(good));
  // Window record of the second sample window starts at 12: two values, "first"
  // (4+5), "a\0b" (4+3), N at 36, B at 40, ids at 44, offsets at 48, record at 52.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"table length not a multiple of 8", 0, 12},
      {"table length beyond the stream", 0, 0x7FFFFFF8},
      {"counted text beyond the stream", 20, 0xFFFFFFF0},
      {"unit count beyond the block", 36, 0x40000000},
      {"block length beyond the stream", 40, 0xFFFFFF00},
      {"offset beyond the block", 48, 0x1000},
      {"record length beyond the block", 52, 0x1000},
      {"child count beyond the record", 52 + 4 + 24 + 2 + 28, 0x10000000},
  };
  for (const Case& c : cases) {
    // Each case starts from an intact copy, so only one field is wrong at a time.
    std::string bad = good;
    PutU32(bad, c.at, c.value);
    EXPECT_FALSE(ReadTemplateSection(bad)) << c.what;
  }
}

TEST(TemplateSection, MenuItemRecordsAreRecognisedByIdentifier) {
  std::optional<TemplateSection> read = ReadTemplateSection(WriteTemplateSection(SampleSection()));
  ASSERT_TRUE(read);
  // Index 3 is the menu item of the main window in SampleSection.
  const TemplateUnit& menu = read->windows[0].units[3];
  EXPECT_TRUE(menu.IsMenuItem());
  EXPECT_EQ(menu.menuCaption, "打开");
  EXPECT_EQ(menu.menuHandler, 11u);
  EXPECT_FALSE(read->windows[0].units[0].IsMenuItem());
}

}  // namespace
}  // namespace window
