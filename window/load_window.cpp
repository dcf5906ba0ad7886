// LoadWindow: building a window and its units from the stored records; and the window's destruction.
#include <algorithm>

#include "platform/ui/ui_cursor.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/runtime.h"
#include "window/runtime_state.h"
#include "window/template_stream.h"
#include "window/unit_object.h"
#include "window/window_unit.h"

namespace window {

// Runs a nested message loop that returns once this record's window is gone or is no longer modal;
// LoadWindowFor calls it last for a modal load.
void RunModalLoop(WindowRecord* record);

namespace {

// The Visible and Disabled flags become window styles only for types without StateNeverShown,
// while TabStop always does. For example, Visible|TabStop on a never-shown type gives WsTabStop
// alone.
uint32_t CreateStyle(const UnitTypeDescriptor* type, uint32_t flags) {
  uint32_t style = 0;
  if (!(type->state & StateNeverShown)) {
    if (flags & FlagVisible) style |= platform::WsVisible;
    if (flags & FlagDisabled) style |= platform::WsDisabled;
  }
  if (flags & FlagTabStop) style |= platform::WsTabStop;
  return style;
}

// Returns null when the stored type has no descriptor or the descriptor gives no create routine.
// Otherwise the stored geometry, property block, ids, parent handle and window record go to the
// type's create routine, and its object is returned to the caller, which keeps it in the unit
// record.
UnitObject* CreateFromRecord(WindowRecord* record, UnitRecord& unit, platform::Hwnd parent, uint32_t style,
                             uint32_t controlId) {
  const UnitTypeDescriptor* type = TypeDescriptor(unit.stored.type);
  if (!type) return nullptr;
  auto create = reinterpret_cast<CreateOperation>(type->interfaceRoutine(OperationCreate));
  if (!create) return nullptr;
  UnitCreateParams params;
  params.parent = parent;
  params.propertyBlock = unit.stored.propertyBlock;
  params.style = style;
  params.controlId = controlId;
  params.left = unit.stored.left;
  params.top = unit.stored.top;
  params.width = unit.stored.width;
  params.height = unit.stored.height;
  params.window = record;
  params.unitId = unit.stored.id;
  return create(params);
}

// Standard pointers by their small numbers (0 = the class's pointer).
uint32_t StandardCursorId(int32_t number) {
  // Index 0 stays 0, and indexes 1 and 4 both map to the arrow.
  static const uint32_t table[] = {
      0,
      platform::IdcArrow,     platform::IdcCross,      platform::IdcIBeam,    platform::IdcArrow,
      platform::IdcSizeAll,   platform::IdcSizeNesw,   platform::IdcSizeNs,   platform::IdcSizeNwse,
      platform::IdcSizeWe,    platform::IdcUpArrow,    platform::IdcWait,     platform::IdcNo,
      platform::IdcAppStarting, platform::IdcHelp,     platform::IdcHand,
  };
  // Negative or past-the-end numbers give 0, the same as number 0.
  if (number < 0 || number >= static_cast<int32_t>(std::size(table))) return 0;
  return table[number];
}

}  // namespace

// Returns 0 when the leading number can't be read or is 0, and callers then set no cursor. Any
// number other than -1 is looked up in the standard table, so number 3 loads table[3], the I-beam.
uint32_t MakeCursor(const std::string& data) {
  TemplateReader in(data);
  int32_t number = in.I32();
  if (!in.Ok()) return 0;
  if (number != -1) return number ? platform::LoadCursor(StandardCursorId(number)) : 0;
  // -1 is followed by the image of a cursor file.
  std::string_view image = std::string_view(data).substr(in.Position());
  return platform::CreateCursorFromFile(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

namespace {

// Gives up a half-built window: every object is released, the stored records come back.
void AbandonLoad(WindowRecord* record) {
  // Each created object is detached, marked released and queued in state.released rather than
  // deleted. The front unit's handle is destroyed only after the loop, once every child handle is
  // gone. Restoring the saved records undoes anything the partial build changed.
  RuntimeState& state = State();
  platform::Hwnd windowHandle = 0;
  for (UnitRecord& unit : record->units) {
    if (!unit.object) continue;
    if (&unit == &record->units.front()) windowHandle = unit.object->hwnd();
    platform::Hwnd hwnd = unit.object->hwnd();
    unit.object->Detach();
    unit.object->MarkReleased();
    if (&unit != &record->units.front()) platform::DestroyWindow(hwnd);
    state.released.emplace_back(unit.object);
    unit.object = nullptr;
  }
  if (windowHandle) platform::DestroyWindow(windowHandle);
  record->units = std::move(record->saved);
  record->saved.clear();
  record->window = nullptr;
  record->loading = false;
}

// Gives 0 unless the focused handle belongs to a unit of this same window record.
platform::Hwnd FocusedUnitHandle(WindowRecord* record) {
  platform::Hwnd focus = platform::GetFocus();
  UnitObject* unit = UnitFromHandle(focus);
  return unit && unit->window() == record ? unit->hwnd() : 0;
}

}  // namespace

// Returns false for an unknown id, a record without units or a load already in progress. A window
// that is already loaded is only restored or activated, and the call returns true. A modal load
// returns only after its nested loop ends.
bool LoadWindowFor(uint32_t windowId, uint32_t ownerHandle, bool modal) {
  WindowRecord* record = FindWindowRecord(windowId);
  if (!record || record->units.empty() || record->loading) return false;
  if (record->window) {
    platform::Hwnd hwnd = record->window->hwnd();
    if (platform::IsIconic(hwnd)) platform::ShowWindow(hwnd, platform::SwRestore);
    else platform::SetActiveWindow(hwnd);
    return true;
  }

  BlockEvents();
  record->loading = true;
  // The snapshot is what AbandonLoad and WindowDestroyed put back, so every load starts from the
  // stored values.
  record->saved = record->units;
  // Menus: this runtime builds none; menu-item records are kept as they are.

  UnitRecord& own = record->units.front();
  const UnitTypeDescriptor* ownType = TypeDescriptor(own.stored.type);
  // The front record is the window itself. It is created under the owner handle with control id 0,
  // and a menu-item front record makes the load fail.
  UnitObject* ownObject = ownType && !own.stored.IsMenuItem()
                              ? CreateFromRecord(record, own, ownerHandle, CreateStyle(ownType, own.stored.flags), 0)
                              : nullptr;
  auto* windowObject = dynamic_cast<WindowUnit*>(ownObject);
  if (!windowObject) {
    // An object that isn't a WindowUnit is referenced by no record yet, so it is deleted directly
    // instead of being queued.
    delete ownObject;
    record->units = std::move(record->saved);
    record->loading = false;
    UnblockEvents();
    return false;
  }
  own.object = windowObject;
  record->window = windowObject;
  platform::Hwnd windowHandle = windowObject->hwnd();

  // Records are created from the last to index 1. The first one created gets 100, and each
  // creation adds 10, while skipped menu items use no id. With six records, index 5 gets 100,
  // index 4 gets 110 and index 1 gets 140.
  uint32_t controlId = 100;
  for (size_t k = record->units.size(); k-- > 1;) {
    UnitRecord& unit = record->units[k];
    if (unit.stored.IsMenuItem()) continue;
    const UnitTypeDescriptor* type = TypeDescriptor(unit.stored.type);
    UnitObject* object =
        type ? CreateFromRecord(record, unit, windowHandle, CreateStyle(type, unit.stored.flags), controlId) : nullptr;
    // A single failed unit abandons the whole load.
    if (!object) {
      AbandonLoad(record);
      UnblockEvents();
      return false;
    }
    unit.object = object;
    controlId += 10;
  }

  // Parents, then stacking: within one parent an earlier record lies above a later one.
  for (size_t k = 1; k < record->units.size(); ++k) {
    UnitRecord& unit = record->units[k];
    // Parent 0 leaves the unit as a direct child of the window it was created under.
    if (!unit.object || unit.stored.parent == 0) continue;
    UnitRecord* parent = record->Find(unit.stored.parent);
    // A record naming itself or the window unit as its parent keeps the window as its parent.
    if (parent && parent->object && parent != &unit && parent != &record->units.front()) {
      platform::SetParent(unit.object->hwnd(), parent->object->hwnd());
    }
  }
  // Each unit is moved to the top from the last record to index 1, so the record at index 1 ends
  // up uppermost and earlier records lie above later ones.
  for (size_t k = record->units.size(); k-- > 1;) {
    if (UnitObject* object = record->units[k].object) {
      platform::SetWindowPos(object->hwnd(), platform::HwndTop, 0, 0, 0, 0,
                             platform::SwpNoMove | platform::SwpNoSize | platform::SwpNoActivate);
    }
  }

  // The window unit gets its cursor too.
  for (UnitRecord& unit : record->units) {
    if (!unit.object) continue;
    unit.cursor = MakeCursor(unit.stored.cursorData);
    if (unit.cursor) platform::SetWindowCursor(unit.object->hwnd(), unit.cursor);
  }

  // Units get the built notice from the last record to the first, and the window gets it last.
  for (size_t k = record->units.size(); k-- > 1;) {
    if (UnitObject* object = record->units[k].object) object->OnWindowBuilt();
  }
  windowObject->OnWindowBuilt();  // the layout notice: docked units take their places

  for (size_t k = 1; k < record->units.size(); ++k) {
    UnitRecord& unit = record->units[k];
    if (!unit.object) continue;
    const UnitTypeDescriptor* type = unit.object->descriptor();
    // Never-shown types stay hidden whatever their Visible flag says. SwShowNa shows a unit
    // without activating it.
    bool show = (unit.stored.flags & FlagVisible) && !(type->state & StateNeverShown);
    platform::ShowWindow(unit.object->hwnd(), show ? platform::SwShowNa : platform::SwHide);
  }

  // Events are unblocked and loading is cleared before any handler runs.
  UnblockEvents();
  record->loading = false;

  uint32_t ownId = own.stored.id;
  // Events 0, 3 and 4 of the window's own unit are raised in turn. Any handler may destroy the
  // window, which clears record->window, so each later step first compares it with windowObject. A
  // destroyed window still counts as a successful load.
  Raise(windowId, ownId, 0);
  if (record->window == windowObject) Raise(windowId, ownId, 3);
  if (record->window == windowObject) Raise(windowId, ownId, 4);
  if (record->window != windowObject) return true;

  if (windowObject->ShouldShow()) {
    // The focus goes to the unit a handler gave it while the window was built,
    // else to the first unit in tab order; its got-focus event is raised once.
    platform::Hwnd chosen = FocusedUnitHandle(record);
    // quietFocus stays set while the window is shown and focused. The got-focus event then comes
    // only from the single raise below, which the test counts as exactly once.
    windowObject->quietFocus = true;
    windowObject->ShowForStart();
    if (record->window == windowObject) {
      // The handle chosen by a handler may have been destroyed meanwhile, so it falls back to the
      // first unit in tab order.
      if (!chosen || !platform::IsWindow(chosen)) chosen = FirstTabUnit(record);
      if (chosen) platform::SetFocus(chosen);
    }
    if (record->window == windowObject) windowObject->quietFocus = false;
    if (record->window != windowObject) return true;
    UnitObject* focused = UnitFromHandle(platform::GetFocus());
    // When the focus ended outside this window's units, the event goes to the window's own unit.
    if (focused && focused->window() == record) focused->RaiseEvent(-7);
    else Raise(windowId, ownId, -7);
    if (record->window != windowObject) return true;
  }

  // Only windows that were enabled are disabled and remembered, so WindowDestroyed re-enables
  // exactly these ones.
  if (modal) {
    windowObject->modal = true;
    for (WindowRecord* other : LoadedWindows()) {
      if (other == record) continue;
      platform::Hwnd hwnd = other->window->hwnd();
      if (platform::IsWindowEnabled(hwnd)) {
        platform::EnableWindow(hwnd, false);
        windowObject->disabledByModal.push_back(hwnd);
      }
    }
  }

  // OnWindowShown runs from the last record to the first. If it moves the focus, the earlier focus
  // is put back while its handle still exists.
  platform::Hwnd focusBefore = platform::GetFocus();
  for (size_t k = record->units.size(); k-- > 1;) {
    if (record->window != windowObject) return true;
    if (UnitObject* object = record->units[k].object) object->OnWindowShown();
  }
  if (record->window != windowObject) return true;
  if (platform::GetFocus() != focusBefore && platform::IsWindow(focusBefore)) platform::SetFocus(focusBefore);
  // fullyLoaded is set only after all shown notices have run and the window still exists.
  record->fullyLoaded = true;
  if (modal) RunModalLoop(record);
  return true;
}

void LoadWindow(uint32_t windowId) {
  // The start window must load. Any false result becomes a runtime error, which the death tests
  // see as exit code 255 with this message.
  if (!LoadWindowFor(windowId, 0, false)) runtime::RaiseRuntimeError(runtime::NoErrorCode, "载入启动窗口失败");
}

// Re-enables the windows this modal window disabled, and destroys every unit's cursor. It also
// queues every object for release and clears the window pointer. During exit the records are left
// as they stand and no quit is posted.
void WindowDestroyed(WindowRecord* record) {
  RuntimeState& state = State();
  WindowUnit* windowObject = record->window;
  if (!windowObject) return;
  for (platform::Hwnd hwnd : windowObject->disabledByModal) {
    if (platform::IsWindow(hwnd)) platform::EnableWindow(hwnd, true);
  }
  windowObject->disabledByModal.clear();
  windowObject->modal = false;
  for (UnitRecord& unit : record->units) {
    if (unit.cursor) platform::DestroyCursor(unit.cursor);
    unit.cursor = 0;
    if (!unit.object) continue;
    unit.object->Detach();
    unit.object->MarkReleased();
    state.released.emplace_back(unit.object);
    unit.object = nullptr;
  }
  record->window = nullptr;
  record->fullyLoaded = false;
  if (state.exiting) return;
  // Every load starts again from the stored records.
  record->units = std::move(record->saved);
  record->saved.clear();
  // This runs after record->window is cleared. Only a running loop gets the quit message, once no
  // window remains loaded.
  if (state.running && LoadedWindows().empty()) platform::PostQuitMessage(0);
}

bool DestroyLoadedWindow(uint32_t windowId) {
  WindowRecord* record = FindWindowRecord(windowId);
  if (!record || !record->window) return false;
  // Gives whatever DestroyWindow returns; an unloaded window gives false.
  return platform::DestroyWindow(record->window->hwnd());
}

uint32_t WindowHandle(uint32_t windowId) {
  WindowRecord* record = FindWindowRecord(windowId);
  // 0 means not loaded, and IsWindowLoaded relies on this.
  return record && record->window ? record->window->hwnd() : 0;
}

uint32_t UnitHandle(uint32_t windowId, uint32_t unitId) {
  WindowRecord* record = FindWindowRecord(windowId);
  if (!record || !record->window) return 0;
  UnitRecord* unit = record->Find(unitId);
  // A unit of an unloaded window, an unknown id or a uncreated record such as a menu item gives 0.
  return unit && unit->object ? unit->object->hwnd() : 0;
}

bool IsWindowLoaded(uint32_t windowId) { return WindowHandle(windowId) != 0; }

void UnloadAllWindows() {
  RuntimeState& state = State();
  // Idle routines are dropped first, so none of them runs against the windows being destroyed.
  state.idleRoutines.clear();
  for (WindowRecord* record : LoadedWindows()) {
    if (record->window) platform::DestroyWindow(record->window->hwnd());
  }
  // Frees the objects that destruction queued.
  FreeReleasedUnits();
}

}  // namespace window
