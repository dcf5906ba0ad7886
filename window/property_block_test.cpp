// Property blocks: defaults, versions, refusal of damaged blocks, the structured byte strings.
#include "window/property_block.h"

#include <gtest/gtest.h>

#include "window/template_builder.h"
#include "window/template_stream.h"
#include "window/unit_type_numbers.h"

namespace window {
namespace {

// Property values hold only a type's own properties, so a position becomes an index by subtracting
// FirstOwnPosition.
const RawProperty& At(const PropertyValues& values, int position) { return values[position - FirstOwnPosition]; }

// An empty block is not an error. It decodes to the type's defaults, where the combo box's
// selection default of 0xFFFFFFFF reads back as -1 when taken as signed, and the item list, which
// has no default entry, stays empty.
TEST(PropertyBlock, EmptyBlockGivesDefaults) {
  const PropertyLayout* combo = FindPropertyLayout(TypeComboBox);
  ASSERT_TRUE(combo);
  PropertyValues values;
  ASSERT_TRUE(DecodePropertyBlock(*combo, "", &values));
  EXPECT_EQ(values, DefaultPropertyValues(*combo));
  EXPECT_EQ(static_cast<int32_t>(At(values, prop::ComboSelection).bits), -1);
  EXPECT_EQ(At(values, prop::ComboItems).bytes, "");
}

TEST(PropertyBlock, ComboBoxLayoutFollowsTheDocumentedOrder) {
  TemplateWriter block;
  // The first word 3 is the combo box's layout version. The nine after it fill positions 8, 10,
  // 11, 12, 14, 15, 16, 17 and 19 in ComboFields order, so 2 lands on the kind, 50 on the maximum
  // length and the last 0 on the selection.
  for (uint32_t v : {3u, 2u, 50u, 1u, 2u, 1u, 4u, 0xFFu, 0xFF000000u, 0u}) block.U32(v);
  block.Counted("");                          // font
  // One item value, 7, written as a little-endian 32-bit word inside a counted bytes field.
  block.Counted(std::string("\x07\0\0\0", 4));  // item values
  block.Counted("content");
  // The text list already carries its own 16-bit count, so it is appended raw rather than counted
  // again.
  block.Bytes(EncodeTextList({"item"}));
  block.Counted("x");
  block.Counted("y");
  // Position 24, the one word that only version 3 carries; it comes after the texts because the
  // block follows field order, not position order.
  block.U32(9);
  PropertyValues values;
  ASSERT_TRUE(DecodePropertyBlock(*FindPropertyLayout(TypeComboBox), block.Data(), &values));
  EXPECT_EQ(At(values, prop::ComboKind).bits, 2u);
  EXPECT_EQ(At(values, prop::ComboMaxLength).bits, 50u);
  EXPECT_EQ(At(values, prop::ComboSorted).bits, 1u);
  EXPECT_EQ(At(values, prop::ComboTextColour).bits, 0xFFu);
  EXPECT_EQ(At(values, prop::ComboSelection).bits, 0u);
  EXPECT_EQ(DecodeItemValues(At(values, prop::ComboItemValues).bytes), std::vector<int32_t>{7});
  EXPECT_EQ(At(values, prop::ComboContent).bytes, "content");
  EXPECT_EQ(DecodeTextList(At(values, prop::ComboItems).bytes), std::vector<std::string>{"item"});
  // Written back at the newest version it is the same block.
  EXPECT_EQ(EncodePropertyBlock(*FindPropertyLayout(TypeComboBox), values), block.Data());
}

TEST(PropertyBlock, OlderVersionKeepsDefaultsOfLaterFields) {
  const PropertyLayout& edit = *FindPropertyLayout(TypeEditBox);
  PropertyValues values = DefaultPropertyValues(edit);
  values[prop::EditContent - FirstOwnPosition].bytes = "hello";
  std::string block = EncodePropertyBlock(edit, values);
  // Version 1 has no trailing texts: drop them (two empty counted texts).
  std::string version1 = block.substr(0, block.size() - 8);
  // The version is a little-endian 32-bit word, so overwriting its low byte turns 2 into 1.
  // Decoding then skips the version-2 texts, which keep their empty defaults, and that is why the
  // result equals the original values.
  version1[0] = 1;
  PropertyValues read;
  ASSERT_TRUE(DecodePropertyBlock(edit, version1, &read));
  EXPECT_EQ(read, values);
}

TEST(PropertyBlock, HigherVersionOrShortBlockIsRefused) {
  for (uint32_t type : {TypeWindow, TypeEditBox, TypePicBox, TypeGroupBox, TypeLabel, TypeButton, TypeCheckBox,
                        TypeComboBox, TypeCommonDlg, TypeTimer, TypeStatusBar, TypeListView, TypeTransLabel}) {
    const PropertyLayout* layout = FindPropertyLayout(type);
    ASSERT_TRUE(layout) << std::hex << type;
    std::string block = EncodePropertyBlock(*layout, DefaultPropertyValues(*layout));
    PropertyValues values;
    EXPECT_TRUE(DecodePropertyBlock(*layout, block, &values));
    EXPECT_EQ(values, DefaultPropertyValues(*layout));
    // Every prefix from 1 byte up to one byte short of the full block must be refused, including
    // those cut inside the version word. Length 0 is left out because an empty block stands for
    // all defaults.
    for (size_t length = 1; length < block.size(); ++length) {
      EXPECT_FALSE(DecodePropertyBlock(*layout, block.substr(0, length), &values)) << std::hex << type << " " << length;
    }
    std::string newer = block;
    // Raising only the low byte is enough because every layout version in the table is below 255.
    newer[0] = static_cast<char>(layout->version + 1);
    EXPECT_FALSE(DecodePropertyBlock(*layout, newer, &values)) << std::hex << type;
  }
}

TEST(PropertyBlock, LongTextListUsesTheMarkerForm) {
  std::vector<std::string> many(70000, "a");
  std::string encoded = EncodeTextList(many);
  // 70000 is at least 65535, so the count is written as the 0xFFFF marker followed by a 32-bit
  // count.
  EXPECT_EQ(static_cast<uint8_t>(encoded[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(encoded[1]), 0xFF);
  EXPECT_EQ(DecodeTextList(encoded), many);
  std::vector<std::string> few = {"x", "", "三"};
  EXPECT_EQ(EncodeTextList(few).substr(0, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(DecodeTextList(EncodeTextList(few)), few);
  // Seven bytes are the 2-byte count plus the 4 length bytes and "x". The second text's length is
  // missing, so decoding fails instead of returning a shorter list.
  EXPECT_FALSE(DecodeTextList(EncodeTextList(few).substr(0, 7)));
}

TEST(PropertyBlock, PanesAndColumnsRoundTrip) {
  std::vector<StatusPane> panes = {{550, "一", "二"}, {110, "three", ""}};
  std::optional<std::vector<StatusPane>> readPanes = DecodeStatusPanes(EncodeStatusPanes(panes));
  ASSERT_TRUE(readPanes);
  ASSERT_EQ(readPanes->size(), 2u);
  EXPECT_EQ((*readPanes)[0].secondText, "二");
  EXPECT_EQ((*readPanes)[1].width, 110);
  std::vector<ListColumn> columns = {{37, 0, "序号"}, {189, 2, "描述"}};
  std::optional<std::vector<ListColumn>> readColumns = DecodeListColumns(EncodeListColumns(columns));
  ASSERT_TRUE(readColumns);
  EXPECT_EQ((*readColumns)[1].title, "描述");
  EXPECT_EQ((*readColumns)[1].alignment, 2);
  // Ten bytes hold the column count, the first width and half of the first alignment, so the data
  // ends inside a field.
  EXPECT_FALSE(DecodeListColumns(EncodeListColumns(columns).substr(0, 10)));
}

TEST(TemplateBuilder, TextGoesToTheTypesTextPositionAndChildrenFollowParents) {
  WindowDescription d;
  d.id = 0x52010009;
  d.units = {
      {.name = "", .type = TypeWindow, .id = 0x06090000, .text = "caption"},
      {.name = "分组框1", .type = TypeGroupBox, .id = 0x16000001, .text = "group"},
      {.name = "按钮1", .type = TypeButton, .id = 0x16000002, .parent = 0x16000001, .text = "按"},
      {.name = "编辑框1", .type = TypeEditBox, .id = 0x16000003, .parent = 0x16000001, .emptyBlock = true},
  };
  TemplateWindow window = BuildTemplateWindow(d);
  // Children follow record order. Units with parent 0 are skipped, so the group box appears in no
  // child list, not even the window unit's.
  EXPECT_EQ(window.units[1].children, (std::vector<uint32_t>{0x16000002, 0x16000003}));
  // emptyBlock stores nothing at all, not an encoded block of defaults.
  EXPECT_TRUE(window.units[3].propertyBlock.empty());
  PropertyValues values;
  ASSERT_TRUE(DecodePropertyBlock(*FindPropertyLayout(TypeButton), window.units[2].propertyBlock, &values));
  EXPECT_EQ(At(values, prop::ButtonCaption).bytes, "按");
  ASSERT_TRUE(DecodePropertyBlock(*FindPropertyLayout(TypeWindow), window.units[0].propertyBlock, &values));
  EXPECT_EQ(At(values, prop::WindowCaption).bytes, "caption");
}

}  // namespace
}  // namespace window
