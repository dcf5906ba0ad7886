// Desktop input turned into queued messages, handed back to Qt when a window
// procedure lets it through; key presses translated into characters; focus and
// activation reported as messages; test input.
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_test_input.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// The pump depth at which each running replay started, innermost last.
std::vector<int> replays;
// Cleared by a press with no other button held and by the release of the last button; until then
// MouseTarget sends moves and the release here even when the pointer has left the window.
Hwnd pressedHwnd = 0;       // the window that took the last press while buttons are held
// The handles last reported by SyncFocus and SyncActivation (0 for none); each sync sends messages
// only when the toolkit's answer differs from these.
Hwnd lastFocus = 0;
Hwnd lastActive = 0;
// CurrentModifiers adds these bits to the toolkit's own modifiers, so GetKeyState reports a
// simulated Shift, Control or Alt as held.
uint32_t simulatedKeys = 0;  // MkShift | MkControl | 0x20 (Alt) held by SimulateKey

// Used only within simulatedKeys; MouseKeyState and KeyStateFromModifiers never set this bit, so
// Alt never reaches a mouse wParam.
constexpr uint32_t SimulatedAlt = 0x20;

// Searches the top-level windows for the one whose widget owns this QWindow; null for toolkit
// windows of no handle (popups, dialogs), which the filter leaves to Qt.
Window* TopLevelOf(const QWindow* qwindow) {
  for (Window* w : TopLevelWindows()) {
    if (w->widget && w->widget->windowHandle() == qwindow) return w;
  }
  return nullptr;
}

// Only the top-level widget itself qualifies: FromWidget also answers for descendants, so a widget
// that is not exactly the window's own widget, or a child window's widget, gives null.
Window* TopLevelOfWidget(const QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  Window* w = FromWidget(object);
  if (!w || w->child || w->widget != object) return nullptr;
  return w;
}

// The window that mouse input at the top-level position goes to.
Window* MouseTarget(Window& top, const QPointF& position, Qt::MouseButtons buttons, QEvent::Type type) {
  // Order of precedence: the capture, then the window of the current press while buttons are held
  // or a button is released, then the hit test. A press on a button dragged off and released still
  // sends the release to the button.
  if (Window* captured = Find(GetCapture())) return captured;
  if (Window* pressed = Find(pressedHwnd);
      pressed && (buttons != Qt::NoButton || type == QEvent::MouseButtonRelease)) {
    return pressed;
  }
  // childAt returns the deepest widget at the point; FromWidget lifts it to the nearest widget
  // that has a handle.
  QWidget* child = top.widget->childAt(position.toPoint());
  Window* target = child ? FromWidget(child) : &top;
  if (!target) target = &top;
  // A disabled child passes the mouse to its parent, as a hit test skips it.
  while (target && target->child && !IsWindowEnabled(target->handle)) target = Find(target->parent);
  // Null when a disabled child's parent is no longer found; CaptureMouse then swallows the event.
  return target;
}

// A copy of a pointer event that later events cannot change. Qt shares the
// point data of the newest pointer event with the device's persistent state
// and rewrites it when the next event is made; making an event with the same
// values moves the persistent state onto data of its own.
QEvent* KeepPointerEvent(QEvent* event) {
  QEvent* copy = event->clone();
  if (event->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(event);
    // Only the construction matters; this event is dropped at the end of the scope, and the clone
    // made above is what is returned.
    QWheelEvent unlink(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                       w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
  } else {
    // Every event reaching here other than a wheel is a mouse event, as only CaptureMouse calls
    // this.
    auto* m = static_cast<QMouseEvent*>(event);
    QMouseEvent unlink(m->type(), m->position(), m->scenePosition(), m->globalPosition(), m->button(), m->buttons(),
                       m->modifiers(), m->pointingDevice());
  }
  return copy;
}

// Extra buttons and Alt have no bit. Example: left button held with Control gives MkLButton |
// MkControl.
uint32_t MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  uint32_t state = 0;
  if (buttons & Qt::LeftButton) state |= MkLButton;
  if (buttons & Qt::RightButton) state |= MkRButton;
  if (buttons & Qt::MiddleButton) state |= MkMButton;
  if (modifiers & Qt::ShiftModifier) state |= MkShift;
  if (modifiers & Qt::ControlModifier) state |= MkControl;
  return state;
}

