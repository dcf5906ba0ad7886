// The Qt application object: a display that cannot be reached is reported, never an abort.
#include "platform/qt_application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace
}  // namespace platform
