// Global hotkeys on X11: the key is grabbed on the root window for every
// combination of the lock keys, on a display connection of our own whose
// events are read on the user-interface thread.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdlib>
#include <vector>

#include "platform/key_names.h"
#include "platform/qt_application.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

// Xlib last: its macros (None, KeyPress, Bool ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {
namespace {

struct HotKey {
  Hwnd hwnd;
  int32_t id;
  uint32_t modifiers;
  uint32_t virtualKey;
  KeyCode code;  // 0 for a registration that the test hook accepted: nothing is grabbed
  unsigned int mask;
};

Display* display = nullptr;
QSocketNotifier* notifier = nullptr;
std::vector<HotKey> hotKeys;
bool grabFailed = false;
HotKeyHook hotKeyHook = nullptr;

// Num Lock is Mod2 on every common X server layout.
constexpr unsigned int LockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

int RecordGrabError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess || error->error_code == BadValue || error->error_code == BadWindow) {
    grabFailed = true;
  }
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
    if (event.type != KeyPress) continue;
    unsigned int state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const HotKey& key : hotKeys) {
      if (key.code != 0 && key.code == event.xkey.keycode && key.mask == state) {
        PostMessage(key.hwnd, WmHotKey, static_cast<uintptr_t>(key.id),
                    MakeLParam(static_cast<int32_t>(key.modifiers), static_cast<int32_t>(key.virtualKey)));
      }
    }
  }
}

bool EnsureDisplay() {
  if (display) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name || !EnsureApplication()) return false;
  display = XOpenDisplay(nullptr);
  if (!display) return false;
  notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [] { ReadEvents(); });
  return true;
}

void Ungrab(const HotKey& key) {
  Window root = DefaultRootWindow(display);
  for (unsigned int lock : LockMasks) XUngrabKey(display, key.code, key.mask | lock, root);
}

}  // namespace

bool RegisterHotKey(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  if (!IsWindow(hwnd)) return false;
  for (const HotKey& key : hotKeys) {
    if (key.hwnd == hwnd && key.id == id) return false;
  }
  if (hotKeyHook) {
    if (!hotKeyHook(hwnd, id, modifiers, virtualKey)) return false;
    hotKeys.push_back(HotKey{hwnd, id, modifiers, virtualKey, 0, 0});
    return true;
  }
  if (!EnsureDisplay()) return false;
  KeySym sym = KeySymForVirtualKey(virtualKey);
  if (sym == NoSymbol) return false;
  KeyCode code = XKeysymToKeycode(display, sym);
  if (code == 0) return false;
  HotKey key{hwnd, id, modifiers, virtualKey, code, MaskFor(modifiers)};
  Window root = DefaultRootWindow(display);
  XSync(display, False);
  grabFailed = false;
  XErrorHandler previous = XSetErrorHandler(RecordGrabError);
  for (unsigned int lock : LockMasks) XGrabKey(display, code, key.mask | lock, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  bool failed = grabFailed;
  if (failed) {
    // Another program holds the combination: release whatever part we got.
    Ungrab(key);
    XSync(display, False);
  }
  XSetErrorHandler(previous);
  if (failed) return false;
  hotKeys.push_back(key);
  return true;
}

bool UnregisterHotKey(Hwnd hwnd, int32_t id) {
  bool found = false;
  for (auto it = hotKeys.begin(); it != hotKeys.end();) {
    // Id -1 releases every hotkey of the window (used when the window is destroyed).
    if (it->hwnd == hwnd && (it->id == id || id == -1)) {
      if (display && it->code != 0) Ungrab(*it);
      it = hotKeys.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  if (found && display) XFlush(display);
  return found;
}

void SetHotKeyHook(HotKeyHook hook) { hotKeyHook = hook; }

}  // namespace platform
