// Creates the Qt application object on demand.
#include "platform/qt_application.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

bool DisplayReachable() {
  const char* backend = std::getenv("QT_QPA_PLATFORM");
  if (backend && *backend) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

}  // namespace

bool EnsureApplication() {
  if (QCoreApplication::instance()) return true;
  // Without a backend to reach, QApplication would abort the process.
  if (!DisplayReachable()) return false;
  static int argc = 1;
  static char name[] = "tavric";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends; the runtime leaves through _exit.
  static QApplication* application = new QApplication(argc, argv);
  return application != nullptr;
}

bool HeadlessDisplay() {
  if (!EnsureApplication()) return true;
  QString backend = QGuiApplication::platformName();
  return backend == QLatin1String("offscreen") || backend == QLatin1String("minimal");
}

}  // namespace platform
