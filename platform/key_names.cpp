// X keysyms and virtual-key codes, both ways, through one table of the keys a
// hotkey can grab; names become keysyms through Xlib's own table (which needs no display).
#include "platform/key_names.h"

#include "platform/ui/ui_messages.h"

// Xlib last: its macros (None, KeyPress, Bool ...) would clash with other names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform {
namespace {

// `count` keys in a row: keysym firstKeySym + k is virtual key firstVirtualKey + k.
struct KeyRun {
  KeySym firstKeySym;
  uint32_t firstVirtualKey;
  uint32_t count;
};

constexpr KeyRun Keys[] = {
    {XK_a, 'A', 26},            {XK_0, '0', 10},             {XK_F1, VkF1, 24},
    {XK_KP_0, VkNumpad0, 10},   {XK_BackSpace, VkBack, 1},   {XK_Tab, VkTab, 1},
    {XK_Return, VkReturn, 1},   {XK_Pause, VkPause, 1},      {XK_Escape, VkEscape, 1},
    {XK_space, VkSpace, 1},     {XK_Page_Up, VkPrior, 1},    {XK_Page_Down, VkNext, 1},
    {XK_End, VkEnd, 1},         {XK_Home, VkHome, 1},        {XK_Left, VkLeft, 1},
    {XK_Up, VkUp, 1},           {XK_Right, VkRight, 1},      {XK_Down, VkDown, 1},
    {XK_Print, VkSnapshot, 1},  {XK_Insert, VkInsert, 1},    {XK_Delete, VkDelete, 1},
    {XK_KP_Multiply, VkMultiply, 1}, {XK_KP_Add, VkAdd, 1},  {XK_KP_Subtract, VkSubtract, 1},
    {XK_KP_Decimal, VkDecimal, 1},   {XK_KP_Divide, VkDivide, 1}, {XK_semicolon, VkOem1, 1},
    {XK_equal, VkOemPlus, 1},   {XK_comma, VkOemComma, 1},   {XK_minus, VkOemMinus, 1},
    {XK_period, VkOemPeriod, 1}, {XK_slash, VkOem2, 1},      {XK_grave, VkOem3, 1},
    {XK_bracketleft, VkOem4, 1}, {XK_backslash, VkOem5, 1},  {XK_bracketright, VkOem6, 1},
    {XK_apostrophe, VkOem7, 1},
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
  for (const KeyRun& run : Keys) {
    if (lower >= run.firstKeySym && lower < run.firstKeySym + run.count) {
      return run.firstVirtualKey + static_cast<uint32_t>(lower - run.firstKeySym);
    }
  }
  return 0;
}

unsigned long KeySymForVirtualKey(uint32_t virtualKey) {
  for (const KeyRun& run : Keys) {
    if (virtualKey >= run.firstVirtualKey && virtualKey < run.firstVirtualKey + run.count) {
      return run.firstKeySym + (virtualKey - run.firstVirtualKey);
    }
  }
  return NoSymbol;
}

}  // namespace platform
