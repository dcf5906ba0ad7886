// Global hotkeys: bound through the desktop's global-shortcuts portal where
// the session offers it; else, on X11, the key is grabbed on the root window
// for every combination of the lock keys, on a display connection of our own
// whose events are read on the user-interface thread.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/key_names.h"
#include "platform/qt_application.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_hotkey_portal.h"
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
  KeyCode code;  // 0 while nothing is grabbed: the test hook accepted it, or the portal has it
  unsigned int mask;
  bool portal = false;  // bound (or being bound) through the desktop's portal
};

Display* display = nullptr;
QSocketNotifier* notifier = nullptr;
std::vector<HotKey> hotKeys;
bool grabFailed = false;
HotKeyHook hotKeyHook = nullptr;
HotKeyFailureReport failureReport = nullptr;

void Report(const std::string& reason) {
  if (failureReport) failureReport(reason);
}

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

// Why no X11 grab can reach the program's windows here; empty when one can.
std::string GrabUnusable() {
  // A grab on XWayland's root window fires only while an X11 window has the
  // focus, never for the program's own Wayland windows.
  if (EnsureApplication() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return "the window is shown natively on Wayland, where no program may grab keys";
  }
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "there is no X display";
  if (!EnsureDisplay()) return std::string("the X display ") + name + " cannot be opened";
  return std::string();
}

// Grabs the key on the X11 root window: fills in its code and mask, or says why not.
bool Grab(HotKey* key, std::string* reason) {
  *reason = GrabUnusable();
  if (!reason->empty()) return false;
  KeySym sym = KeySymForVirtualKey(key->virtualKey);
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) {
    *reason = "the key has no place on the keyboard";
    return false;
  }
  key->code = code;
  key->mask = MaskFor(key->modifiers);
  Window root = DefaultRootWindow(display);
  XSync(display, False);
  grabFailed = false;
  XErrorHandler previous = XSetErrorHandler(RecordGrabError);
  for (unsigned int lock : LockMasks) {
    XGrabKey(display, code, key->mask | lock, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  bool failed = grabFailed;
  if (failed) {
    // Another program holds the combination: release whatever part we got.
    Ungrab(*key);
    XSync(display, False);
    key->code = 0;
    *reason = "another program holds the key";
  }
  XSetErrorHandler(previous);
  return !failed;
}

std::string PortalName(int32_t id) { return "hotkey-" + std::to_string(id); }

void PortalActivated(int32_t id) {
  for (const HotKey& key : hotKeys) {
    if (key.portal && key.id == id) {
      PostMessage(key.hwnd, WmHotKey, static_cast<uintptr_t>(key.id),
                  MakeLParam(static_cast<int32_t>(key.modifiers), static_cast<int32_t>(key.virtualKey)));
    }
  }
}

// The portal would not bind the key: the X11 grab is tried in its place.
void PortalRefused(int32_t id, const std::string& reason) {
  for (auto it = hotKeys.begin(); it != hotKeys.end(); ++it) {
    if (!it->portal || it->id != id) continue;
    it->portal = false;
    std::string grabReason;
    if (!Grab(&*it, &grabReason)) {
      Report(reason + ", and " + grabReason);
      hotKeys.erase(it);
    }
    return;
  }
}

}  // namespace

bool RegisterHotKey(Hwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  if (!IsWindow(hwnd)) return false;
  for (const HotKey& key : hotKeys) {
    if (key.hwnd == hwnd && key.id == id) return false;
  }
  HotKey key{hwnd, id, modifiers, virtualKey, 0, 0};
  if (hotKeyHook) {
    if (!hotKeyHook(hwnd, id, modifiers, virtualKey)) return false;
    hotKeys.push_back(key);
    return true;
  }
  const std::string trigger = portal::Trigger(modifiers, virtualKey);
  if (!trigger.empty() && portal::ShortcutsOffered()) {
    // Accepted now; a refusal of the desktop comes later and falls back to the grab.
    key.portal = true;
    hotKeys.push_back(key);
    portal::BindShortcut(PortalName(id), trigger, "Tavric: global hotkey " + trigger, [id] { PortalActivated(id); },
                         [id](const std::string& reason) { PortalRefused(id, reason); });
    return true;
  }
  std::string reason;
  if (!Grab(&key, &reason)) {
    Report(reason);
    return false;
  }
  hotKeys.push_back(key);
  return true;
}

bool UnregisterHotKey(Hwnd hwnd, int32_t id) {
  bool found = false;
  for (auto it = hotKeys.begin(); it != hotKeys.end();) {
    // Id -1 releases every hotkey of the window (used when the window is destroyed).
    if (it->hwnd == hwnd && (it->id == id || id == -1)) {
      if (display && it->code != 0) Ungrab(*it);
      if (it->portal) portal::ForgetShortcut(PortalName(it->id));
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

void SetHotKeyFailureReport(HotKeyFailureReport report) { failureReport = report; }

}  // namespace platform
