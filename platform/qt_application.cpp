// Creates the Qt application object on demand.
#include "platform/qt_application.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

// Xlib last: its macros (None, Bool ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace platform {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool DisplayReachable() {
  if (EnvironmentSet("QT_QPA_PLATFORM")) return true;
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

// True when Qt would take the X11 backend and nothing else: an explicit "xcb",
// or no choice made and no Wayland compositor named.
bool X11BackendOnly() {
  const char* backend = std::getenv("QT_QPA_PLATFORM");
  if (backend && *backend) return std::strcmp(backend, "xcb") == 0 || std::strncmp(backend, "xcb:", 4) == 0;
  return EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY");
}

}  // namespace

bool EnsureApplication() {
  if (QCoreApplication::instance()) return true;
  // Without a backend to reach, QApplication would abort the process.
  if (!DisplayReachable()) return false;
  // Qt's X11 backend ends the process when the server refuses the connection
  // (a display that is gone, a stale DISPLAY, a server in the middle of its
  // reset), so the connection is tried here first. It stays open until Qt has
  // its own: a server that lost its last client would reset in between.
  // A refusal is reported once and stands for the rest of the process.
  static bool refused = false;
  if (refused) return false;
  Display* probe = nullptr;
  if (X11BackendOnly()) {
    // A server refuses connections only while it resets, which takes a moment.
    for (int attempt = 0; attempt < 5 && !probe; ++attempt) {
      if (attempt > 0) usleep(100 * 1000);
      probe = XOpenDisplay(nullptr);
    }
    if (!probe) {
      refused = true;
      const char* name = std::getenv("DISPLAY");
      std::fprintf(stderr, "cannot connect to the X display %s\n", name && *name ? name : "(none)");
      return false;
    }
  }
  static int argc = 1;
  static char name[] = "tavric";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends; the runtime leaves through _exit.
  static QApplication* application = new QApplication(argc, argv);
  if (probe) XCloseDisplay(probe);
  return application != nullptr;
}

bool HeadlessDisplay() {
  if (!EnsureApplication()) return true;
  QString backend = QGuiApplication::platformName();
  return backend == QLatin1String("offscreen") || backend == QLatin1String("minimal");
}

}  // namespace platform
