// Keys named as the X Window System names them ("Down", "F12", "a",
// "Page_Up"), for settings that a person writes.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The virtual-key code (Vk*) of the key whose X keysym name is `name`
// ("Down" gives 40), letters in either case; 0 when X knows no such name or
// the key has no virtual-key code that a hotkey can grab.
uint32_t VirtualKeyForKeySymName(const std::string& name);

// The X keysym of a key that a hotkey can grab (the keys above, by their
// virtual-key code); 0 for any other code.
uint32_t KeySymForVirtualKey(uint32_t virtualKey);

}  // namespace platform
