// The numbered request entry through which the extension libraries reach the runtime.
#pragma once

#include <cstdint>

namespace runtime {

enum RuntimeRequestNumber : int {
  RequestProgramDirectory = 2003,  // text owned by the runtime
  RequestProgramFileName = 2004,   // text owned by the runtime
  RequestFindUnit = 2006,          // (window id, unit id) -> object, 0 when missing
  RequestFindUnitOrFail = 2007,    // the same; a missing unit raises the runtime error
  RequestRaiseEvent = 2008,
  RequestAllocate = 2024,          // (size, 0) RuntimeAlloc; (size, non-zero) plain, null on failure
  RequestFree = 2025,
  RequestRealloc = 2026,           // (block, size)
  RequestRaiseError = 2027,        // (message text, -)
  RequestExitProgram = 2028,       // (exit code, -)
};

// Requests 2006 to 2008 belong to the window runtime, which installs their handler.
using WindowRequestHandler = uint64_t (*)(int request, uint64_t first, uint64_t second);
void SetWindowRequestHandler(WindowRequestHandler handler);

// Carries out a request; unknown requests give 0.
uint64_t RuntimeRequest(int request, uint64_t first, uint64_t second);

}  // namespace runtime
