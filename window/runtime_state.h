// The runtime's state: the window table with its loaded records, the dispatcher state and the lookups on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui_messages.h"
#include "window/application_image.h"
#include "window/template_section.h"
#include "window/window.h"

namespace window {

class UnitObject;
class WindowUnit;

struct LoadedEvent {
  int32_t event = 0;
  Handler* handler = nullptr;  // the handler table entry; null = no handler
};

// A unit record in its loaded form: the stored fields, the event table with
// offsets turned into addresses, and the live slots.
struct UnitRecord {
  TemplateUnit stored;
  std::vector<LoadedEvent> events;
  Handler* menuHandler = nullptr;
  UnitObject* object = nullptr;  // object slot, while the window is loaded
  uint32_t cursor = 0;           // cursor slot
};

// One entry of the window table.
struct WindowRecord {
  uint32_t id = 0;
  TemplateWindow stored;           // leading values and texts as read (units moved out)
  std::vector<UnitRecord> units;   // the window's own unit first
  std::vector<UnitRecord> saved;   // copy taken by LoadWindow, put back on destruction
  WindowUnit* window = nullptr;    // the window object while loaded
  bool loading = false;
  bool fullyLoaded = false;

  UnitRecord* Find(uint32_t unitId);  // 0 = the window's own unit
  UnitRecord& Own() { return units.front(); }
};

struct IdleEntry {
  platform::Hwnd hwnd;
  IdleRoutine routine;
  intptr_t argument;
};

struct RuntimeState {
  const ApplicationImageDescriptor* descriptor = nullptr;
  uint32_t buildStamp = 0;
  std::vector<std::unique_ptr<WindowRecord>> windows;  // the window table
  platform::Hwnd hiddenOwner = 0;
  bool initialised = false;
  bool exitRoutineRegistered = false;

  // Dispatcher.
  int eventBlock = 0;
  bool hasEventSource = false;
  EventSource eventSource;
  std::vector<IdleEntry> idleRoutines;
  bool running = false;
  bool exiting = false;

  // Live controls: every handle that belongs to a unit.
  std::unordered_map<platform::Hwnd, UnitObject*> units;
  // Unit objects whose controls are gone; freed when no handler can still use them.
  std::vector<std::unique_ptr<UnitObject>> released;
  int handlerDepth = 0;
};

RuntimeState& State();

WindowRecord* FindWindowRecord(uint32_t windowId);
// The unit that owns the handle, or the nearest ancestor's unit.
UnitObject* UnitFromHandle(platform::Hwnd hwnd);
const UnitTypeDescriptor* TypeDescriptor(uint32_t dataType);
// The loaded window records, in table order.
std::vector<WindowRecord*> LoadedWindows();

// Frees released unit objects when no handler is running.
void FreeReleasedUnits();

// The window's destruction (from the window's WmDestroy): frees the units,
// puts the saved unit list back and ends the loop after the last window.
void WindowDestroyed(WindowRecord* record);

// Raises an event of a unit; the convenience form of RaiseEvent.
HandlerResult Raise(uint32_t windowId, uint32_t unitId, int32_t event, std::initializer_list<int32_t> args = {},
                    bool* ran = nullptr);

// Message pre-translation (pretranslate.cpp), installed at initialisation.
bool PreTranslate(platform::Message* message);
// Moves the focus to the next (or previous) unit in tab order; true when moved.
bool MoveFocusInTabOrder(WindowRecord* record, platform::Hwnd from, bool backwards);
// The first unit in tab order that can take the focus, or 0.
platform::Hwnd FirstTabUnit(WindowRecord* record);

// The private messages of the runtime (above the platform's and below 0x8075).
enum : uint32_t {
  MsgDeferredSelection = 0x8070,  // a combo box raises its selection-changed event
  MsgExitRequest = 0x8071,        // to the hidden owner: wParam the exit code
};

}  // namespace window
