// The tavric program: runs the catalogue's start routine, then the runtime's shutdown.
#include "catalogue/catalogue_program.h"
#include "runtime/runtime.h"

int main() {
  int status = catalogue::StartProgram();
  runtime::ExitProgram(status);
}