// Takes the up and double-click messages as the down message plus 1 and plus 2. A right release
// gives WmRButtonDown + 1; a double click on a class without CsDblClks arrives as a second down.
// Other buttons and types give 0.
uint32_t MouseMessage(QEvent::Type type, Qt::MouseButton button, const Window& target) {
  bool doubleClicks = (target.windowClass.style & CsDblClks) != 0;
  int base = 0;
  switch (button) {
    case Qt::LeftButton: base = WmLButtonDown; break;
    case Qt::RightButton: base = WmRButtonDown; break;
    case Qt::MiddleButton: base = WmMButtonDown; break;
    default: return 0;
  }
  switch (type) {
    case QEvent::MouseButtonPress: return static_cast<uint32_t>(base);
    case QEvent::MouseButtonRelease: return static_cast<uint32_t>(base + 1);
    case QEvent::MouseButtonDblClick: return static_cast<uint32_t>(doubleClicks ? base + 2 : base);
    default: return 0;
  }
}

QPoint ClientPointOf(const Window& target, const QPointF& global) {
  // The offset of ClientOrigin moves (0, 0) inside the frame that a registered-class child draws.
  return target.widget->mapFromGlobal(global.toPoint()) - ClientOrigin(target);
}

bool CaptureMouse(Window& top, QEvent* event) {
  // Returning true swallows the event, so Qt never sees it.
  if (!IsWindowEnabled(top.handle)) return true;  // a disabled window takes no input
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    Window* target = MouseTarget(top, wheel->position(), wheel->buttons(), event->type());
    if (!target) return true;
    // Only the vertical delta is kept, cut to 16 bits in the high word of wParam; horizontal
    // scrolling is dropped.
    int delta = wheel->angleDelta().y();
    Message m;
    m.hwnd = target->handle;
    m.message = WmMouseWheel;
    m.wParam = MakeWParam(MouseKeyState(wheel->buttons(), wheel->modifiers()), static_cast<uint16_t>(delta));
    // Unlike the button messages, the wheel message's lParam holds screen coordinates.
    QPoint g = wheel->globalPosition().toPoint();
    m.lParam = MakeLParam(g.x(), g.y());
    // Wheel steps are each queued; only moves replace a waiting message.
    QueueInput(m, KeepPointerEvent(event));
    return true;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  // A press with no other button held begins a new press: the window of an
  // earlier press whose release went elsewhere (to a dropped list that has
  // closed since) holds the mouse no longer.
  if (event->type() == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) pressedHwnd = 0;
  // pressedHwnd was cleared above for a fresh press, so the press itself goes by capture and hit
  // test.
  Window* target = MouseTarget(top, mouse->position(), mouse->buttons(), event->type());
  if (!target || !target->widget) return true;
  Message m;
  m.hwnd = target->handle;
  m.message = event->type() == QEvent::MouseMove ? static_cast<uint32_t>(WmMouseMove)
                                                  : MouseMessage(event->type(), mouse->button(), *target);
  if (m.message == 0) return false;  // extra buttons: left to the toolkit
  m.wParam = MouseKeyState(mouse->buttons(), mouse->modifiers());
  QPoint p = ClientPointOf(*target, mouse->globalPosition());
  m.lParam = MakeLParam(p.x(), p.y());
  // Recorded after the target is chosen, so the rest of this press and its release follow it.
  if (event->type() == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) {
    pressedHwnd = target->handle;
  }
  // A release with other buttons still held keeps the press going.
  if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) pressedHwnd = 0;
  if (m.message == WmMouseMove) QueueMouseMove(m, KeepPointerEvent(event));
  else QueueInput(m, KeepPointerEvent(event));
  return true;
}

void QueueCharacters(Hwnd hwnd, const QString& text, uint32_t kind) {
  // Checked by code point so a surrogate pair is converted whole; a character whose GBK form
  // contains "?" is noted, while a typed "?" itself is not.
  for (char32_t c : text.toUcs4()) {
    if (c != U'?' && FromQ(QString::fromUcs4(&c, 1)).find('?') != std::string::npos) NoteCharacterGbkCannotHold(hwnd, c);
  }
  // Queued one UTF-16 unit at a time; a unit whose GBK form is empty queues nothing.
  for (QChar c : text) {
    std::string gbk = FromQ(QString(c));
    if (gbk.empty()) continue;
    Message m;
    m.hwnd = hwnd;
    m.message = kind;
    // A two-byte GBK form is packed lead byte high: bytes 0xB0 and 0xA1 give 0xB0A1; one byte
    // stays as it is.
    m.wParam = gbk.size() >= 2 ? (static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]))
                               : static_cast<uint8_t>(gbk[0]);
    m.lParam = 1;
    QueueInput(m, nullptr);
  }
}

