// The feedback panel, driven through the window runtime offscreen: the address
// copied to the clipboard and the two link buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/addresses.h"
#include "catalogue/catalogue_test_support.h"
#include "catalogue/main_window.h"
#include "catalogue/settings.h"
#include "catalogue/unit_access.h"
#include "platform/message_box.h"
#include "platform/modules.h"
#include "platform/shell.h"
#include "platform/ui/ui_clipboard.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;
namespace fs = std::filesystem;
using catalogue::testing::Answers;
using catalogue::testing::Messages;

// Runs during static initialisation, before main, so the program folder is named before the
// runtime first records it; SetUp asserts the result so that every test uses this shared folder.
const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();

// Every address passed to the open-address hook, in the order opened; SetUp clears it before each
// test.
std::vector<std::string> opened;
// The open-address hook: it records the address and reports every open as succeeded.
bool RecordAddress(const std::string& url) {
  opened.push_back(url);
  return true;
}

class CatalogueLinksTest : public ::testing::Test, protected catalogue::testing::ProgramDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolderNamed);
    BeginTest();
    opened.clear();
    platform::SetOpenAddressHook(&RecordAddress);
  }
  void TearDown() override {
    // The program stops before the hook is removed, so any address opened while stopping is still
    // recorded.
    EndTest();
    platform::SetOpenAddressHook(nullptr);
  }
};

// The clipboard's text; the clipboard keeps the block it hands out.
std::string ClipboardText() {
  platform::OpenClipboard(0);
  uint32_t memory = platform::GetClipboardData(platform::CfText);
  uint64_t size = 0;
  // The text ends at the block's first NUL, and "(nothing)" marks a clipboard without text. This
  // keeps a missing text apart from the empty text that the loop's last case expects back as "".
  const char* data = memory ? static_cast<const char*>(platform::GlobalData(memory, &size)) : nullptr;
  std::string text = data ? std::string(data) : "(nothing)";
  platform::CloseClipboard();
  return text;
}

TEST_F(CatalogueLinksTest, TheAddressBoxCopiesItsTextAndTheButtonsOpenTheAddresses) {
  MakeRecords(1);
  StartQuietly();
  EXPECT_FALSE(Visible(CopiedNote));
  // The three texts are the default download address, a non-ASCII text and an empty text. Each one
  // must reach the clipboard unchanged.
  for (const std::string& text : {std::string(DefaultDownloadAddress), std::string("下载 地址"), std::string()}) {
    SCOPED_TRACE(text);
    SetTextProperty(MainUnit(AddressBox), text);
    // Event -1 on the address box copies its text and shows the note, and event -8 hides it again.
    Raise(AddressBox, -1);
    EXPECT_EQ(ClipboardText(), text);
    EXPECT_TRUE(Visible(CopiedNote));
    Raise(AddressBox, -8);
    EXPECT_FALSE(Visible(CopiedNote));
  }
  Click(ContactButton);
  Click(GroupButton);
  // The size is asserted first so the two indexes below are valid. The entries follow the click
  // order.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], ContactAddress());
  EXPECT_EQ(opened[1], GroupAddress());
}

}  // namespace
}  // namespace catalogue
