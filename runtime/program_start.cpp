// Runtime start-up: the constant area, the program's directory and file name, and command calls.
#include "platform/system.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

struct ProgramLocation {
  std::string directory;
  std::string fileName;
};

const ProgramLocation& Location() {
  // Built once, on the first call, by a function-local static, so ProgramDirectory and
  // ProgramFileName work even before StartRuntime.
  static const ProgramLocation location{platform::ProgramDirectory(), platform::ProgramFileName()};
  return location;
}

// Static storage keeps the substituted pointer valid after the command returns.
const char emptyText[] = "";

void PassEmptyTexts(int count, ValueRecord* args) {
  for (int i = 0; i < count; ++i) {
    // Only null text arguments change, in the caller's own array; other kinds are untouched.
    if (args[i].tag == TagText && args[i].Pointer() == nullptr) args[i] = ValueRecord::TextValue(emptyText);
  }
}

}  // namespace

void StartRuntime(const void* constantStart, size_t constantLength) {
  // The constant area is recorded first, before the directory change, which is the step that may
  // first fill Location.
  SetConstantArea(constantStart, constantLength);
  platform::SetCurrentDirectory(Location().directory);
}

const char* ProgramDirectory() { return Location().directory.c_str(); }
const char* ProgramFileName() { return Location().fileName.c_str(); }

ValueRecord CallCommand(Command command, int count, ValueRecord* args) {
  // Starts default-constructed, so a command that sets nothing returns a cleared record.
  ValueRecord result;
  PassEmptyTexts(count, args);
  command(&result, count, args);
  return result;
}

ValueRecord CallLibraryCommand(int library, LibraryCommand command, int count, ValueRecord* args) {
  ValueRecord result;
  PassEmptyTexts(count, args);
  command(&result, count, args, library);
  return result;
}

}  // namespace runtime