Window* KeyTarget(Window& top) {
  QWidget* focus = QApplication::focusWidget();
  // The application's focus counts only inside this top-level window; otherwise the window's own
  // remembered focus widget, and failing that the window itself.
  if (!focus || focus->window() != top.widget) focus = top.widget->focusWidget();
  Window* target = focus ? FromWidget(focus) : nullptr;
  return target ? target : &top;
}

bool CaptureKey(Window& top, QKeyEvent* key) {
  Window* target = KeyTarget(top);
  uint32_t vk = VirtualKeyFromQt(key->key(), key->modifiers(), key->nativeVirtualKey());
  bool press = key->type() == QEvent::KeyPress;
  if (vk == 0) {
    // A character without a key of its own (an input method, a remapped key).
    if (press && !key->text().isEmpty()) QueueCharacters(target->handle, key->text(), WmChar);
    return true;
  }
  // Any key with Alt held, and F10, gives the system key messages.
  bool system = (key->modifiers() & Qt::AltModifier) || vk == VkF10;
  Message m;
  m.hwnd = target->handle;
  m.message = press ? (system ? WmSysKeyDown : WmKeyDown) : (system ? WmSysKeyUp : WmKeyUp);
  m.wParam = vk;
  // Count 1 in the low bits, the scan code's low byte in bits 16 to 23; bit 30 is set for repeats
  // and releases, bit 31 for releases. Releasing scan code 0x1E gives 0xC01E0001.
  uint32_t l = 1 | ((key->nativeScanCode() & 0xFF) << 16);
  if (key->isAutoRepeat() || !press) l |= 1u << 30;
  if (!press) l |= 1u << 31;
  m.lParam = static_cast<intptr_t>(l);
  // The clone rides with the message so DefaultInput can replay the original key.
  QueueInput(m, key->clone());
  return true;
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    QEvent::Type type = event->type();
    // Runs for every event, replayed or not, so the stamped position stays current.
    NotePointerEvent(*event);
    if (IsInput(type)) {
      // A replayed event must reach Qt; queuing it again would send it round forever.
      if (Replaying()) return false;
      if (type == QEvent::InputMethod) {
        Window* target = FromWidget(object);
        if (!target) return false;
        // The committed text goes to the window of the widget as WmChar messages and the toolkit
        // never sees the commit.
        QueueCharacters(target->handle, static_cast<QInputMethodEvent*>(event)->commitString(), WmChar);
        return true;
      }
      // Key and mouse input is taken at its delivery to a QWindow; the same types arriving at a
      // widget go on.
      if (!object->isWindowType()) return false;
      Window* top = TopLevelOf(static_cast<QWindow*>(object));
      if (!top || !top->widget) return false;
      // No widget is deleted while the event is turned into messages.
      ToolkitScope scope;
      if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        return CaptureKey(*top, static_cast<QKeyEvent*>(event));
      }
      return CaptureMouse(*top, event);
    }
    switch (type) {
      case QEvent::ShortcutOverride:
        // Our windows take every key as a key: no toolkit shortcut (such as a
        // mnemonic in a button caption) acts before the window procedure.
        if (!Replaying() && FromWidget(object)) {
          event->accept();
          return true;
        }
        return false;
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        // Focus events still reach Qt; the sync only reports the change as messages.
        ToolkitScope scope;
        SyncFocus();
        return false;
      }
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (TopLevelOfWidget(object)) {
          ToolkitScope scope;
          SyncActivation();
        }
        return false;
      case QEvent::Close:
        // Only a close from the desktop is turned into WmSysCommand ScClose, sent at once;
        // ignoring it keeps the window open, so the window procedure decides. A close made by the
        // program goes ahead.
        if (Window* top = TopLevelOfWidget(object); top && event->spontaneous()) {
          ToolkitScope scope;
          event->ignore();
          SendMessage(top->handle, WmSysCommand, ScClose, 0);
          return true;
        }
        return false;
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        // Only spontaneous changes are reported; sizes set by the program are not reported here.
        if (Window* top = TopLevelOfWidget(object); top && event->spontaneous()) {
          ToolkitScope scope;
          SendSizeMessage(*top);
        }
        return false;
      case QEvent::Move:
        if (Window* top = TopLevelOfWidget(object); top && event->spontaneous()) {
          ToolkitScope scope;
          SendMoveMessage(*top);
        }
        return false;
      default:
        return false;
    }
  }
};

