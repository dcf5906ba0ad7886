// The user's folders from the environment, folders made with their parents,
// the chosen program directory, and keys named by their X keysym names.
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/key_names.h"
#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_messages.h"

// Xlib last: its macros (None, Bool ...) would clash with other names.
#include <X11/Xlib.h>

namespace platform {
namespace {

// Sets an environment variable (or removes it, for a null value) for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { hadOld_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(UserFolders, FromTheEnvironment) {
  struct Case {
    const char* home;
    const char* config;
    const char* data;
    std::string configHome;
    std::string dataHome;
  };
  const Case cases[] = {
      {"/home/li", nullptr, nullptr, "/home/li/.config", "/home/li/.local/share"},
      {"/home/li/", "/xdg/config/", "/xdg/data", "/xdg/config", "/xdg/data"},
      // A relative XDG path is ignored, as the convention says.
      {"/home/li", "config", "", "/home/li/.config", "/home/li/.local/share"},
      {nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    ScopedVariable home("HOME", c.home);
    ScopedVariable config("XDG_CONFIG_HOME", c.config);
    ScopedVariable data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(UserConfigHome(), c.configHome) << (c.home ? c.home : "no HOME");
    EXPECT_EQ(UserDataHome(), c.dataHome) << (c.home ? c.home : "no HOME");
  }
}

TEST(UserFolders, PicturesFolderFromUserDirsElseHome) {
  testing::TestDirectory dir;
  const std::string home = dir.Native();
  const std::string pictures = home + reinterpret_cast<const char*>(u8"/图片");  // a native (UTF-8) name
  std::filesystem::create_directories(home + "/.config");
  std::filesystem::create_directories(pictures);
  ScopedVariable homeVariable("HOME", home.c_str());
  ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  struct Case {
    bool present;  // whether there is a user-dirs.dirs
    std::string dirsFile;
    std::string folder;
  };
  const Case cases[] = {
      {false, "", home},
      {true, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME" + pictures.substr(home.size()) + "\"\n",
       pictures},
      {true, "XDG_PICTURES_DIR=\"", home},                      // cut short
      {true, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home},    // named but not there
      {true, "XDG_PICTURES_DIR=\"" + pictures + "\"\n", pictures},  // absolute
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    if (c.present) std::ofstream(home + "/.config/user-dirs.dirs") << c.dirsFile;
    EXPECT_EQ(UserPicturesFolderNative(), c.folder) << c.dirsFile;
  }
}

TEST(UserFolders, CreateDirectoryPathMakesTheParents) {
  testing::TestDirectory dir;
  const std::string deep = dir.Gbk() + "/家/.local\\share/tavric";
  EXPECT_TRUE(CreateDirectoryPath(deep));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_TRUE(CreateDirectoryPath(deep));  // already there
  // A file where a folder should be.
  ASSERT_TRUE(File::Create(dir.Gbk() + "/文件", false, nullptr));
  EXPECT_FALSE(CreateDirectoryPath(dir.Gbk() + "/文件/下面"));
  EXPECT_FALSE(CreateDirectoryPath(dir.Gbk() + "/文件"));
}

// A folder named on a command line: relative to the current directory, in
// another letter case, or with a character GBK cannot hold (refused, never
// turned into the "?" folder beside it).
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(UserFolders, GbkFolderPathOfACommandLineFolder) {
  testing::TestDirectory dir;
  const std::string native = dir.Native();
  const std::string lukasz = U8(u8"Łukasz");
  for (const std::string& folder : {U8(u8"Cat/图片"), lukasz + "/tavric", std::string("?ukasz/tavric")}) {
    std::filesystem::create_directories(native + "/" + folder);
  }
  const std::string saved = NativeCurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectory(dir.Gbk()));
  struct Case {
    std::string argument;
    std::string expected;  // UTF-8, relative to the test folder; "-" for refused
  };
  const Case cases[] = {
      {"Cat", "/Cat"},
      {U8(u8"./Cat/../Cat/图片/"), U8(u8"/Cat/图片")},
      {native + U8(u8"/cat/图片"), U8(u8"/Cat/图片")},  // the folder as it is stored
      {"CAT", "/Cat"},
      {lukasz + "/tavric", "-"},
      {native + "/" + lukasz, "-"},
      {"Dog", "-"},
  };
  for (const Case& c : cases) {
    const std::string expected = c.expected == "-" ? std::string() : dir.Gbk() + Utf8ToGbk(c.expected);
    EXPECT_EQ(GbkFolderPath(c.argument), expected) << c.argument;
  }
  ASSERT_TRUE(SetCurrentDirectory(Utf8ToGbk(saved)));
  EXPECT_FALSE(GbkHolds(native + "/" + lukasz));
  EXPECT_TRUE(GbkHolds(native + U8(u8"/Cat/图片")));
  EXPECT_EQ(GbkToUtf8(Utf8ToGbkForDisplay("/home/" + lukasz + U8(u8"/图"))), "/home/U+0141ukasz" + U8(u8"/图"));
}

TEST(UserFolders, ChosenProgramDirectory) {
  const std::string own = ProgramDirectory();
  SetProgramDirectory("/home/li/.local/share/tavric");
  EXPECT_EQ(ProgramDirectory(), "/home/li/.local/share/tavric");
  SetProgramDirectory("");
  EXPECT_EQ(ProgramDirectory(), own);
}

TEST(KeyNames, VirtualKeyForKeySymName) {
  struct Case {
    const char* name;
    uint32_t key;
  };
  const Case cases[] = {
      {"Down", VkDown}, {"Up", VkUp},        {"F1", VkF1},           {"F12", VkF12},     {"a", 'A'},
      {"Z", 'Z'},       {"7", '7'},          {"KP_3", VkNumpad0 + 3}, {"Page_Down", VkNext}, {"space", VkSpace},
      {"Escape", VkEscape}, {"comma", VkOemComma},
      // Unknown names, wrong case of a named key, keys without a virtual-key code.
      {"", 0}, {"Downarrow", 0}, {"down", 0}, {"Shift_L", 0}, {"eacute", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForKeySymName(c.name), c.key) << c.name;
}

// The hotkey grabs the keysym of a virtual key: the table read the other way,
// letters as their lower-case keysym; keys outside it have none.
TEST(KeyNames, KeySymForVirtualKeyIsTheReverseOfTheNames) {
  struct Case {
    uint32_t key;
    const char* name;  // null: no keysym
  };
  const Case cases[] = {
      {VkDown, "Down"}, {VkF1, "F1"},       {VkF24, "F24"},          {'A', "a"},       {'Z', "z"},
      {'0', "0"},       {'9', "9"},         {VkNumpad0 + 9, "KP_9"}, {VkNext, "Page_Down"}, {VkOem7, "apostrophe"},
      {VkDivide, "KP_Divide"}, {0, nullptr}, {VkShift, nullptr}, {VkF24 + 1, nullptr},
  };
  for (const Case& c : cases) {
    unsigned long keySym = KeySymForVirtualKey(c.key);
    if (!c.name) {
      EXPECT_EQ(keySym, 0u) << c.key;
      continue;
    }
    EXPECT_EQ(keySym, static_cast<unsigned long>(XStringToKeysym(c.name))) << c.name;
    EXPECT_EQ(VirtualKeyForKeySymName(c.name), c.key) << c.name;
  }
}

}  // namespace
}  // namespace platform
