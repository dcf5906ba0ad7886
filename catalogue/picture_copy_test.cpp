// The picture file of an import: copied beside the catalogue, placed only
// where nothing is, and removed when not placed.
#include "catalogue/picture_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/test_process.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Content(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each of the three targets is already taken: by a file, by a link to a file outside, and by a
// dangling link. Placing must report NameTaken and write through none of them.
TEST(PictureCopy, PlacedOnlyWhereNothingIsAndRemovedOtherwise) {
  platform::testing::TestDirectory dir;
  const std::string folder = dir.Gbk(), native = dir.Native();
  fs::create_directory(native + "/data");
  std::ofstream(native + "/new.bmp") << "PICTURE";
  std::ofstream(native + "/victim.txt") << "victim";
  std::ofstream(native + "/data/2.bmp") << "old";
  fs::create_symlink(native + "/victim.txt", native + "/data/4.bmp");
  fs::create_symlink(native + "/nowhere", native + "/data/5.bmp");
  // Leftovers of a killed import (its process gone), and of a live process.
  platform::testing::ChildProcess gone([](platform::testing::ChildProcess&) { return 0; });
  gone.Wait();
  const std::string goneCopy = native + "/.import-" + std::to_string(gone.Pid()) + "-3.tmp";
  // The parent of the test process is alive, so its leftover must survive the cleanup that each
  // PictureCopy runs.
  const std::string liveCopy = native + "/.import-" + std::to_string(getppid()) + "-3.tmp";
  std::ofstream(goneCopy) << "half";
  std::ofstream(liveCopy) << "half";

  for (const char* target : {"2.bmp", "4.bmp", "5.bmp"}) {
    PictureCopy copy(folder + "\\new.bmp", folder);
    ASSERT_TRUE(copy.Made());
    EXPECT_EQ(Content(platform::NativePath(copy.TemporaryPath())), "PICTURE");
    EXPECT_EQ(copy.PlaceAs(folder + "\\data\\" + target), PictureCopy::Placing::NameTaken) << target;
  }
  EXPECT_EQ(Content(native + "/victim.txt"), "victim");
  EXPECT_EQ(Content(native + "/data/2.bmp"), "old");
  // The move did not create the dangling link's target.
  EXPECT_FALSE(fs::exists(native + "/nowhere"));
  EXPECT_FALSE(fs::exists(goneCopy));
  EXPECT_TRUE(fs::exists(liveCopy));
  {
    // Scoped so the destructor runs here; a placed copy is kept.
    PictureCopy copy(folder + "\\new.bmp", folder);
    EXPECT_EQ(copy.PlaceAs(folder + "\\data\\6.bmp"), PictureCopy::Placing::Placed);
  }
  EXPECT_EQ(Content(native + "/data/6.bmp"), "PICTURE");
  // A missing source makes no copy.
  PictureCopy missing(folder + "\\none.bmp", folder);
  EXPECT_FALSE(missing.Made());
  // Nothing of this process is left beside the catalogue.
  size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(native)) {
    copies += entry.path().filename().string().starts_with(".import-" + std::to_string(getpid()));
  }
  EXPECT_EQ(copies, 0u);
}

}  // namespace
}  // namespace catalogue
