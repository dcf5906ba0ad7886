// Creates the Qt application object on demand.
#include "platform/qt_application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

// Qt's own buttons and dialogs (OK, Yes, the file chooser) speak Chinese like
// the windows around them, whatever the desktop's language: Qt's Chinese
// translation (qt6-translations-l10n), when it is installed.
void LoadChineseTranslation(QApplication* application) {
  static QTranslator translator;
  if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    application->installTranslator(&translator);
  }
}

// The program's icon for its windows and taskbar entry: the icon theme's
// "tavric" (installed with the desktop entry), else the PNGs beside the
// program in the same layout (bin/../share/icons/hicolor), as a build folder has them.
void SetProgramIcon() {
  QIcon icon = QIcon::fromTheme(QStringLiteral("tavric"));
  if (icon.isNull()) {
    const QDir icons(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor"));
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
      const QString file = icons.filePath(QString::fromLatin1(size) + QStringLiteral("/apps/tavric.png"));
      if (QFileInfo::exists(file)) icon.addFile(file);
    }
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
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
  // The desktop matches the windows to the installed tavric.desktop by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("tavric"));
  LoadChineseTranslation(application);
  SetProgramIcon();
  return application != nullptr;
}

bool HeadlessDisplay() {
  if (!EnsureApplication()) return true;
  QString backend = QGuiApplication::platformName();
  return backend == QLatin1String("offscreen") || backend == QLatin1String("minimal");
}

}  // namespace platform
