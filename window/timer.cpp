// Timer (0x10020): a hidden window whose platform timer raises the period-elapsed event.
#include "window/units.h"
#include "window/unit_type_numbers.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"

namespace window {

using namespace platform;

Timer::Timer(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeTimer) {}

Hwnd Timer::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_Timer");
  Hwnd hwnd = CreateWindow(0, "_ZK_Timer", "", WsChild, place.left, place.top, place.width, place.height,
                           place.parent, place.controlId);
  if (hwnd && Int(prop::TimerPeriod) > 0) SetTimer(hwnd, TimerId, Word(prop::TimerPeriod));
  return hwnd;
}

bool Timer::WriteOwn(int position, const RawProperty& value) {
  if (position != prop::TimerPeriod) return UnitObject::WriteOwn(position, value);
  int32_t period = static_cast<int32_t>(value.bits);
  if (period < 0) period = 0;
  // The same period leaves the running timer alone, so its count is not restarted.
  if (period == Int(prop::TimerPeriod)) return false;
  Value(position).bits = static_cast<uint32_t>(period);
  KillTimer(hwnd(), TimerId);
  if (period > 0) SetTimer(hwnd(), TimerId, static_cast<uint32_t>(period));
  return false;
}

bool Timer::OnMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result) {
  if (message == WmTimer && wParam == TimerId) {
    RaiseEvent(0);
    *result = 0;
    return true;
  }
  if (message == WmDestroy) KillTimer(hwnd(), TimerId);
  return false;
}

}  // namespace window