// The focused widget when it is this window's widget or inside it, otherwise the window's widget.
QWidget* KeyReceiver(Window& window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == window.widget || window.widget->isAncestorOf(focus))) return focus;
  return window.widget;
}

Qt::KeyboardModifiers CurrentModifiers() {
  Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  if (simulatedKeys & MkShift) m |= Qt::ShiftModifier;
  if (simulatedKeys & MkControl) m |= Qt::ControlModifier;
  if (simulatedKeys & SimulatedAlt) m |= Qt::AltModifier;
  return m;
}

}  // namespace

void InstallInputFilter() {
  // Installed once for the process; a call before the application object exists does nothing, so a
  // later call can still install it.
  static InputFilter* filter = nullptr;
  if (filter || !QCoreApplication::instance()) return;
  filter = new InputFilter;
  QCoreApplication::instance()->installEventFilter(filter);
  SetMessageTranslator(TranslateMessage);
}

void Replay(QObject* receiver, QEvent* event) {
  if (!receiver || !event) return;
  ToolkitScope scope;
  // The depth is recorded so Replaying turns false if the receiver runs a nested message call.
  // Replay at depth 1 pushes 1; a dialog's GetMessage inside raises the depth to 2, so input then
  // arriving is queued again; depth 1 after return restores the replay.
  replays.push_back(PumpDepth());
  QCoreApplication::sendEvent(receiver, event);
  replays.pop_back();
}

bool Replaying() { return !replays.empty() && replays.back() == PumpDepth(); }

// Alt has no bit here.
uint32_t KeyStateFromModifiers(Qt::KeyboardModifiers modifiers) {
  uint32_t state = 0;
  if (modifiers & Qt::ShiftModifier) state |= MkShift;
  if (modifiers & Qt::ControlModifier) state |= MkControl;
  return state;
}

void DefaultInput(Window& window, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  uintptr_t original = 0;
  // Taken even when the window has no widget, so the stored event is freed on every path.
  std::unique_ptr<QEvent> event = TakeDispatchedEvent(window.handle, message, &original);
  if (!window.widget) return;
  switch (message) {
    case WmKeyDown:
    case WmKeyUp:
    case WmSysKeyDown:
    case WmSysKeyUp: {
      bool press = message == WmKeyDown || message == WmSysKeyDown;
      QEvent::Type type = press ? QEvent::KeyPress : QEvent::KeyRelease;
      // The character travels as WmChar: the key itself carries no text here.
      std::unique_ptr<QKeyEvent> key;
      // The stored key is used only when the procedure passed on the wParam it was queued with; a
      // changed virtual key builds a fresh event from wParam with the current modifiers.
      if (event && original == wParam && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(event.get());
        key = std::make_unique<QKeyEvent>(type, k->key(), k->modifiers(), k->nativeScanCode(),
                                          k->nativeVirtualKey(), k->nativeModifiers(), QString(),
                                          k->isAutoRepeat(), static_cast<quint16>(k->count()));
      } else {
        int qtKey = QtKeyFromVirtualKey(static_cast<uint32_t>(wParam));
        // A virtual key with no toolkit key is dropped.
        if (qtKey == 0) return;
        key = std::make_unique<QKeyEvent>(type, qtKey, CurrentModifiers(), QString());
      }
      Replay(KeyReceiver(window), key.get());
      return;
    }
    default: {
      if (!event) return;
      // Mouse and wheel events go to the top-level QWindow, where Qt does its own hit testing; a
      // message with no stored event does nothing.
      QWidget* top = window.widget->window();
      QWindow* qwindow = top ? top->windowHandle() : nullptr;
      if (qwindow) Replay(qwindow, event.get());
      return;
    }
  }
}

// Types a character (a WmChar wParam) into a control that takes text.
void TypeCharacter(Window& window, uintptr_t character) {
  // Control characters and DEL type nothing.
  if (!window.widget || character < 0x20 || character == 0x7F) return;
  std::string gbk;
  // Above 0xFF the value is a two-byte GBK pair packed as in QueueCharacters: 0xB0A1 becomes bytes
  // 0xB0, 0xA1.
  if (character > 0xFF) {
    gbk.push_back(static_cast<char>((character >> 8) & 0xFF));
    gbk.push_back(static_cast<char>(character & 0xFF));
  } else {
    gbk.push_back(static_cast<char>(character));
  }
  QString text = ToQ(gbk);
  if (text.isEmpty()) return;
  // Key code 0 with text: a press that only types.
  QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
  Replay(KeyReceiver(window), &key);
}

