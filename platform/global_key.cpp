// The global key and window activation on X11, over a display connection of
// our own whose events are read on the user-interface thread.
#include "platform/global_key.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/key_names.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_hotkey_portal.h"

// Xlib last: its macros (None, KeyPress, Bool ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {
namespace {

struct Grab {
  KeyCode code = 0;
  unsigned int mask = 0;
  GlobalKeyHandler handler;
};

Display* display = nullptr;
QSocketNotifier* notifier = nullptr;
Grab grab;
bool requestFailed = false;

// Num Lock is Mod2 on every common X server layout.
constexpr unsigned int LockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

int RecordError(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

unsigned int MaskFor(uint32_t modifiers) {
  unsigned int mask = 0;
  if (modifiers & ModAlt) mask |= Mod1Mask;
  if (modifiers & ModControl) mask |= ControlMask;
  if (modifiers & ModShift) mask |= ShiftMask;
  if (modifiers & ModWin) mask |= Mod4Mask;
  return mask;
}

void ReadEvents() {
  while (display && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != KeyPress || grab.code == 0) continue;
    const unsigned int state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    if (event.xkey.keycode != grab.code || state != grab.mask) continue;
    // The press made the passive grab an active one on this connection until
    // the key goes up; giving the keyboard back now lets the window that the
    // handler shows take the focus at once.
    XUngrabKeyboard(display, event.xkey.time);
    XFlush(display);
    if (grab.handler) grab.handler(static_cast<uint32_t>(event.xkey.time));
  }
}

bool EnsureDisplay() {
  if (display) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name || !QCoreApplication::instance()) return false;
  display = XOpenDisplay(nullptr);
  if (!display) return false;
  notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { ReadEvents(); });
  return true;
}

// Runs `requests` under an error handler that records failures; true when none failed.
template <typename Requests>
bool WithoutErrors(Requests requests) {
  XSync(display, False);
  requestFailed = false;
  XErrorHandler previous = XSetErrorHandler(RecordError);
  requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return !requestFailed;
}

void Ungrab() {
  if (!display || grab.code == 0) return;
  const Window root = DefaultRootWindow(display);
  for (unsigned int lock : LockMasks) XUngrabKey(display, grab.code, grab.mask | lock, root);
  XFlush(display);
  grab = Grab{};
}

// The picker's shortcut at the desktop's global-shortcuts portal.
constexpr const char* PortalShortcutName = "pick";

bool GrabOnX11(uint32_t modifiers, uint32_t virtualKey, GlobalKeyHandler handler);

}  // namespace

bool GrabGlobalKey(uint32_t modifiers, uint32_t virtualKey, GlobalKeyHandler handler) {
  Ungrab();
  portal::ForgetShortcut(PortalShortcutName);
  const std::string trigger = portal::Trigger(modifiers, virtualKey);
  if (!trigger.empty() && portal::ShortcutsOffered()) {
    // Where the desktop refuses the key, the X11 grab is tried in its place.
    portal::BindShortcut(
        PortalShortcutName, trigger, "Tavric Pick: show or hide the picker " + trigger, [handler] { handler(0); },
        [modifiers, virtualKey, handler, trigger](const std::string& reason) {
          if (!GrabOnX11(modifiers, virtualKey, handler)) {
            std::fprintf(stderr, "tavric-pick: the key %s cannot work here: %s\n", trigger.c_str(), reason.c_str());
          }
        });
    return true;
  }
  return GrabOnX11(modifiers, virtualKey, handler);
}

namespace {

bool GrabOnX11(uint32_t modifiers, uint32_t virtualKey, GlobalKeyHandler handler) {
  if (!EnsureDisplay()) return false;
  const uint32_t keySym = KeySymForVirtualKey(virtualKey);
  if (keySym == 0) return false;
  const KeyCode code = XKeysymToKeycode(display, keySym);
  if (code == 0) return false;
  const unsigned int mask = MaskFor(modifiers);
  const Window root = DefaultRootWindow(display);
  const bool grabbed = WithoutErrors([&] {
    for (unsigned int lock : LockMasks) XGrabKey(display, code, mask | lock, root, False, GrabModeAsync, GrabModeAsync);
  });
  if (!grabbed) {
    // Another program holds the combination: release whatever part we got.
    for (unsigned int lock : LockMasks) XUngrabKey(display, code, mask | lock, root);
    XSync(display, False);
    return false;
  }
  grab = Grab{code, mask, std::move(handler)};
  return true;
}

}  // namespace

void ReleaseGlobalKey() {
  Ungrab();
  portal::ForgetShortcut(PortalShortcutName);
}

bool ActivateWindowAt(uintptr_t window, uint32_t timestamp) {
  if (!EnsureDisplay() || window == 0) return false;
  const Window target = static_cast<Window>(window);
  auto focused = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == target;
  };
  if (focused()) return true;
  XWindowAttributes attributes;
  bool viewable = false;
  if (!WithoutErrors([&] { viewable = XGetWindowAttributes(display, target, &attributes) != 0; }) || !viewable ||
      attributes.map_state != IsViewable) {
    return false;
  }
  const Window root = DefaultRootWindow(display);
  // The window manager's way: _NET_ACTIVE_WINDOW from an application (source 1)
  // with the time of the user's action. Without a window manager the message
  // is simply dropped, and the focus set below holds.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = target;
  message.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;
  message.xclient.data.l[1] = static_cast<long>(timestamp);
  message.xclient.data.l[2] = 0;
  WithoutErrors([&] {
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XRaiseWindow(display, target);
    XSetInputFocus(display, target, RevertToParent, timestamp == 0 ? CurrentTime : timestamp);
  });
  return focused();
}

}  // namespace platform
