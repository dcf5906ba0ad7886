// The message loop in normal and modal mode, with its idle phase and the window's idle event.
#include <algorithm>

#include "platform/system.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "window/runtime_state.h"
#include "window/unit_object.h"
#include "window/window_unit.h"

namespace window {
namespace {

// Holds one idle phase: its starting tick, the windows that asked for no more idle calls, and the
// last mouse position.
struct IdleState {
  uint32_t startTick = 0;
  std::vector<uint32_t> doneWindows;
  platform::Point lastMouse{-1, -1};
};

IdleState& Idle() {
  static IdleState idle;
  return idle;
}

void RunIdleRoutines() {
  std::vector<IdleEntry>& routines = State().idleRoutines;
  // The walk goes backwards so an erase skips nothing, and the bound check covers a routine that
  // shrank the list. Each entry is copied before its call because the routine may change the
  // vector.
  for (size_t k = routines.size(); k-- > 0;) {
    if (k >= routines.size()) continue;
    if (!platform::IsWindow(routines[k].hwnd)) {
      routines.erase(routines.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    IdleEntry entry = routines[k];
    entry.routine(entry.argument);
  }
}

// The runtime's idle processing; true asks for more idle calls in this phase.
bool IdleProcessing(int count) {
  IdleState& idle = Idle();
  if (count == 0) {
    idle.startTick = platform::TickCount();
    idle.doneWindows.clear();
  }
  // Counts 0 and 1 belong to the framework's own idle work.
  if (count < 2) return true;
  bool more = false;
  uint32_t elapsed = platform::TickCount() - idle.startTick;
  for (WindowRecord* record : LoadedWindows()) {
    if (std::find(idle.doneWindows.begin(), idle.doneWindows.end(), record->id) != idle.doneWindows.end()) continue;
    bool ran = false;
    HandlerResult result = Raise(record->id, record->units.front().stored.id, 7, {static_cast<int32_t>(elapsed)}, &ran);
    if (ran && result.returned && result.value != 0) more = true;
    else idle.doneWindows.push_back(record->id);
  }
  return more;
}

// Whether a message counts as activity that starts a new idle phase.
bool IsActivity(const platform::Message& message) {
  if (message.message == platform::WmPaint || message.message == 0x0118) return false;
  if (message.message == platform::WmMouseMove) {
    IdleState& idle = Idle();
    // Repeated mouse-move messages at the same point aren't activity.
    bool moved = message.pt.x != idle.lastMouse.x || message.pt.y != idle.lastMouse.y;
    idle.lastMouse = message.pt;
    return moved;
  }
  return true;
}

bool ModalEnded(WindowRecord* modal) { return modal && (!modal->window || !modal->window->modal); }

// Idle work runs while the queue is empty, then every queued message is dispatched, and activity
// restarts the idle phase at count 0. A modal loop returns as soon as its window ends modal or is
// gone. A modal loop also leaves a WM_QUIT in the queue, or posts it again, so the outer loop ends
// too.
void RunLoop(WindowRecord* modal) {
  bool idle = true;
  int idleCount = 0;
  platform::Message message;
  for (;;) {
    while (idle && !platform::PeekMessage(&message, 0, 0, 0, platform::PmNoRemove)) {
      FreeReleasedUnits();
      RunIdleRoutines();
      if (!IdleProcessing(idleCount++)) idle = false;
      if (ModalEnded(modal)) return;
    }
    do {
      FreeReleasedUnits();
      if (modal && platform::PeekMessage(&message, 0, 0, 0, platform::PmNoRemove) &&
          message.message == platform::WmQuit) {
        return;  // the quit message stays for the outer loop
      }
      if (!platform::GetMessage(&message)) {
        if (modal) platform::PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      platform::TranslateMessage(&message);
      platform::DispatchMessage(&message);
      if (ModalEnded(modal)) return;
      if (IsActivity(message)) {
        idle = true;
        idleCount = 0;
      }
    } while (platform::PeekMessage(&message, 0, 0, 0, platform::PmNoRemove));
  }
}

}  // namespace

void RunMessageLoop() {
  // running is set even with no window loaded, so a later WindowDestroyed can post the quit.
  State().running = true;
  if (LoadedWindows().empty()) return;
  RunLoop(nullptr);
  FreeReleasedUnits();
}

void RunModalLoop(WindowRecord* record) {
  if (ModalEnded(record)) return;
  RunLoop(record);
}

}  // namespace window
