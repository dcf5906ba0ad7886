// The thread message queue: posting, peeking, getting, dispatching, timers, and
// the hand-over of messages while a toolkit dialog runs its own loop. Input is
// put into it from ui_input.cpp; the queue itself knows nothing of input.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/system.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Once more than this many events are stored, Store drops the entries with the lowest ids.
constexpr size_t StoredEventLimit = 256;
// A private event type in the user range; only Pump acts on it.
const QEvent::Type WakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x7A1);

// Receives the wake-up event; when it arrives while no message call of ours
// runs (a toolkit dialog's own loop is running), it dispatches waiting messages.
class Pump : public QObject {
 public:
  bool event(QEvent* event) override;
};

// The waiting flag keeps at most one WmTimer per timer in the queue. Take clears it when it
// removes or drops that message, so the next timeout may queue another.
struct TimerEntry {
  QTimer* timer = nullptr;
  bool waiting = false;  // a WmTimer of this timer is in the queue
};

// One entry per DispatchMessage in progress; nested dispatches stack up, and TakeDispatchedEvent
// searches the newest first.
struct Dispatching {
  Hwnd hwnd;
  uint32_t message;
  uint32_t privateId;
};

// The wParam is kept as queued, because the pre-translate hook may change the message's copy.
struct StoredEvent {
  std::unique_ptr<QEvent> event;
  uintptr_t wParam = 0;
};

// The mutex covers only queue and wakePosted, the fields Enqueue and Wake touch from other
// threads; every other field is read and written without it.
struct State {
  std::mutex mutex;  // guards queue and wakePosted
  std::deque<Message> queue;
  bool wakePosted = false;
  bool quit = false;
  int exitCode = 0;
  int pumpDepth = 0;    // GetMessage / PeekMessage / WaitMessage running
  int toolkitDepth = 0;
  PreTranslateHook hook = nullptr;
  MessageTranslator translator = nullptr;  // what a pump of ours does between taking and dispatching
  Pump* pump = nullptr;
  std::map<std::pair<Hwnd, uintptr_t>, TimerEntry> timers;
  std::vector<Dispatching> dispatching;
  std::map<uint32_t, StoredEvent> stored;
  uint32_t nextPrivateId = 1;
  std::vector<QPointer<QWidget>> released;
};

// Allocated once and never deleted, so calls made during static destruction still find it.
State& S() {
  static State* state = new State;
  return *state;
}

// Before an application object exists, every thread counts as the user-interface thread.
bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// While pumpDepth is above zero, Enqueue on this thread does not wake the toolkit, and Pump::event
// does not dispatch, because the running pump takes the messages itself.
class PumpScope {
 public:
  PumpScope() { ++S().pumpDepth; }
  ~PumpScope() { --S().pumpDepth; }
  PumpScope(const PumpScope&) = delete;
  PumpScope& operator=(const PumpScope&) = delete;
};

// Asks the toolkit to wake up and, if nobody of ours is pumping, to dispatch.
void Wake() {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.wakePosted || !s.pump) return;
    s.wakePosted = true;
  }
  QCoreApplication::postEvent(s.pump, new QEvent(WakeEvent));
}

// The cursor position is read only on the user-interface thread with an application; otherwise pt
// stays as the caller set it.
void Stamp(Message* m) {
  m->time = TickCount();
  if (OnUiThread() && QCoreApplication::instance()) {
    QPoint p = QCursor::pos();
    m->pt = Point{p.x(), p.y()};
  }
}

void ClearTimerWaiting(const Message& m) {
  if (m.message != WmTimer) return;
  auto it = S().timers.find({m.hwnd, m.wParam});
  if (it != S().timers.end()) it->second.waiting = false;
}

// A nonzero hwnd also accepts messages of its descendants. The range is inclusive, so first = last
// = WmHotKey takes only hotkeys.
bool Matches(const Message& m, Hwnd hwnd, uint32_t first, uint32_t last) {
  if (hwnd != 0 && m.hwnd != hwnd && !IsDescendant(hwnd, m.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Takes (or copies) the first matching message; messages of destroyed windows are dropped.
bool Take(Message* out, Hwnd hwnd, uint32_t first, uint32_t last, bool remove) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto it = s.queue.begin(); it != s.queue.end();) {
    if (it->hwnd != 0 && !Find(it->hwnd)) {
      ClearTimerWaiting(*it);
      it = s.queue.erase(it);
      continue;
    }
    if (Matches(*it, hwnd, first, last)) {
      *out = *it;
      if (remove) {
        ClearTimerWaiting(*it);
        s.queue.erase(it);
      }
      return true;
    }
    ++it;
  }
  return false;
}

// Takes the next message for the caller, handing removed ones to the hook.
bool TakeForCaller(Message* message, Hwnd hwnd, uint32_t first, uint32_t last, bool remove) {
  for (;;) {
    if (!Take(message, hwnd, first, last, remove)) return false;
    if (!remove || !S().hook) return true;
    if (!S().hook(message)) return true;
  }
}

// Off the user-interface thread, or when no pump of ours runs, a wake is needed, because nothing
// else would look at the queue.
void Enqueue(Message m, bool front = false) {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (front) s.queue.push_front(m);
    else s.queue.push_back(m);
  }
  if (!OnUiThread() || s.pumpDepth == 0) Wake();
}

