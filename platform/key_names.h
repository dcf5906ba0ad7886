// Keys named as the X Window System names them ("Down", "F12", "a",
// "Page_Up"), for settings that a person writes, and the X keysym of a
// virtual key, for the hotkey's grab: one table read in both directions.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The virtual-key code (Vk*) of the key whose X keysym name is `name`
// ("Down" gives 40), letters in either case; 0 when X knows no such name or
// the key has no virtual-key code that a hotkey can grab.
uint32_t VirtualKeyForKeySymName(const std::string& name);

// The X keysym of the key with virtual-key code `virtualKey` (letters give
// their lower-case keysym); 0 (NoSymbol) for a key the table does not hold.
unsigned long KeySymForVirtualKey(uint32_t virtualKey);

}  // namespace platform
