// The Qt application object: a display that cannot be reached is reported, never an abort.
#include "platform/qt_application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {
namespace {

// Each case runs in a fresh process, which has no application object yet.
TEST(QtApplication, UnreachableX11DisplayIsReportedNotAborted) {
  const char* display = ":5791";
  if (access("/tmp/.X11-unix/X5791", F_OK) == 0) GTEST_SKIP() << "a server answers on " << display;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* backends[] = {nullptr, "xcb", "xcb:nograb"};
  for (const char* backend : backends) {
    EXPECT_EXIT(
        {
          setenv("DISPLAY", display, 1);
          unsetenv("WAYLAND_DISPLAY");
          unsetenv("XDG_SESSION_TYPE");
          if (backend) setenv("QT_QPA_PLATFORM", backend, 1); else unsetenv("QT_QPA_PLATFORM");
          const bool created = EnsureApplication();
          const bool headless = HeadlessDisplay();
          std::exit(!created && headless ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "cannot connect to the X display :5791")
        << (backend ? backend : "(no backend chosen)");
  }
}

// Qt's own buttons speak Chinese like the windows around them, whatever the
// desktop's language; the windows carry the program's icon, found beside the
// program in a build folder as in an install.
TEST(QtApplication, ChineseButtonsAndTheProgramIcon) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
        if (!EnsureApplication()) std::exit(2);
        if (QCoreApplication::translate("QPlatformTheme", "OK") != QString::fromUtf8(u8"确定")) std::exit(3);
        if (QCoreApplication::translate("QPlatformTheme", "Cancel") != QString::fromUtf8(u8"取消")) std::exit(4);
        const std::filesystem::path icons =
            QCoreApplication::applicationDirPath().toStdString() + "/../share/icons/hicolor/48x48/apps/tavric.png";
        if (std::filesystem::exists(icons) && QApplication::windowIcon().availableSizes().isEmpty()) std::exit(5);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
