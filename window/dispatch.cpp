// Event dispatch: finding a unit's handler, calling it, the event block counter and the event source.
#include <algorithm>

#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/runtime_state.h"
#include "window/template_format.h"

namespace window {
namespace {

// A null descriptor, or one with neither event state bit set, cannot raise events.
bool CanRaiseEvents(const UnitTypeDescriptor* type) {
  return type && (type->state & (StateRaisesEvents | StateRaisesEvents2)) != 0;
}

// The handler table entry bound to (window, unit, event); null when none is
// bound or events are blocked.
Handler* FindHandler(uint32_t windowId, uint32_t unitId, int32_t event) {
  RuntimeState& state = State();
  // Any block depth of 1 or more returns before the ids are looked up, so a blocked event with
  // unknown ids raises no error either.
  if (state.eventBlock >= 1) return nullptr;
  WindowRecord* window = FindWindowRecord(windowId);
  if (!window) runtime::RaiseRuntimeError(runtime::NoErrorCode, "未找到引发事件的窗口");
  UnitRecord* unit = window->Find(unitId);
  if (!unit) runtime::RaiseRuntimeError(runtime::NoErrorCode, "未找到引发事件的窗口组件");
  // Follow event links to units of the same type; the link chain cannot be
  // longer than the unit list, which also stops a cycle.
  for (size_t step = 0; step < window->units.size() && unit->stored.eventLink != 0; ++step) {
    // The walk stops at a missing link target or at one of another type, so such a unit keeps its
    // own event table.
    UnitRecord* linked = window->Find(unit->stored.eventLink);
    if (!linked || linked->stored.type != unit->stored.type) break;
    unit = linked;
  }
  // Validity is checked on the unit where the chain ended, not on the one that raised the event.
  if (!CanRaiseEvents(TypeDescriptor(unit->stored.type))) {
    runtime::RaiseRuntimeError(runtime::NoErrorCode, "引发事件的窗口组件无效");
  }
  Handler* handler = nullptr;
  // A menu item holds a single handler, which is used whatever the event number.
  if (unit->stored.IsMenuItem()) {
    handler = unit->menuHandler;
  } else {
    for (const LoadedEvent& entry : unit->events) {
      if (entry.event == event) {
        handler = entry.handler;
        break;
      }
    }
  }
  // An entry whose handler is empty counts as unbound.
  if (!handler || !*handler) return nullptr;
  // The source records the raising unit, not the linked one, and is set only when a handler is
  // about to run.
  state.hasEventSource = true;
  state.eventSource = {windowId, unitId};
  return handler;
}

}  // namespace

bool RaiseEvent(EventRecord* record) {
  Handler* handler = FindHandler(record->windowId, record->unitId, record->event);
  if (!handler) return false;
  RuntimeState& state = State();
  // A negative count becomes 0 and a larger one becomes MaxEventArguments.
  int count = record->argumentCount < 0 ? 0 : std::min(record->argumentCount, MaxEventArguments);
  ++state.handlerDepth;
  HandlerResult result = (*handler)(record->arguments, count);
  --state.handlerDepth;
  state.hasEventSource = false;
  // Without a returned value, the record's returned and value fields keep what the caller put
  // there.
  if (result.returned) {
    record->returned = true;
    record->value = result.value;
  }
  return true;
}

// Arguments beyond MaxEventArguments are dropped; ran, when given, tells whether a handler ran.
HandlerResult Raise(uint32_t windowId, uint32_t unitId, int32_t event, std::initializer_list<int32_t> args,
                    bool* ran) {
  EventRecord record;
  record.windowId = windowId;
  record.unitId = unitId;
  record.event = event;
  for (int32_t arg : args) {
    if (record.argumentCount == MaxEventArguments) break;
    record.arguments[record.argumentCount++] = arg;
  }
  bool handled = RaiseEvent(&record);
  if (ran) *ran = handled;
  return {record.returned, record.value};
}

bool CurrentEventSource(EventSource* source) {
  if (!State().hasEventSource) return false;
  *source = State().eventSource;
  return true;
}

void ProcessWaitingMessages() {
  platform::Message message;
  // The first peek leaves the message queued, so a quit message seen here stays for the caller's
  // loop; a quit that is only seen after removal is posted again with its code.
  while (platform::PeekMessage(&message, 0, 0, 0, platform::PmNoRemove)) {
    if (message.message == platform::WmQuit) break;
    if (!platform::PeekMessage(&message, 0, 0, 0, platform::PmRemove)) continue;  // dropped by pre-translation
    if (message.message == platform::WmQuit) {
      platform::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    platform::TranslateMessage(&message);
    platform::DispatchMessage(&message);
  }
}

// Messages already waiting are handled before the depth rises, so their events still reach
// handlers; blocks nest and each unblock undoes one.
void BlockEvents() {
  ProcessWaitingMessages();
  ++State().eventBlock;
}

void UnblockEvents() {
  ProcessWaitingMessages();
  if (State().eventBlock > 0) --State().eventBlock;
}

void AddIdleRoutine(uint32_t windowHandle, IdleRoutine routine, intptr_t argument) {
  for (const IdleEntry& entry : State().idleRoutines) {
    // There is one entry per window handle: a second add for the same handle is ignored and keeps
    // the first routine and argument.
    if (entry.hwnd == windowHandle) return;
  }
  State().idleRoutines.push_back({windowHandle, routine, argument});
}

void RemoveIdleRoutine(uint32_t windowHandle) {
  std::erase_if(State().idleRoutines, [&](const IdleEntry& entry) { return entry.hwnd == windowHandle; });
}

}  // namespace window
