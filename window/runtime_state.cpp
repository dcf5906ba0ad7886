// The runtime's state and the lookups on the window table.
#include "platform/ui/ui_window.h"
#include "window/runtime_state.h"

#include "window/unit_object.h"

namespace window {

// A function-local static: it is built on the first call, and every later call returns the same
// object.
RuntimeState& State() {
  static RuntimeState state;
  return state;
}

UnitRecord* WindowRecord::Find(uint32_t unitId) {
  if (units.empty()) return nullptr;
  // Unit id 0 stands for the window's own unit, the first record; any other id is matched against
  // the stored id, and the first match wins.
  if (unitId == 0) return &units.front();
  for (UnitRecord& unit : units) {
    if (unit.stored.id == unitId) return &unit;
  }
  return nullptr;
}

WindowRecord* FindWindowRecord(uint32_t windowId) {
  for (const std::unique_ptr<WindowRecord>& record : State().windows) {
    if (record->id == windowId) return record.get();
  }
  return nullptr;
}

UnitObject* UnitFromHandle(platform::Hwnd hwnd) {
  const auto& units = State().units;
  // Walks from the handle up through its parents, at most 64 levels, and returns the first
  // registered handle. A null parent ends the walk.
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    auto found = units.find(hwnd);
    if (found != units.end()) return found->second;
    hwnd = platform::GetParent(hwnd);
  }
  return nullptr;
}

const UnitTypeDescriptor* TypeDescriptor(uint32_t dataType) {
  // The high 16 bits are a 1-based library number and the low 16 a 1-based type number, so 0x20002
  // gives library index 1 and type index 1. A zero half returns null before the wrapped indices
  // are used.
  uint32_t library = (dataType >> 16) - 1;
  uint32_t position = (dataType & 0xFFFF) - 1;
  if ((dataType >> 16) == 0 || (dataType & 0xFFFF) == 0) return nullptr;
  const LibraryRecord* record = nullptr;
  const ApplicationImageDescriptor* descriptor = State().descriptor;
  if (descriptor) {
    if (library < descriptor->libraryCount) record = descriptor->libraries[library];
  } else {
    // Without an application image, these four built-in libraries are used, in this fixed order.
    const LibraryRecord* builtIn[] = {CoreLibrary(), ExtendedUiLibrary(), ExtendedFunctionLibrary(),
                                      ApplicationInterfaceLibrary()};
    if (library < 4) record = builtIn[library];
  }
  if (!record || static_cast<int32_t>(position) >= record->dataTypeCount) return nullptr;
  const UnitTypeDescriptor* type = &record->dataTypes[position];
  // A type without an interface routine gives null.
  return type->interfaceRoutine ? type : nullptr;
}

std::vector<WindowRecord*> LoadedWindows() {
  std::vector<WindowRecord*> loaded;
  for (const std::unique_ptr<WindowRecord>& record : State().windows) {
    if (record->window) loaded.push_back(record.get());
  }
  return loaded;
}

void FreeReleasedUnits() {
  RuntimeState& state = State();
  // Objects are kept while handlerDepth is above zero, because a running handler may still use
  // them; a later call at depth zero frees them.
  if (state.handlerDepth == 0) state.released.clear();
}

}  // namespace window