// Takes ownership of the event. The id counter skips 0 on wrap-around, so a privateId of 0 never
// names a stored event.
uint32_t Store(QEvent* event, uintptr_t wParam) {
  State& s = S();
  uint32_t id = s.nextPrivateId++;
  if (s.nextPrivateId == 0) s.nextPrivateId = 1;
  s.stored[id] = StoredEvent{std::unique_ptr<QEvent>(event), wParam};
  while (s.stored.size() > StoredEventLimit) s.stored.erase(s.stored.begin());
  return id;
}

// Runs when a toolkit dialog's loop delivers the wake. The translator is applied as in our pumps;
// the pre-translate hook is not.
void DispatchWaitingOutsideLoop() {
  Message m;
  while (Take(&m, 0, 0, 0, true)) {
    if (S().translator) S().translator(&m);
    DispatchMessage(&m);
  }
}

// The flag is cleared before dispatching, so a message queued during the dispatch posts a fresh
// wake.
bool Pump::event(QEvent* event) {
  if (event->type() != WakeEvent) return QObject::event(event);
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().wakePosted = false;
  }
  if (S().pumpDepth == 0) DispatchWaitingOutsideLoop();
  return true;
}

}  // namespace

// While a toolkit dialog runs, ReleaseWidgets waits.
ToolkitScope::ToolkitScope() { ++S().toolkitDepth; }
ToolkitScope::~ToolkitScope() { --S().toolkitDepth; }
bool InToolkit() { return S().toolkitDepth > 0; }

// QPointer becomes null if the widget is deleted meanwhile, and deleting null does nothing.
void ReleaseWidgetLater(QWidget* widget) { S().released.push_back(widget); }

// The list is swapped out first, so widgets released during these deletions wait for the next
// call. The DeferredDelete send finishes objects queued with deleteLater now.
void ReleaseWidgets() {
  State& s = S();
  if (s.toolkitDepth > 0 || s.released.empty()) return;
  std::vector<QPointer<QWidget>> list;
  list.swap(s.released);
  for (QPointer<QWidget>& w : list) delete w.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void StartQueue() {
  State& s = S();
  if (!s.pump) s.pump = new Pump;
}

int PumpDepth() { return S().pumpDepth; }

void SetMessageTranslator(MessageTranslator translator) { S().translator = translator; }

// The message's privateId links it to the stored event for TakeDispatchedEvent and StoredEventOf.
void QueueInput(Message message, QEvent* event) {
  Stamp(&message);
  message.privateId = Store(event, message.wParam);
  Enqueue(message);
}

// Only the tail is checked. If the last queued message is a move of the same window, it and its
// stored event are replaced. For example, moves to (90,80) and then (120,100), both still waiting,
// leave only (120,100). A move queued after a click is kept.
void QueueMouseMove(Message message, QEvent* event) {
  State& s = S();
  Stamp(&message);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.queue.empty() && s.queue.back().message == WmMouseMove && s.queue.back().hwnd == message.hwnd) {
      s.stored.erase(s.queue.back().privateId);
      s.queue.pop_back();
    }
  }
  message.privateId = Store(event, message.wParam);
  Enqueue(message);
}

void QueueFront(const Message& message) { Enqueue(message, true); }

// The newest matching dispatch decides the result, even when its event was already handed out; in
// that case the result is null.
std::unique_ptr<QEvent> TakeDispatchedEvent(Hwnd hwnd, uint32_t message, uintptr_t* originalWParam) {
  State& s = S();
  for (auto it = s.dispatching.rbegin(); it != s.dispatching.rend(); ++it) {
    if (it->hwnd != hwnd || it->message != message) continue;
    auto found = s.stored.find(it->privateId);
    if (found == s.stored.end()) return nullptr;
    // Handed out once: a procedure that passes the message on twice acts once.
    std::unique_ptr<QEvent> event = std::move(found->second.event);
    if (originalWParam) *originalWParam = found->second.wParam;
    s.stored.erase(found);
    return event;
  }
  return nullptr;
}

// Borrowed pointer: valid until the entry is taken or pushed out by Store's limit.
QEvent* StoredEventOf(const Message& message) {
  auto found = S().stored.find(message.privateId);
  return found == S().stored.end() ? nullptr : found->second.event.get();
}

