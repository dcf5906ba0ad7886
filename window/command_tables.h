// The command tables of the four libraries: each command's routine by its
// position, in the order the libraries list them, and its name.
#pragma once

#include <span>
#include <string_view>

#include "runtime/value.h"

namespace window {

// Every routine of a table takes the library's form: core commands ignore the
// library position that CallLibraryCommand passes through.
struct CommandSlot {
  const char* name;  // "FindText"
  runtime::LibraryCommand routine;
};

// Library 0 core, 1 extended-UI, 2 extended-function, 3 application-interface;
// an empty table for any other number.
std::span<const CommandSlot> CommandSlots(int library);
// The routines alone, as the library record holds them (null for an empty table).
const runtime::LibraryCommand* CommandRoutines(int library);
// The position of the command named `name`, or -1.
int CommandPosition(int library, std::string_view name);

}  // namespace window
