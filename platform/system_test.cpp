// Process services: program location, current directory and time.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/file.h"
#include "platform/test_directory.h"

namespace platform {
namespace {

TEST(System, ProgramLocationAndCurrentDirectory) {
  // realpath resolves links the way /proc/self/exe reports the program's folder.
  char* bin = realpath(TAVRIC_BIN_DIR, nullptr);
  ASSERT_TRUE(bin);
  EXPECT_EQ(ProgramDirectory(), bin);
  free(bin);
  EXPECT_EQ(ProgramFileName(), "platform_tests");
  EXPECT_EQ(ProgramPath(), ProgramDirectory() + "/" + ProgramFileName());

  std::string before = CurrentDirectory();
  testing::TestDirectory dir;
  // The GBK path with "\" is accepted, and CurrentDirectory answers it with "/".
  ASSERT_TRUE(CreateDirectory(dir.Gbk() + "\\图片"));
  ASSERT_TRUE(SetCurrentDirectory(dir.Gbk() + "\\图片"));
  EXPECT_EQ(CurrentDirectory(), dir.Gbk() + "/图片");
  // A relative name resolves against the new current directory.
  EXPECT_EQ(FullPath("data\\1.jpg"), dir.Gbk() + "/图片/data/1.jpg");
  EXPECT_FALSE(SetCurrentDirectory(dir.Gbk() + "\\missing"));
  // Going back keeps later tests unaffected by the temporary directory's removal.
  ASSERT_TRUE(SetCurrentDirectory(before));
}

TEST(System, SleepPassesTicks) {
  uint32_t start = TickCount();
  Sleep(30);
  // The unsigned difference stays right even if TickCount wraps during the sleep.
  EXPECT_GE(static_cast<uint32_t>(TickCount() - start), 30u);
}

}  // namespace
}  // namespace platform