void SyncFocus() {
  QWidget* focus = QApplication::focusWidget();
  Hwnd now = FocusHwndOf(focus);
  if (now == lastFocus) return;
  Hwnd old = lastFocus;
  // Updated before sending, so a handler that moves the focus again runs a nested sync that
  // changes lastFocus, and the stale WmSetFocus below is skipped.
  lastFocus = now;
  // WmKillFocus carries the new focus, WmSetFocus the old; handles no longer found get no message.
  if (Find(old)) SendMessage(old, WmKillFocus, now, 0);
  if (lastFocus == now && Find(now)) SendMessage(now, WmSetFocus, old, 0);
}

void SyncActivation() {
  QWidget* active = QApplication::activeWindow();
  Hwnd now = active ? HwndOf(active) : 0;
  // A child window never counts as active: an active child is reported as no active window.
  if (Window* w = Find(now); w && w->child) now = 0;
  if (now == lastActive) return;
  Hwnd old = lastActive;
  lastActive = now;
  if (Find(old)) SendMessage(old, WmActivate, WaInactive, static_cast<intptr_t>(now));
  // As in SyncFocus, skipped when a handler of WmActivate changed the active window meanwhile;
  // each lParam carries the other window.
  if (lastActive == now && Find(now)) SendMessage(now, WmActivate, WaActive, static_cast<intptr_t>(old));
}

}  // namespace ui

using namespace ui;

int16_t GetKeyState(uint32_t virtualKey) {
  if (!QCoreApplication::instance()) return 0;
  Qt::KeyboardModifiers modifiers = CurrentModifiers();
  Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  bool down = false;
  // Only Shift, Control, Alt and the three buttons are known; every other key reads as up.
  switch (virtualKey) {
    case VkShift: down = modifiers & Qt::ShiftModifier; break;
    case VkControl: down = modifiers & Qt::ControlModifier; break;
    case VkMenu: down = modifiers & Qt::AltModifier; break;
    case VkLButton: down = buttons & Qt::LeftButton; break;
    case VkRButton: down = buttons & Qt::RightButton; break;
    case VkMButton: down = buttons & Qt::MiddleButton; break;
    default: break;
  }
  // 0x8000 as int16_t is negative, so callers test the result with < 0.
  return down ? static_cast<int16_t>(0x8000) : 0;
}

bool TranslateMessage(const Message* message) {
  if (!message || (message->message != WmKeyDown && message->message != WmSysKeyDown)) return false;
  QString text;
  // The toolkit's own text follows the user's keyboard layout; without a stored key press the text
  // comes from the US layout table.
  if (QEvent* event = StoredEventOf(*message); event && event->type() == QEvent::KeyPress) {
    text = static_cast<QKeyEvent*>(event)->text();
  } else {
    bool shift = GetKeyState(VkShift) < 0;
    text = TextForVirtualKey(static_cast<uint32_t>(message->wParam), shift);
  }
  std::vector<Message> chars;
  uint32_t kind = message->message == WmSysKeyDown ? WmSysChar : WmChar;
  for (QChar c : text) {
    if (c.unicode() == 0x7F) continue;  // Delete types nothing
    std::string gbk = FromQ(QString(c));
    if (gbk.empty()) continue;
    Message m = *message;
    m.message = kind;
    m.privateId = 0;
    m.wParam = gbk.size() >= 2 ? (static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]))
                               : static_cast<uint8_t>(gbk[0]);
    chars.push_back(m);
  }
  // Pushed at the front in reverse so the characters come next in typed order: "ab" pushes b, then
  // a, leaving a first.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) QueueFront(*it);
  return !chars.empty();
}

