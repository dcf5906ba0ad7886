// The window's own unit (type 0x10001): the top-level window, its events and its settings.
#pragma once

#include <vector>

#include "platform/ui/ui_messages.h"
#include "window/unit_object.h"

namespace window {

class WindowUnit : public UnitObject {
 public:
  WindowUnit(WindowRecord* window, uint32_t unitId);

  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
  std::string Caption() override { return {}; }

  // Shows and activates the window by its start state.
  void ShowForStart();
  bool ShouldShow() const { return showAtStart_; }
  void SetShowAtStart(bool show) { showAtStart_ = show; }

  bool EscapeCloses() const { return Word(22) != 0; }
  bool EnterMovesFocus() const { return Word(21) != 0; }
  bool DragByBody() const { return Word(27) != 0; }

  // Modal state: the windows this one disabled, enabled again when it closes.
  bool modal = false;
  std::vector<platform::Hwnd> disabledByModal;
  // While set, focus changes raise no got-focus / lost-focus events.
  bool quietFocus = false;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;

 private:
  bool showAtStart_ = false;
  bool activatedOnce_ = false;
};

}  // namespace window
