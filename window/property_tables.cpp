// Property tables, property-block layouts and defaults of every unit type.
#include <array>

#include "window/property_block.h"
#include "window/unit_type_numbers.h"

namespace window {
namespace {

using F = FieldForm;

// These are the eight descriptors every type shares. They take positions 0 to 7, so each type's
// own descriptors begin at position 8.
#define COMMON_PROPERTIES \
  {CodePosition, 0}, {CodePosition, 0}, {CodePosition, 0}, {CodePosition, 0}, {CodeText, 0}, {CodeLogic, 0}, \
      {CodeLogic, 0}, {CodeCursor, 0}

// ---- window ----
constexpr PropertyDescriptor WindowProperties[] = {
    COMMON_PROPERTIES,
    {CodeText, 0},       // 8 caption
    {CodeChoice, 0},     // 9 border style
    {CodeColour3, 0},    // 10 background colour
    {CodePicture, 0},    // 11 background picture
    {CodeChoice, 0},     // 12 background picture mode
    {CodeFile, 0},       // 13 icon
    {CodeInteger, 0},    // 14 background music play count
    {CodeLogic, 0},      // 15 control box
    {CodeLogic, 0},      // 16 maximise box
    {CodeLogic, 0},      // 17 minimise box
    {CodeChoice, 0},     // 18 start state
    {CodeLogic, 0},      // 19 always on top
    {CodeFile2, 0},      // 20 background music
    {CodeLogic, 0},      // 21 Enter moves the focus
    {CodeLogic, 0},      // 22 Escape closes
    {CodeLogic, 0},      // 23 F1 opens help
    {CodeFileName, 0},   // 24 help file
    {CodePosition, 0},   // 25 help context
    {CodeLogic, 0},      // 26 shown in the task bar
    {CodeLogic, 0},      // 27 drag by the body
    {CodeLogic, 0},      // 28 keep the caption bar active
    {CodeChoice, 0},     // 29 layering
    {CodeLogic, 0},      // 30 no shadow
    {CodeText, 0},       // 31 class name
};
// Each entry is a position, its form and the lowest layout version that carries it. The array
// order is the byte order inside the block, so moving an entry changes the format. A field whose
// version is above the block's is left out where it stands: a version-5 window block goes from
// position 30 straight to the bytes of position 11, and position 31 keeps its default.
constexpr BlockField WindowFields[] = {
    {9, F::Word, 0},  {12, F::Word, 0}, {10, F::Word, 0}, {16, F::Word, 0}, {17, F::Word, 0},
    {15, F::Word, 0}, {18, F::Word, 0}, {19, F::Word, 0}, {14, F::Word, 0}, {21, F::Word, 0},
    {22, F::Word, 0}, {23, F::Word, 0}, {25, F::Word, 0}, {26, F::Word, 2}, {27, F::Word, 3},
    {28, F::Word, 3}, {29, F::Word, 4}, {30, F::Word, 5}, {31, F::Text, 6}, {11, F::Bytes, 0},
    {20, F::Bytes, 0}, {13, F::Bytes, 0}, {8, F::Text, 0},   {24, F::Text, 0},
};
// Only the listed positions differ from zero. The window starts with border style 2, the
// button-face background, and the control box, minimise box and task-bar entry on; the maximise
// box at 16 is not listed.
constexpr PropertyDefault WindowDefaults[] = {
    {9, 2, nullptr}, {10, ButtonFaceColour, nullptr}, {15, 1, nullptr}, {17, 1, nullptr}, {26, 1, nullptr},
};

// ---- EditBox ----
constexpr PropertyDescriptor EditProperties[] = {
    COMMON_PROPERTIES,
    {CodeText, 0},     {CodeChoice, 0},   {CodeColour, 0},   {CodeColour3, 0}, {CodeFont, 0},
    {CodeLogic, 0},    {CodePosition, 0}, {CodeLogic, 0},    {CodeChoice, 0},  {CodeChoice, 0},
    {CodeChoice, 0},   {CodeText, 0},     {CodeChoice, 0},   {CodeChoice, 0},  {CodePosition, 0},
    {CodePosition, 0}, {CodePosition, 0}, {CodePosition, 0}, {CodeText, 0},
};
// Position 19, the password character, is the only half-word field. Positions 27 and 28 lie past
// the 27-entry descriptor table and exist only as the two kept slots that Slots adds for this
// type.
constexpr BlockField EditFields[] = {
    {9, F::Word, 0},  {10, F::Word, 0}, {11, F::Word, 0}, {13, F::Word, 0},  {14, F::Word, 0},
    {15, F::Word, 0}, {16, F::Word, 0}, {17, F::Word, 0}, {18, F::Word, 0},  {19, F::Half, 0},
    {20, F::Word, 0}, {21, F::Word, 0}, {22, F::Word, 0}, {23, F::Word, 0},  {24, F::Word, 0},
    {25, F::Word, 0}, {12, F::Bytes, 0}, {8, F::Text, 0}, {27, F::Text, 2}, {28, F::Text, 2},
};
// '*' fits the 16-bit half field of position 19.
constexpr PropertyDefault EditDefaults[] = {
    {9, 1, nullptr}, {11, 0xFFFFFF, nullptr}, {19, '*', nullptr}, {23, 100, nullptr},
};

// ---- PicBox ----
constexpr PropertyDescriptor PicProperties[] = {
    COMMON_PROPERTIES, {CodeChoice, 0}, {CodeColour3, 0}, {CodePicture, 0}, {CodeChoice, 0}, {CodeLogic, 0},
};
// PicProperties has 13 entries, so the version-2 texts at 13 and 14 also live in kept slots.
// Position 10, the picture, is the only bytes field.
constexpr BlockField PicFields[] = {
    {8, F::Word, 0}, {9, F::Word, 0}, {11, F::Word, 0}, {12, F::Word, 0},
    {10, F::Bytes, 0}, {13, F::Text, 2}, {14, F::Text, 2},
};
constexpr PropertyDefault PicDefaults[] = {{9, ButtonFaceColour, nullptr}};

// ---- GroupBox ----
constexpr PropertyDescriptor GroupProperties[] = {
    COMMON_PROPERTIES, {CodeText, 0}, {CodeChoice, 0}, {CodeColour, 0}, {CodeColour3, 0}, {CodeFont, 0},
};
constexpr BlockField GroupFields[] = {
    {9, F::Word, 0}, {10, F::Word, 0}, {11, F::Word, 0}, {12, F::Bytes, 0}, {8, F::Text, 0},
};
constexpr PropertyDefault GroupDefaults[] = {{11, ButtonFaceColour, nullptr}};

// ---- Label ----
constexpr PropertyDescriptor LabelProperties[] = {
    COMMON_PROPERTIES,
    {CodeText, 0},    {CodeChoice, 0},  {CodeChoice, 0},  {CodeChoice, 0},   {CodeChoice, 0},
    {CodeChoice, 0},  {CodeChoice, 0},  {CodeFont, 0},    {CodeColour, 0},   {CodeColour3, 0},
    {CodePicture, 0}, {CodeChoice, 0},  {CodeColour2, 0}, {CodeChoice, 0},   {CodeColour2, 0},
    {CodeChoice, 0},  {CodeLogic, 0},   {CodeLogic, 0},   {CodeChoice, 0},   {CodeText, 0},
    {CodeText, 0},
};
// The word order differs from position order: 11 comes before 10 and 26 before 25. Sorting these
// entries would change the byte layout.
constexpr BlockField LabelFields[] = {
    {9, F::Word, 0},  {11, F::Word, 0}, {10, F::Word, 0}, {12, F::Word, 0},  {13, F::Word, 0},
    {14, F::Word, 0}, {16, F::Word, 0}, {17, F::Word, 0}, {19, F::Word, 0},  {20, F::Word, 0},
    {21, F::Word, 0}, {22, F::Word, 0}, {23, F::Word, 0}, {24, F::Word, 0},  {26, F::Word, 0},
    {25, F::Word, 0}, {15, F::Bytes, 0}, {18, F::Bytes, 0}, {8, F::Text, 0}, {27, F::Text, 2},
    {28, F::Text, 2},
};
constexpr PropertyDefault LabelDefaults[] = {{17, ButtonFaceColour, nullptr}};

// ---- Button ----
constexpr PropertyDescriptor ButtonProperties[] = {
    COMMON_PROPERTIES, {CodePicture, 0}, {CodeChoice, 0}, {CodeText, 0},
    {CodeChoice, 0},   {CodeChoice, 0},  {CodeFont, 0},
};
// Position 8, the picture, and position 13, the font, are bytes fields; the caption at 10 is the
// only text.
constexpr BlockField ButtonFields[] = {
    {9, F::Word, 0}, {11, F::Word, 0}, {12, F::Word, 0}, {8, F::Bytes, 0}, {13, F::Bytes, 0}, {10, F::Text, 0},
};
constexpr PropertyDefault ButtonDefaults[] = {{11, 1, nullptr}, {12, 1, nullptr}};

// ---- CheckBox ----
constexpr PropertyDescriptor CheckProperties[] = {
    COMMON_PROPERTIES,
    {CodePicture, 0}, {CodeChoice, 0},  {CodeChoice, 0}, {CodeText, 0},  {CodeChoice, 0},
    {CodeChoice, 0},  {CodeLogic, 0},   {CodeColour, 0}, {CodeColour3, 0}, {CodeFont, 0},
    {CodeLogic, 0},   {CodeText, 0},    {CodeText, 0},
};
constexpr BlockField CheckFields[] = {
    {9, F::Word, 0},  {10, F::Word, 0}, {12, F::Word, 0},  {13, F::Word, 0},  {14, F::Word, 0},
    {15, F::Word, 0}, {16, F::Word, 0}, {18, F::Word, 0},  {8, F::Bytes, 0},  {17, F::Bytes, 0},
    {11, F::Text, 0}, {19, F::Text, 2}, {20, F::Text, 2},
};
constexpr PropertyDefault CheckDefaults[] = {{16, ButtonFaceColour, nullptr}, {13, 1, nullptr}};

// ---- ComboBox ----
constexpr PropertyDescriptor ComboProperties[] = {
    COMMON_PROPERTIES,
    {CodeChoice, 0},    {CodeText, 0},     {CodePosition, 0}, {CodePosition, 0}, {CodePosition, 0},
    {CodeText, 0},      {CodeLogic, 0},    {CodePosition, 0}, {CodeColour, 0},   {CodeColour3, 0},
    {CodeFont, 0},      {CodePosition, 0}, {CodeTypeData2, 0}, {CodeTypeData2, 0},
};
// Version 3 adds only position 24, a word placed after the version-2 texts 22 and 23. All three
// sit beyond the 22-entry descriptor table in kept slots. Position 20 is the only text-list field.
constexpr BlockField ComboFields[] = {
    {8, F::Word, 0},  {10, F::Word, 0}, {11, F::Word, 0},  {12, F::Word, 0},      {14, F::Word, 0},
    {15, F::Word, 0}, {16, F::Word, 0}, {17, F::Word, 0},  {19, F::Word, 0},      {18, F::Bytes, 0},
    {21, F::Bytes, 0}, {9, F::Text, 0}, {20, F::TextList, 0}, {22, F::Text, 2},  {23, F::Text, 2},
    {24, F::Word, 3},
};
// The selection at 19 defaults to 0xFFFFFFFF, which reads as -1 when taken as signed.
constexpr PropertyDefault ComboDefaults[] = {{8, 1, nullptr}, {17, 0xFFFFFF, nullptr}, {19, 0xFFFFFFFF, nullptr}};

// ---- CommonDlg ----
constexpr PropertyDescriptor DialogProperties[] = {
    COMMON_PROPERTIES, {CodeChoice, 0}, {CodeText, 0},  {CodeText, 0}, {CodeText, 0},
    {CodePosition, 0}, {CodeText, 0},   {CodeText, 0},
};
constexpr BlockField DialogFields[] = {
    {8, F::Word, 0}, {12, F::Word, 0}, {9, F::Text, 0}, {10, F::Text, 0},
    {11, F::Text, 0}, {13, F::Text, 0}, {14, F::Text, 0},
};

// ---- Timer ----
constexpr PropertyDescriptor TimerProperties[] = {COMMON_PROPERTIES, {CodePosition, 0}};
constexpr BlockField TimerFields[] = {{8, F::Word, 0}};

// ---- StatusBar ----
constexpr PropertyDescriptor StatusProperties[] = {COMMON_PROPERTIES, {CodeTypeData, 0}, {CodeLogic, 0}};
// Position 9, the logic value, is stored before the type data at 8.
constexpr BlockField StatusFields[] = {{9, F::Word, 0}, {8, F::Bytes, 0}};

// ---- ListView ----
constexpr std::array<PropertyDescriptor, 36> MakeListProperties() {
  // Every one of the 36 descriptors starts as CodePosition. The shared eight and the own
  // descriptors up to 17 are then written over them, so 18 to 35 stay CodePosition.
  std::array<PropertyDescriptor, 36> table{};
  for (PropertyDescriptor& d : table) d = {CodePosition, 0};
  constexpr PropertyDescriptor common[] = {COMMON_PROPERTIES};
  for (int k = 0; k < 8; ++k) table[k] = common[k];
  table[8] = {CodeChoice, 0};
  table[9] = {CodeChoice, 0};
  table[10] = {CodeColour, 0};
  table[11] = {CodeColour3, 0};
  table[12] = {CodeFont, 0};
  table[13] = {CodeTypeData, 0};
  for (int k = 14; k <= 17; ++k) table[k] = {CodeLogic, 0};
  return table;
}
constexpr std::array<PropertyDescriptor, 36> ListProperties = MakeListProperties();
// Only positions 8 to 17 are carried in the block; positions 18 to 35 have no field.
constexpr BlockField ListFields[] = {
    {8, F::Word, 0},  {9, F::Word, 0},  {10, F::Word, 0}, {11, F::Word, 0},    {14, F::Word, 0},
    {15, F::Word, 0}, {16, F::Word, 0}, {17, F::Word, 0}, {12, F::Bytes, 0}, {13, F::Bytes, 0},
};
// Position 35 has no block field, so the 0xFFFFFFFF for it is given only here.
constexpr PropertyDefault ListDefaults[] = {
    {8, 3, nullptr}, {9, 1, nullptr}, {11, 0xFFFFFF, nullptr}, {35, 0xFFFFFFFF, nullptr},
};

// ---- TransLabel ----
constexpr PropertyDescriptor TransProperties[] = {
    COMMON_PROPERTIES, {CodeText, 0}, {CodeColour, 0}, {CodeFont, 0}, {CodeChoice, 0},
};
constexpr BlockField TransFields[] = {{9, F::Word, 0}, {11, F::Word, 0}, {10, F::Bytes, 0}, {8, F::Text, 0}};

// Counts the value slots: the own descriptors past the shared ones, plus kept positions that have
// no descriptor. For the edit box, 27 descriptors with 2 kept give slots for positions up to 28,
// which EditFields uses.
constexpr uint16_t Slots(size_t descriptorCount, uint16_t kept = 0) {
  return static_cast<uint16_t>(descriptorCount - FirstOwnPosition + kept);
}

// Each entry pairs a type with its current layout version, the highest version a block may carry;
// no field in any type's table needs a higher version. Types without defaults pass {}.
const PropertyLayout Layouts[] = {
    {TypeWindow, 6, WindowProperties, WindowFields, WindowDefaults, Slots(std::size(WindowProperties))},
    {TypeEditBox, 2, EditProperties, EditFields, EditDefaults, Slots(std::size(EditProperties), 2)},
    {TypePicBox, 2, PicProperties, PicFields, PicDefaults, Slots(std::size(PicProperties), 2)},
    {TypeGroupBox, 1, GroupProperties, GroupFields, GroupDefaults, Slots(std::size(GroupProperties))},
    {TypeLabel, 2, LabelProperties, LabelFields, LabelDefaults, Slots(std::size(LabelProperties))},
    {TypeButton, 1, ButtonProperties, ButtonFields, ButtonDefaults, Slots(std::size(ButtonProperties))},
    {TypeCheckBox, 2, CheckProperties, CheckFields, CheckDefaults, Slots(std::size(CheckProperties))},
    {TypeComboBox, 3, ComboProperties, ComboFields, ComboDefaults, Slots(std::size(ComboProperties), 3)},
    {TypeCommonDlg, 1, DialogProperties, DialogFields, {}, Slots(std::size(DialogProperties))},
    {TypeTimer, 1, TimerProperties, TimerFields, {}, Slots(std::size(TimerProperties))},
    {TypeStatusBar, 1, StatusProperties, StatusFields, {}, Slots(std::size(StatusProperties))},
    {TypeListView, 1, ListProperties, ListFields, ListDefaults, Slots(ListProperties.size())},
    {TypeTransLabel, 1, TransProperties, TransFields, {}, Slots(std::size(TransProperties))},
};

// These sizes fix the positions that the field tables and kept slots depend on. Adding or removing
// a descriptor then breaks the build instead of silently moving the kept slots.
static_assert(std::size(EditProperties) == 27);
static_assert(std::size(LabelProperties) == 29);
static_assert(std::size(CheckProperties) == 21);
static_assert(std::size(ComboProperties) == 22);
static_assert(std::size(WindowProperties) == 32);

}  // namespace

// A linear search in table order. A type with no entry gives nullptr, which BuildPropertyBlock
// turns into an empty string.
const PropertyLayout* FindPropertyLayout(uint32_t type) {
  for (const PropertyLayout& layout : Layouts) {
    if (layout.type == type) return &layout;
  }
  return nullptr;
}

}  // namespace window
