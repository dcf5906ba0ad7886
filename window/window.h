// The window runtime: start-up, window loading, unit properties, events and the message loop.
#pragma once

#include <cstdint>

#include "runtime/value.h"
#include "window/application_image.h"

namespace window {

// ---- Start-up (the application's generated start routine calls these) ----
// Starts the runtime services, records the descriptor's pieces, creates the
// hidden owner window, registers the libraries and reads the template section.
// A damaged section raises "载入窗口模板数据段出错!".
void InitRuntime(const ApplicationImageDescriptor* descriptor);
// Loads a window from its template (not modal, no owner). A window missing from
// the window table, or one that cannot be created, raises "载入启动窗口失败".
void LoadWindow(uint32_t windowId);
// The same as the RequestLoadWindow request: false instead of the runtime error.
bool LoadWindowFor(uint32_t windowId, uint32_t ownerHandle, bool modal);
// Runs the message loop while at least one loaded window exists; returns when
// the last window is gone.
void RunMessageLoop();

// ---- Properties ----
// Reads a property by position; texts and byte sets in the result belong to the
// caller. fontPart is -1 for properties that are not fonts.
runtime::ValueRecord GetUnitProperty(uint32_t windowId, uint32_t unitId, int position, int fontPart = -1);
// Writes a property; the value's two words (and its tag, which is not consulted)
// are converted by the property's type code. The value is borrowed.
void SetUnitProperty(uint32_t windowId, uint32_t unitId, int position, int fontPart, runtime::ValueRecord value);

// ---- Events ----
inline constexpr int MaxEventArguments = 5;
struct EventRecord {
  uint32_t windowId = 0;
  uint32_t unitId = 0;  // 0 or the window's own unit for the window's events
  int32_t event = 0;
  int32_t argumentCount = 0;
  int32_t arguments[MaxEventArguments] = {};
  bool returned = false;  // set by the dispatcher
  int32_t value = 0;
};
// Finds the handler and calls it; true when a handler ran.
bool RaiseEvent(EventRecord* record);
struct EventSource {
  uint32_t windowId = 0;
  uint32_t unitId = 0;
};
// The unit whose handler is running; false when none runs.
bool CurrentEventSource(EventSource* source);
// The event block counter: processes waiting messages, then raises / lowers it.
void BlockEvents();
void UnblockEvents();
// Dispatches waiting messages until none is left (a quit message stays).
void ProcessWaitingMessages();

// The message that the hotkey service sends a Label to raise its feedback event.
inline constexpr uint32_t LabelFeedbackMessage = 0x8075;

// ---- Idle routines (request-entry callers) ----
using IdleRoutine = bool (*)(intptr_t argument);
void AddIdleRoutine(uint32_t windowHandle, IdleRoutine routine, intptr_t argument);
void RemoveIdleRoutine(uint32_t windowHandle);

// ---- Windows and units for commands and services ----
// The platform handle of a loaded window or unit; 0 when it is not loaded.
uint32_t WindowHandle(uint32_t windowId);
uint32_t UnitHandle(uint32_t windowId, uint32_t unitId);
bool IsWindowLoaded(uint32_t windowId);
// Destroys a loaded window as its close would (events 2 and on); false when it is not loaded.
bool DestroyLoadedWindow(uint32_t windowId);
// Unloads every window without ending the process (what ExitProgram does before it ends it).
void UnloadAllWindows();

// The open method of a CommonDlg unit: shows the dialog modally; true when the
// user confirmed, and only then is the unit's file name replaced by the choice.
bool OpenCommonDialog(uint32_t windowId, uint32_t unitId);

// The request entry that the libraries receive.
intptr_t RequestService(int request, intptr_t first, intptr_t second);

// For tests: forgets every window record and the runtime's state, so that
// another section can be initialised. No window may be loaded.
void ResetRuntimeForTesting();

}  // namespace window
