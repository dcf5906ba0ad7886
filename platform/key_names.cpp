// X keysym names to virtual-key codes: the names through Xlib's own table
// (which needs no display), the keysyms through the keys a hotkey can grab.
#include "platform/key_names.h"

#include "platform/ui/ui_messages.h"

// Xlib last: its macros (None, KeyPress, Bool ...) would clash with other names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform {
namespace {

struct KeyPair {
  KeySym keySym;
  uint32_t virtualKey;
};

constexpr KeyPair kNamedKeys[] = {
    {XK_BackSpace, VkBack},      {XK_Tab, VkTab},           {XK_Return, VkReturn},
    {XK_Pause, VkPause},         {XK_Escape, VkEscape},     {XK_space, VkSpace},
    {XK_Page_Up, VkPrior},       {XK_Page_Down, VkNext},    {XK_End, VkEnd},
    {XK_Home, VkHome},           {XK_Left, VkLeft},         {XK_Up, VkUp},
    {XK_Right, VkRight},         {XK_Down, VkDown},         {XK_Print, VkSnapshot},
    {XK_Insert, VkInsert},       {XK_Delete, VkDelete},     {XK_KP_Multiply, VkMultiply},
    {XK_KP_Add, VkAdd},          {XK_KP_Subtract, VkSubtract}, {XK_KP_Decimal, VkDecimal},
    {XK_KP_Divide, VkDivide},    {XK_semicolon, VkOem1},    {XK_equal, VkOemPlus},
    {XK_comma, VkOemComma},      {XK_minus, VkOemMinus},    {XK_period, VkOemPeriod},
    {XK_slash, VkOem2},          {XK_grave, VkOem3},        {XK_bracketleft, VkOem4},
    {XK_backslash, VkOem5},      {XK_bracketright, VkOem6}, {XK_apostrophe, VkOem7},
};

}  // namespace

uint32_t VirtualKeyForKeySymName(const std::string& name) {
  if (name.empty()) return 0;
  KeySym keySym = XStringToKeysym(name.c_str());
  if (keySym == NoSymbol) return 0;
  // Upper-case letters name the same key as their lower-case keysym.
  KeySym lower = keySym;
  KeySym upper = keySym;
  XConvertCase(keySym, &lower, &upper);
  keySym = lower;
  if (keySym >= XK_a && keySym <= XK_z) return static_cast<uint32_t>('A' + (keySym - XK_a));
  if (keySym >= XK_0 && keySym <= XK_9) return static_cast<uint32_t>('0' + (keySym - XK_0));
  if (keySym >= XK_F1 && keySym <= XK_F24) return static_cast<uint32_t>(VkF1 + (keySym - XK_F1));
  if (keySym >= XK_KP_0 && keySym <= XK_KP_9) return static_cast<uint32_t>(VkNumpad0 + (keySym - XK_KP_0));
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.keySym == keySym) return pair.virtualKey;
  }
  return 0;
}

uint32_t KeySymForVirtualKey(uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<uint32_t>(XK_a + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return static_cast<uint32_t>(XK_0 + (vk - '0'));
  if (vk >= VkF1 && vk <= VkF24) return static_cast<uint32_t>(XK_F1 + (vk - VkF1));
  if (vk >= VkNumpad0 && vk <= VkNumpad0 + 9) return static_cast<uint32_t>(XK_KP_0 + (vk - VkNumpad0));
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.virtualKey == vk) return static_cast<uint32_t>(pair.keySym);
  }
  return 0;
}

}  // namespace platform
