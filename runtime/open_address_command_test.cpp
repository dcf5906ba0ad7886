// OpenAddress: what reaches the desktop's opener, observed through the platform's hook.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/shell.h"
#include "platform/test_directory.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Every URL the hook receives, in order.
std::vector<std::string> opened;

// Returning true tells the platform the open succeeded.
bool Record(const std::string& url) {
  opened.push_back(url);
  return true;
}

class OpenAddressCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    opened.clear();
    // With the hook in place no real opener is started; TearDown removes it so other tests reach
    // the real one.
    platform::SetOpenAddressHook(&Record);
  }
  void TearDown() override { platform::SetOpenAddressHook(nullptr); }

  // Calls the command through the library calling service and returns what was opened.
  std::vector<std::string> Open(std::vector<ValueRecord> args) {
    opened.clear();
    // Goes through CallLibraryCommand so a null text argument arrives as "", as it does for a real
    // call.
    CallLibraryCommand(3, OpenAddress, static_cast<int>(args.size()), args.data());
    return opened;
  }
};

TEST_F(OpenAddressCommand, HandsTheAddressOverAsData) {
  // The command takes GBK texts, while the hook receives UTF-8, so the input is converted and the
  // expected URL is not.
  std::string chinese = platform::Utf8ToGbk(reinterpret_cast<const char*>(u8"http://example.test/图片?名=猫"));
  struct Case {
    std::string address;
    std::string url;  // UTF-8
  } cases[] = {
      {"http://www.example.com/a?b=1&c=2", "http://www.example.com/a?b=1&c=2"},
      // Shell syntax is part of the address, never run.
      {"http://x.test/$(touch pwned);`id`|x", "http://x.test/$(touch pwned);%60id%60%7Cx"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"www.example.com", "http://www.example.com"},
      {chinese, reinterpret_cast<const char*>(u8"http://example.test/图片?名=猫")},
  };
  for (const Case& c : cases) {
    // Each address must reach the hook exactly once, as the single URL given.
    EXPECT_EQ(Open({ValueRecord::TextValue(c.address.c_str())}), std::vector<std::string>{c.url}) << c.address;
  }
}

TEST_F(OpenAddressCommand, LeftOutOpensTheDefaultAndEmptyOpensNothing) {
  EXPECT_EQ(Open({}), std::vector<std::string>{DefaultAddress});
  // A default-constructed record counts as left out, the same as no argument at all.
  EXPECT_EQ(Open({ValueRecord()}), std::vector<std::string>{DefaultAddress});
  EXPECT_TRUE(Open({ValueRecord::TextValue("")}).empty());
  // A blank address does not fall back to the default: nothing is opened.
  EXPECT_TRUE(Open({ValueRecord::TextValue("   ")}).empty());
}

TEST_F(OpenAddressCommand, AnExistingFileOpensAsALocalFile) {
  platform::testing::TestDirectory dir;
  std::ofstream(dir.Native() + "/Readme.TXT") << "x";
  std::string address = dir.Gbk() + "\\readme.txt";  // Windows-style, other case
  // The URL uses the file's name as it is on disk, not the case or separators typed in the
  // address.
  EXPECT_EQ(Open({ValueRecord::TextValue(address.c_str())}),
            std::vector<std::string>{"file://" + dir.Native() + "/Readme.TXT"});
}

TEST_F(OpenAddressCommand, ChildProcessesReportInsteadOfLaunching) {
  platform::SetOpenAddressHook(nullptr);
  // Without a hook and with this variable set, OpenAddress writes a report to stderr instead of
  // launching anything.
  setenv("TAVRIC_OPEN_ADDRESS_REPORT", "1", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::OpenAddress("https://example.org/x y"));
  std::string report = ::testing::internal::GetCapturedStderr();
  // Unset at once so the variable does not reach later tests.
  unsetenv("TAVRIC_OPEN_ADDRESS_REPORT");
  // The space is reported as given, not encoded.
  EXPECT_EQ(report, "[open address] https://example.org/x y\n");
}

}  // namespace
}  // namespace runtime