// Queued WmTimer messages stay in the queue; Take drops them once the window is no longer found.
void StopTimers(Hwnd hwnd) {
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    if (it->first.first == hwnd) {
      delete it->second.timer;
      it = s.timers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ui

using namespace ui;

void SetPreTranslateHook(PreTranslateHook hook) { S().hook = hook; }

// Matching messages are taken before the quit flag is checked, so WmQuit comes only when none
// match. The flag is cleared, so the quit is reported once. The exit code is sign-extended, so -1
// fills wParam with ones.
bool GetMessage(Message* message, Hwnd hwnd, uint32_t first, uint32_t last) {
  EnsureRuntime();
  if (!message) return false;
  PumpScope scope;
  for (;;) {
    ReleaseWidgets();
    if (TakeForCaller(message, hwnd, first, last, true)) return message->message != WmQuit;
    State& s = S();
    if (s.quit) {
      s.quit = false;
      *message = Message{};
      message->message = WmQuit;
      message->wParam = static_cast<uintptr_t>(static_cast<intptr_t>(s.exitCode));
      Stamp(message);
      return false;
    }
    if (!QCoreApplication::instance()) return false;
    // Blocks until a toolkit event arrives; posts from other threads arrive as WakeEvent.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// Toolkit events run first, so waiting input is queued before the look. Unlike GetMessage, a quit
// returns true here, and it is kept unless PmRemove is given.
bool PeekMessage(Message* message, Hwnd hwnd, uint32_t first, uint32_t last, uint32_t flags) {
  EnsureRuntime();
  if (!message) return false;
  PumpScope scope;
  ReleaseWidgets();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  bool remove = (flags & PmRemove) != 0;
  if (TakeForCaller(message, hwnd, first, last, remove)) return true;
  State& s = S();
  if (s.quit) {
    if (remove) s.quit = false;
    *message = Message{};
    message->message = WmQuit;
    message->wParam = static_cast<uintptr_t>(static_cast<intptr_t>(s.exitCode));
    Stamp(message);
    return true;
  }
  return false;
}

// Filters do not apply: any queued message, or a quit, ends the wait.
void WaitMessage() {
  EnsureRuntime();
  PumpScope scope;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      if (!S().queue.empty() || S().quit) return;
    }
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}


// The push and pop around the procedure let TakeDispatchedEvent find this message's stored event.
// Messages with hwnd 0 are never dispatched.
intptr_t DispatchMessage(const Message* message) {
  if (!message || message->hwnd == 0) return 0;
  Window* window = Find(message->hwnd);
  if (!window) return 0;
  State& s = S();
  s.dispatching.push_back(Dispatching{message->hwnd, message->message, message->privateId});
  intptr_t result =
      CallWindowProc(window->procedure, message->hwnd, message->message, message->wParam, message->lParam);
  s.dispatching.pop_back();
  return result;
}

// This goes through neither the queue nor the dispatching stack, so no stored event is found for
// it.
intptr_t SendMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!OnUiThread()) return 0;
  Window* window = Find(hwnd);
  if (!window) return 0;
  return CallWindowProc(window->procedure, hwnd, message, wParam, lParam);
}

bool PostMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (hwnd != 0 && !Alive(hwnd)) return false;
  Message m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  Stamp(&m);
  Enqueue(m);
  return true;
}

// Only a flag is set, and no message is queued; GetMessage and PeekMessage build WmQuit from it.
void PostQuitMessage(int exitCode) {
  State& s = S();
  s.quit = true;
  s.exitCode = exitCode;
  if (s.pumpDepth == 0) Wake();
}

// The key is the window and the id. Calling again with the same key restarts the existing timer
// with the new period. Periods below 10 ms become 10, so 0 fires every 10 ms. The timers are
// children of the pump.
uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, uint32_t milliseconds) {
  EnsureRuntime();
  if (!Find(hwnd) || !S().pump) return 0;
  State& s = S();
  std::pair<Hwnd, uintptr_t> key{hwnd, id};
  TimerEntry& entry = s.timers[key];
  if (!entry.timer) {
    entry.timer = new QTimer(s.pump);
    entry.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(entry.timer, &QTimer::timeout, [key]() {
      auto it = S().timers.find(key);
      if (it == S().timers.end() || it->second.waiting) return;
      it->second.waiting = true;
      Message m;
      m.hwnd = key.first;
      m.message = WmTimer;
      m.wParam = key.second;
      Stamp(&m);
      Enqueue(m);
    });
  }
  entry.timer->start(static_cast<int>(std::max<uint32_t>(milliseconds, 10)));
  return id;
}

// Already queued WmTimer messages of this timer are removed too, so none arrives after the kill.
bool KillTimer(Hwnd hwnd, uintptr_t id) {
  State& s = S();
  auto it = s.timers.find({hwnd, id});
  if (it == s.timers.end()) return false;
  delete it->second.timer;
  s.timers.erase(it);
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto q = s.queue.begin(); q != s.queue.end();) {
    if (q->message == WmTimer && q->hwnd == hwnd && q->wParam == id) q = s.queue.erase(q);
    else ++q;
  }
  return true;
}

// The PumpScope stops wakes and the Pump's dispatching, so input moved into the queue waits for
// the caller's own GetMessage or PeekMessage.
void ProcessToolkitEvents() {
  EnsureRuntime();
  if (!QCoreApplication::instance()) return;
  PumpScope scope;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
