// The live object of a unit: its control, its own property values and the hooks each unit type fills in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/ui_paint.h"
#include "window/application_image.h"
#include "window/property_block.h"

namespace window {

struct WindowRecord;

// What the create operation receives.
struct UnitCreateParams {
  platform::Hwnd parent = 0;  // the window's handle; the owner for the window's own unit
  std::string_view propertyBlock;
  uint32_t style = 0;
  uint32_t controlId = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  WindowRecord* window = nullptr;
  uint32_t unitId = 0;
};

// Where and how the control is made (kept for rebuilding it).
struct ControlPlace {
  platform::Hwnd parent = 0;
  uint32_t style = 0;
  uint32_t controlId = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
};

class UnitObject {
 public:
  UnitObject(WindowRecord* window, uint32_t unitId, uint32_t type);
  virtual ~UnitObject() = default;
  UnitObject(const UnitObject&) = delete;
  UnitObject& operator=(const UnitObject&) = delete;

  // Reads the property block and makes the control; false when the block is
  // refused or the control cannot be made.
  bool Create(const UnitCreateParams& params);

  // Interface operations 6, 4 and 11; positions are the property's own
  // position (8 and above). WriteOwn answers true when the control must be
  // rebuilt to take the change.
  virtual bool ReadOwn(int position, RawProperty* value);
  virtual bool WriteOwn(int position, const RawProperty& value);
  virtual bool Filter(platform::Message*) { return false; }

  // Notifications of the control (through the window) and its own messages.
  virtual void OnCommand(uint16_t) {}
  virtual intptr_t OnNotify(platform::NotifyHeader*) { return 0; }
  // Messages to the control before its own procedure; true when handled.
  virtual bool OnMessage(uint32_t, uintptr_t, intptr_t, intptr_t*) { return false; }
  virtual void OnWindowBuilt() {}
  virtual void OnWindowShown() {}
  // Keeps what only the live control holds (typed text, items, check mark) in
  // the property values, before the control is rebuilt.
  virtual void SaveLiveState() {}
  // The caption that Alt+mnemonics look at ("" for none).
  virtual std::string Caption() { return {}; }

  // Destroys the control and makes it again from the current properties at the
  // same place in its parent's stacking order; the focus comes back to it.
  void Rebuild();
  // Forgets the control without destroying it (the window is being destroyed).
  void Detach();
  // Called first by Detach: whatever still works on the control stops here.
  virtual void OnDetach() {}

  HandlerResult RaiseEvent(int32_t event, std::initializer_list<int32_t> args = {}, bool* ran = nullptr);
  bool Released() const { return released_; }
  void MarkReleased() { released_ = true; }

  RawProperty& Value(int position) { return values_[position - FirstOwnPosition]; }
  uint32_t Word(int position) const { return static_cast<uint32_t>(values_[position - FirstOwnPosition].bits); }
  int32_t Int(int position) const { return static_cast<int32_t>(Word(position)); }
  const std::string& Bytes(int position) const { return values_[position - FirstOwnPosition].bytes; }

  WindowRecord* window() const { return window_; }
  uint32_t unitId() const { return unitId_; }
  uint32_t type() const { return type_; }
  const UnitTypeDescriptor* descriptor() const { return descriptor_; }
  platform::Hwnd hwnd() const { return hwnd_; }
  const ControlPlace& place() const { return place_; }
  // The event-raising identity: the window's own unit raises as unit 0.
  uint32_t EventUnitId() const;

  // The procedure every unit control is subclassed with.
  static intptr_t UnitProc(platform::Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

 protected:
  // Makes the control from the current properties; 0 on failure.
  virtual platform::Hwnd CreateControl(const ControlPlace& place) = 0;
  // Calls the control's own procedure.
  intptr_t CallPrevious(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Attach(platform::Hwnd hwnd);

  PropertyValues values_;
  ControlPlace place_;

 private:
  WindowRecord* window_;
  uint32_t unitId_;
  uint32_t type_;
  const UnitTypeDescriptor* descriptor_;
  const PropertyLayout* layout_;
  platform::Hwnd hwnd_ = 0;
  platform::WndProc previous_ = nullptr;
  bool released_ = false;
};

// The colour a stored colour value stands for (0xFF000000: the button face).
platform::ColorRef ResolveColour(uint32_t stored);
// The platform font of a stored font byte string (empty: the default interface font).
platform::Font ResolveFont(const std::string& bytes);

// The interface routine of a unit type whose object is T.
template <class T>
UnitObject* CreateUnit(const UnitCreateParams& params) {
  auto* object = new T(params.window, params.unitId);
  if (!object->Create(params)) {
    delete object;
    return nullptr;
  }
  return object;
}
using CreateOperation = UnitObject* (*)(const UnitCreateParams&);
using ReadOperation = bool (*)(UnitObject*, int, RawProperty*);
using ChangedOperation = bool (*)(UnitObject*, int, const RawProperty*);
using FilterOperation = bool (*)(UnitObject*, platform::Message*);

bool ReadThroughObject(UnitObject* object, int ownPosition, RawProperty* value);
bool ChangeThroughObject(UnitObject* object, int ownPosition, const RawProperty* value);
bool FilterThroughObject(UnitObject* object, platform::Message* message);

template <class T>
GenericOperation UnitInterfaceOf(int operation) {
  switch (operation) {
    case OperationCreate: return reinterpret_cast<GenericOperation>(&CreateUnit<T>);
    case OperationPropertyChanged: return reinterpret_cast<GenericOperation>(&ChangeThroughObject);
    case OperationReadProperty: return reinterpret_cast<GenericOperation>(&ReadThroughObject);
    case OperationFilterMessage: return reinterpret_cast<GenericOperation>(&FilterThroughObject);
    default: return nullptr;
  }
}

}  // namespace window
