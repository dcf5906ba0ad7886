// The application-interface library's OpenAddress command.
#include "platform/shell.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {

void OpenAddress(ValueRecord*, int count, ValueRecord* args, int) {
  if (count < 1 || !args[0].Given()) {
    platform::OpenAddress(DefaultAddress);
    return;
  }
  // A refused address is not reported: the command has no result.
  char* address = ValueToText(args[0]);
  platform::OpenAddress(TextOrEmpty(address));
  RuntimeFree(address);
}

}  // namespace runtime
