// The application image descriptor, library records, unit type descriptors and the handler calling form.
#pragma once

#include <cstdint>

#include "runtime/value.h"
#include "window/property_block.h"

namespace window {

// ---- Handlers ----
// What a handler gives back: whether it returned a value, and the value (a truth
// value is 1 or 0). A handler that ends without a value leaves `returned` false.
struct HandlerResult {
  bool returned = false;
  int32_t value = 0;
  static HandlerResult None() { return {}; }
  static HandlerResult Value(int32_t v) { return {true, v}; }
};
// A handler receives its event's arguments as 32-bit values in order.
using Handler = HandlerResult (*)(const int32_t* args, int count);

// ---- Request entry ----
// Libraries raise events and ask for services through one numbered entry:
// request number, two arguments, one result (pointers travel as intptr_t).
using RequestEntry = intptr_t (*)(int request, intptr_t first, intptr_t second);
// A library's notify routine; RequestInitialise at initialisation hands it the entry.
using NotifyRoutine = intptr_t (*)(int request, intptr_t first, intptr_t second);

enum Request : int {
  RequestInitialise = 1,        // notify: the request entry is in `first`
  RequestProgramEnds = 2,       // notify: the program ends
  RequestUnitDestroyed = 2000,  // window identifier, unit identifier (0 = the window)
  RequestProgramDirectory = 2003,
  RequestProgramFileName = 2004,
  RequestLoadWindow = 2005,     // LoadRequest*; 1 when loaded, 0 on failure
  RequestFindObject = 2006,     // window identifier, unit identifier; null when missing
  RequestObject = 2007,         // the same; a missing one is a runtime error
  RequestRaiseEvent = 2008,     // EventRecord*; 1 when a handler ran
  RequestBlockEvents = 2009,
  RequestUnblockEvents = 2010,
  RequestEventSource = 2017,    // EventSource*; 0 when no handler runs
  RequestProcessMessages = 2018,
  RequestAllocate = 2024,       // size, plain flag
  RequestFree = 2025,
  RequestReallocate = 2026,     // block, size
  RequestRuntimeError = 2027,   // message
  RequestExitProgram = 2028,    // exit code
  RequestWindowTable = 1001,
  RequestTypeDescriptor = 1002,  // data type number
};

struct LoadRequest {
  uint32_t windowId = 0;
  uint32_t ownerHandle = 0;
  bool modal = false;
};

// ---- Unit types ----
// Operations that a type's interface routine returns by number.
enum UnitOperation : int {
  OperationCreate = 1,
  OperationPropertyChanged = 4,
  OperationReadProperty = 6,
  OperationFilterMessage = 11,
};
using GenericOperation = void (*)();
using UnitInterface = GenericOperation (*)(int operation);

// State flags that the runtime tests.
enum UnitTypeState : uint32_t {
  StateRaisesEvents = 0x40,
  StateRaisesEvents2 = 0x04,
  StateHasFilter = 0x20,
  StateOption = 0x400,
  StateMnemonicClicks = 0x800,
  StateMnemonicToggles = 0x1000,
  StateMnemonicNextUnit = 0x2000,
  StateNeverShown = 0x8000,
  StateNoFocus = 0x10000,
  StateDragsWindow = 0x04000000,
};

struct UnitTypeDescriptor {
  const char* name;         // "窗口"
  const char* englishName;  // "window"
  uint32_t state;
  int propertyCount;
  const PropertyDescriptor* properties;  // positions 0 .. propertyCount - 1
  UnitInterface interfaceRoutine;
};

// ---- Libraries ----
inline constexpr uint32_t LibraryFormat = 20000101;

struct LibraryRecord {
  uint32_t format;  // LibraryFormat
  const char* identifier;
  int32_t majorVersion, minorVersion, buildNumber;
  int32_t requiredMajor, requiredMinor;
  const char* name;
  int32_t dataTypeCount;
  const UnitTypeDescriptor* dataTypes;  // by type position
  int32_t commandCount;
  const runtime::LibraryCommand* commands;  // by position; core commands ignore the library position
  NotifyRoutine notify;
};

// Library positions: core, extended-UI, extended-function, application-interface.
const LibraryRecord* CoreLibrary();
const LibraryRecord* ExtendedUiLibrary();
const LibraryRecord* ExtendedFunctionLibrary();
const LibraryRecord* ApplicationInterfaceLibrary();

// ---- Application image descriptor ----
inline constexpr uint32_t DescriptorMarker = 3;

// Built with the application; the runtime reads it at initialisation. Handler
// offsets of the template section count entries of `codeBase`.
struct ApplicationImageDescriptor {
  uint32_t marker;  // DescriptorMarker
  uint32_t zero;
  uint32_t buildStamp;
  Handler* codeBase;
  const void* constantArea;
  uint32_t constantSize;
  const void* templateSection;
  uint32_t templateSize;
  uint32_t libraryCount;
  const LibraryRecord* const* libraries;
  uint32_t externalCount;
  const char* const* externalLibraries;
  const char* const* externalNames;
  uint32_t handlerCount;  // entries of codeBase: an offset at or past it is a damaged section
};

}  // namespace window