void SimulateMouse(Hwnd hwnd, uint32_t message, int32_t x, int32_t y, uint32_t keyState, int32_t wheelDelta) {
  Window* window = Find(hwnd);
  if (!window || !window->widget) return;
  QWidget* top = window->widget->window();
  QWindow* qwindow = top->windowHandle();
  if (!qwindow) return;
  // x and y are client coordinates; adding ClientOrigin gives widget coordinates, mapped then to
  // the top-level and the screen.
  QPoint client = ClientOrigin(*window) + QPoint(x, y);
  QPointF local = window->widget->mapTo(top, client);
  QPointF global = window->widget->mapToGlobal(client);
  Qt::KeyboardModifiers modifiers;
  if (keyState & MkShift) modifiers |= Qt::ShiftModifier;
  if (keyState & MkControl) modifiers |= Qt::ControlModifier;
  Qt::MouseButtons held;
  if (keyState & MkLButton) held |= Qt::LeftButton;
  if (keyState & MkRButton) held |= Qt::RightButton;
  if (keyState & MkMButton) held |= Qt::MiddleButton;
  if (message == WmMouseWheel) {
    // wheelDelta counts notches of 120 angle units: -1 sends an angle delta of (0, -120).
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, wheelDelta * 120), held, modifiers, Qt::NoScrollPhase,
                      false);
    // Sent to the QWindow, so it passes through the input filter and is queued like desktop input.
    QCoreApplication::sendEvent(qwindow, &wheel);
    return;
  }
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (message) {
    case WmLButtonDown: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WmLButtonUp: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WmLButtonDblClk: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WmRButtonDown: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WmRButtonUp: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WmMouseMove: break;
    // Middle-button and other messages are ignored.
    default: return;
  }
  Qt::MouseButtons buttons = held;
  // The held buttons after the event: a press adds its button, a release removes it.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
  if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
  QMouseEvent mouse(type, local, local, global, button, buttons, modifiers);
  QCoreApplication::sendEvent(qwindow, &mouse);
}

void SimulateKey(uint32_t virtualKey, bool down, uint32_t keyState) {
  EnsureRuntime();
  // Modifier state is updated before the event is built, so a Shift press itself carries Shift.
  if (virtualKey == VkShift) simulatedKeys = down ? (simulatedKeys | MkShift) : (simulatedKeys & ~MkShift);
  if (virtualKey == VkControl) simulatedKeys = down ? (simulatedKeys | MkControl) : (simulatedKeys & ~MkControl);
  if (virtualKey == VkMenu) simulatedKeys = down ? (simulatedKeys | SimulatedAlt) : (simulatedKeys & ~SimulatedAlt);
  uint32_t state = keyState | simulatedKeys;
  Qt::KeyboardModifiers modifiers;
  if (state & MkShift) modifiers |= Qt::ShiftModifier;
  if (state & MkControl) modifiers |= Qt::ControlModifier;
  if (state & SimulatedAlt) modifiers |= Qt::AltModifier;
  QWidget* focus = QApplication::focusWidget();
  // The focused widget's window, else the active one, else the window of our focus or active
  // handle.
  QWidget* top = focus ? focus->window() : QApplication::activeWindow();
  if (!top) {
    Window* w = Find(GetFocus());
    if (!w) w = Find(GetActiveWindow());
    if (w && w->widget) top = w->widget->window();
  }
  QWindow* qwindow = top ? top->windowHandle() : nullptr;
  if (!qwindow) return;
  QString text;
  if (down) {
    text = TextForVirtualKey(virtualKey, (state & MkShift) != 0);
    if ((state & MkControl) && virtualKey >= 'A' && virtualKey <= 'Z') {
      // Control with a letter types its control character: Ctrl+C gives 3.
      text = QString(QChar(static_cast<char16_t>(virtualKey - 'A' + 1)));
    }
    // Alt types no text.
    if (state & SimulatedAlt) text.clear();
  }
  QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyFromVirtualKey(virtualKey), modifiers, text);
  QCoreApplication::sendEvent(qwindow, &key);
}

namespace {

void CommitEachCharacter(const QString& all) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  // Each code point is committed as its own input-method event to the focus widget; the filter
  // turns each into WmChar messages.
  for (char32_t c : all.toUcs4()) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUcs4(&c, 1));
    QCoreApplication::sendEvent(focus, &event);
  }
}

}  // namespace

void SimulateText(const char* text) {
  EnsureRuntime();
  // The text is GBK; SimulateUtf8Text takes UTF-8.
  if (text) CommitEachCharacter(ToQ(text));
}

void SimulateUtf8Text(const char* utf8) {
  EnsureRuntime();
  if (utf8) CommitEachCharacter(QString::fromUtf8(utf8));
}

}  // namespace platform
