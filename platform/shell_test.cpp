// Whether the desktop's opener is there to open an address.
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test_directory.h"

namespace platform {
namespace {

// Uses three folders: one with an executable xdg-open, one with none, and one whose xdg-open is
// only readable.
TEST(Shell, TheOpenerIsLookedForOnThePath) {
  testing::TestDirectory dir;
  const std::string with = dir.Native() + "/with", without = dir.Native() + "/without", notRunnable = dir.Native() + "/off";
  for (const std::string& folder : {with, without, notRunnable}) std::filesystem::create_directories(folder);
  std::ofstream(with + "/xdg-open") << "#!/bin/sh\n";
  // owner_all includes the execute bit that the PATH lookup checks for. The next file gets
  // owner_read only, so it must not count.
  std::filesystem::permissions(with + "/xdg-open", std::filesystem::perms::owner_all);
  std::ofstream(notRunnable + "/xdg-open") << "#!/bin/sh\n";
  std::filesystem::permissions(notRunnable + "/xdg-open", std::filesystem::perms::owner_read);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With the report variable set, DesktopOpenerAvailable answers true without looking at PATH.
  unsetenv("TAVRIC_OPEN_ADDRESS_REPORT");
  struct Case {
    std::string path;
    bool available;
  };
  // "without:with" shows the search continues past a folder that lacks the opener. An empty PATH
  // checks only the current directory.
  const Case cases[] = {
      {without, false}, {without + ":" + with, true}, {notRunnable, false}, {"", false},
  };
  for (const Case& c : cases) {
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(DesktopOpenerAvailable(), c.available) << c.path;
  }
  // A test's report stands in for the opener.
  setenv("PATH", without.c_str(), 1);
  setenv("TAVRIC_OPEN_ADDRESS_REPORT", "1", 1);
  EXPECT_TRUE(DesktopOpenerAvailable());
  unsetenv("TAVRIC_OPEN_ADDRESS_REPORT");
  // PATH is restored so later tests in this process find their programs.
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace platform
