// The numbered request entry.
#include "runtime/requests.h"

#include <cstdlib>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Null until the window runtime installs its handler.
WindowRequestHandler windowRequests = nullptr;

// Words are 64 bits wide; pointers pass through uintptr_t both ways.
void* AsPointer(uint64_t word) { return reinterpret_cast<void*>(static_cast<uintptr_t>(word)); }
uint64_t AsWord(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

void SetWindowRequestHandler(WindowRequestHandler handler) { windowRequests = handler; }

uint64_t RuntimeRequest(int request, uint64_t first, uint64_t second) {
  switch (request) {
    case RequestProgramDirectory: return AsWord(ProgramDirectory());
    case RequestProgramFileName: return AsWord(ProgramFileName());
    case RequestFindUnit:
    case RequestFindUnitOrFail:
    case RequestRaiseEvent:
      // With a handler installed, all three requests go to it. Without one, RequestFindUnitOrFail
      // raises the error and ends the process, and the others give 0.
      if (windowRequests) return windowRequests(request, first, second);
      if (request == RequestFindUnitOrFail) RaiseRuntimeError(NoErrorCode, "指定窗口或窗口组件不存在或尚未载入");
      return 0;
    case RequestAllocate:
      // second 0 uses RuntimeAlloc, which never returns null. Any other value uses plain malloc,
      // which may return null, with size 0 raised to 1. Both kinds can be released through
      // RequestFree.
      if (second == 0) return AsWord(RuntimeAlloc(static_cast<size_t>(first)));
      return AsWord(std::malloc(first == 0 ? 1 : static_cast<size_t>(first)));
    case RequestFree: RuntimeFree(AsPointer(first)); return 0;
    case RequestRealloc: return AsWord(RuntimeRealloc(AsPointer(first), static_cast<size_t>(second)));
    // RaiseRuntimeError and ExitProgram do not return, so neither case falls through.
    case RequestRaiseError: RaiseRuntimeError(NoErrorCode, static_cast<const char*>(AsPointer(first)));
    case RequestExitProgram: ExitProgram(static_cast<int>(first));
    default: return 0;
  }
}

}  // namespace runtime
