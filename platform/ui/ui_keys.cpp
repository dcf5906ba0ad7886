// Virtual-key codes for Qt keys and back, and the characters a US keyboard types.
#include <QString>
#include <Qt>

#include <cstdint>

#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"

namespace platform {
namespace ui {
namespace {

// Pairs one Qt key code with its virtual key. Several Qt keys share a virtual key, so the reverse
// search in QtKeyFromVirtualKey returns the first listed pair: VkTab gives Key_Tab, never
// Key_Backtab.
struct KeyPair {
  int qt;
  uint32_t vk;
};

// Keys whose virtual key does not follow from a letter or digit.
constexpr KeyPair KeyTable[] = {
    {Qt::Key_Backspace, VkBack},   {Qt::Key_Tab, VkTab},          {Qt::Key_Backtab, VkTab},
    {Qt::Key_Clear, VkClear},      {Qt::Key_Return, VkReturn},    {Qt::Key_Enter, VkReturn},
    {Qt::Key_Shift, VkShift},      {Qt::Key_Control, VkControl},  {Qt::Key_Alt, VkMenu},
    {Qt::Key_AltGr, VkMenu},       {Qt::Key_Pause, VkPause},      {Qt::Key_CapsLock, VkCapital},
    {Qt::Key_Escape, VkEscape},    {Qt::Key_Space, VkSpace},      {Qt::Key_PageUp, VkPrior},
    {Qt::Key_PageDown, VkNext},    {Qt::Key_End, VkEnd},          {Qt::Key_Home, VkHome},
    {Qt::Key_Left, VkLeft},        {Qt::Key_Up, VkUp},            {Qt::Key_Right, VkRight},
    {Qt::Key_Down, VkDown},        {Qt::Key_Print, VkSnapshot},   {Qt::Key_Insert, VkInsert},
    {Qt::Key_Delete, VkDelete},    {Qt::Key_Help, VkHelp},        {Qt::Key_Meta, VkLWin},
    {Qt::Key_Super_L, VkLWin},     {Qt::Key_Super_R, VkRWin},     {Qt::Key_Menu, VkApps},
    {Qt::Key_NumLock, VkNumLock},  {Qt::Key_ScrollLock, VkScroll},
    {Qt::Key_Semicolon, VkOem1},   {Qt::Key_Colon, VkOem1},       {Qt::Key_Equal, VkOemPlus},
    {Qt::Key_Plus, VkOemPlus},     {Qt::Key_Comma, VkOemComma},   {Qt::Key_Less, VkOemComma},
    {Qt::Key_Minus, VkOemMinus},   {Qt::Key_Underscore, VkOemMinus}, {Qt::Key_Period, VkOemPeriod},
    {Qt::Key_Greater, VkOemPeriod}, {Qt::Key_Slash, VkOem2},      {Qt::Key_Question, VkOem2},
    {Qt::Key_QuoteLeft, VkOem3},   {Qt::Key_AsciiTilde, VkOem3},  {Qt::Key_BracketLeft, VkOem4},
    {Qt::Key_BraceLeft, VkOem4},   {Qt::Key_Backslash, VkOem5},   {Qt::Key_Bar, VkOem5},
    {Qt::Key_BracketRight, VkOem6}, {Qt::Key_BraceRight, VkOem6}, {Qt::Key_Apostrophe, VkOem7},
    {Qt::Key_QuoteDbl, VkOem7},
    // Shifted digits of a US keyboard.
    {Qt::Key_Exclam, '1'},         {Qt::Key_At, '2'},             {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},         {Qt::Key_Percent, '5'},        {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},      {Qt::Key_Asterisk, '8'},       {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Characters of the OEM keys: unshifted, shifted.
struct OemChars {
  uint32_t vk;
  char plain;
  char shifted;
};
constexpr OemChars Oem[] = {
    {VkOem1, ';', ':'},  {VkOemPlus, '=', '+'},  {VkOemComma, ',', '<'}, {VkOemMinus, '-', '_'},
    {VkOemPeriod, '.', '>'}, {VkOem2, '/', '?'}, {VkOem3, '`', '~'},     {VkOem4, '[', '{'},
    {VkOem5, '\\', '|'}, {VkOem6, ']', '}'},     {VkOem7, '\'', '"'},
};
// Indexed by digit value, so index 0 is the character Shift+0 types: vk '1' gives
// ShiftedDigits[1], which is '!'.
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// Keypad keys are checked first, so Key_5 with KeypadModifier gives VkNumpad0 + 5 while plain
// Key_5 gives '5'. Letters, digits and F1 to F24 are mapped by offset within their ranges, then
// KeyTable is searched. The result is 0 when nothing matches, and the native keysym is ignored.
uint32_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers, quint32 /*nativeKeysym*/) {
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VkNumpad0 + static_cast<uint32_t>(key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return VkMultiply;
      case Qt::Key_Plus: return VkAdd;
      case Qt::Key_Minus: return VkSubtract;
      case Qt::Key_Period: return VkDecimal;
      case Qt::Key_Slash: return VkDivide;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>('0' + (key - Qt::Key_0));
  // Requires VkF1 to VkF24 to be consecutive, as Qt's Key_F1 to Key_F24 are; Key_F3 gives VkF1 +
  // 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VkF1 + static_cast<uint32_t>(key - Qt::Key_F1);
  // Shifted symbols map to their digit key here, for example Key_Exclam gives '1'.
  for (const KeyPair& pair : KeyTable) {
    if (pair.qt == key) return pair.vk;
  }
  return 0;
}

// The reverse of VirtualKeyFromQt without modifiers. Numpad codes come back as plain Key_0 to
// Key_9 or operator keys, so a round trip loses the keypad origin. Digits are caught by their
// range before KeyTable, so the shifted-digit entries never answer a reverse lookup. The result is
// 0 if nothing matches.
int QtKeyFromVirtualKey(uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VkF1 && vk <= VkF24) return Qt::Key_F1 + static_cast<int>(vk - VkF1);
  if (vk >= VkNumpad0 && vk <= VkNumpad0 + 9) return Qt::Key_0 + static_cast<int>(vk - VkNumpad0);
  switch (vk) {
    case VkMultiply: return Qt::Key_Asterisk;
    case VkAdd: return Qt::Key_Plus;
    case VkSubtract: return Qt::Key_Minus;
    case VkDecimal: return Qt::Key_Period;
    case VkDivide: return Qt::Key_Slash;
    default: break;
  }
  // The first pair wins: VkReturn gives Key_Return and VkMenu gives Key_Alt.
  for (const KeyPair& pair : KeyTable) {
    if (pair.vk == vk) return pair.qt;
  }
  return 0;
}

// Returns the text a US layout produces, or an empty string for keys with none. Caps Lock is not
// considered, only `shift`.
QString TextForVirtualKey(uint32_t vk, bool shift) {
  // Adding 32 lowercases an ASCII capital: 'A' (65) becomes 'a' (97).
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift ? static_cast<char16_t>(vk) : static_cast<char16_t>(vk + 32)));
  if (vk >= '0' && vk <= '9') return QString(QChar(shift ? ShiftedDigits[vk - '0'] : static_cast<char>(vk)));
  // Numpad digits ignore shift.
  if (vk >= VkNumpad0 && vk <= VkNumpad0 + 9) return QString(QChar(static_cast<char>('0' + (vk - VkNumpad0))));
  switch (vk) {
    case VkSpace: return QStringLiteral(" ");
    case VkReturn: return QStringLiteral("\r");
    case VkBack: return QStringLiteral("\b");
    case VkTab: return QStringLiteral("\t");
    case VkEscape: return QStringLiteral("\x1b");
    case VkMultiply: return QStringLiteral("*");
    case VkAdd: return QStringLiteral("+");
    case VkSubtract: return QStringLiteral("-");
    case VkDecimal: return QStringLiteral(".");
    case VkDivide: return QStringLiteral("/");
    default: break;
  }
  // Each other OEM key is looked up in Oem and picks the shifted or plain character.
  for (const OemChars& oem : Oem) {
    if (oem.vk == vk) return QString(QChar(shift ? oem.shifted : oem.plain));
  }
  return QString();
}

}  // namespace ui
}  // namespace platform
