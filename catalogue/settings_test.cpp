// The settings file tavric.ini (defaults written, each setting honoured, bad
// values reported) and the choice of the catalogue folder in its three cases.
#include "catalogue/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/addresses.h"
#include "catalogue/catalogue_folder.h"
#include "catalogue/catalogue_password.h"
#include "database/database.h"
#include "database/error_codes.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/profile.h"
#include "platform/test_directory.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_messages.h"

namespace catalogue {
namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Points the user's folders into a temporary home for one test.
class TemporaryHome {
 public:
  TemporaryHome() {
    setenv("HOME", home_.Native().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("TAVRIC_DB_PASSWORD");
  }
  const platform::testing::TestDirectory& Directory() const { return home_; }
  std::string SettingsNative() const { return home_.Native() + "/.config/tavric/tavric.ini"; }

 private:
  platform::testing::TestDirectory home_;
};

std::string ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Settings, DefaultTextReadsAsTheDefaults) {
  std::vector<std::string> problems;
  const Settings read = ParseSettings(DefaultSettingsText(), &problems);
  const Settings defaults = DefaultSettings();
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(read.password, "Pel1Vo2Ka3Mirn4Tu");
  EXPECT_EQ(read.password, defaults.password);
  EXPECT_TRUE(read.hotkey.on);
  EXPECT_EQ(read.hotkey.modifierCode, 0);
  EXPECT_EQ(read.hotkey.virtualKey, 40);
  EXPECT_EQ(read.pickKey.virtualKey, 'P');
  EXPECT_EQ(read.pickKey.modifierFlags, platform::ModControl | platform::ModAlt);
  EXPECT_EQ(read.contactAddress, defaults.contactAddress);
  EXPECT_EQ(read.groupAddress, defaults.groupAddress);
  EXPECT_EQ(read.downloadAddress, defaults.downloadAddress);
  // The file is UTF-8 for the person who edits it.
  EXPECT_NE(DefaultSettingsText().find(U8(u8"联系作者")), std::string::npos);
}

TEST(Settings, EachSettingIsHonoured) {
  std::vector<std::string> problems;
  const Settings s = ParseSettings(U8(u8"; a comment\n"
                                      u8"[Catalogue]\r\n"
                                      u8"  Password =  \" 秘密 pw \"  \n"
                                      u8"[hotkey]\n"
                                      u8"key=Control+Alt+F12\n"
                                      u8"[addresses]\n"
                                      u8"contact = tencent://message/?uin=42\n"
                                      u8"group = https://example.org/群\n"
                                      u8"download = http://example.org/dl/\n"),
                                   &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(s.password, platform::Utf8ToGbk(U8(u8" 秘密 pw ")));
  EXPECT_EQ(s.hotkey.modifierCode, 5);  // Ctrl + Alt
  EXPECT_EQ(s.hotkey.virtualKey, 0x7B);
  EXPECT_EQ(s.contactAddress, "tencent://message/?uin=42");
  EXPECT_EQ(s.groupAddress, platform::Utf8ToGbk(U8(u8"https://example.org/群")));
  EXPECT_EQ(s.downloadAddress, "http://example.org/dl/");
}

TEST(Settings, HotkeyKeysAndModifiers) {
  struct Case {
    const char* value;
    bool on;
    int32_t code;
    int32_t key;
  };
  const Case cases[] = {
      {"Down", true, 0, 40},           {"off", false, 0, 0},          {"OFF", false, 0, 0},
      {"ctrl+a", true, 1, 'A'},        {"Shift+Page_Up", true, 2, 0x21}, {"Control + Shift + n", true, 3, 'N'},
      {"Alt+space", true, 4, 0x20},    {"Shift+Alt+F1", true, 6, 0x70},
      // Codes above 6 are the flags themselves: all three keys, and the Super key.
      {"Control+Shift+Alt+x", true, 7, 'X'}, {"Super+Down", true, 8, 40},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const Settings s = ParseSettings(std::string("[hotkey]\nkey = ") + c.value + "\n", &problems);
    EXPECT_TRUE(problems.empty()) << c.value;
    EXPECT_EQ(s.hotkey.on, c.on) << c.value;
    EXPECT_EQ(s.hotkey.modifierCode, c.code) << c.value;
    EXPECT_EQ(s.hotkey.virtualKey, c.key) << c.value;
  }
}

TEST(Settings, BadValuesAreReportedAndTheDefaultKept) {
  struct Case {
    std::string text;
    std::string expected;  // a piece of the one message
  };
  const Case cases[] = {
      {"[hotkey]\nkey = Hyper+Down\n", "line 2: [hotkey] key = \"Hyper+Down\" cannot be used"},
      {"[hotkey]\nkey = Control+Dwon\n", "\"Dwon\" is no X key name"},
      {"[hotkey]\nkey = Control+\n", "no key is given; the default \"Down\" is used"},
      {U8(u8"[catalogue]\npassword = 笑😀\n"), "[catalogue] password"},
      {"[addresses]\ndownload =\n", "the default \"" + DefaultDownloadAddress() + "\" is used"},
      {"[hotkey]\nmodifiers = Control\n", "[hotkey] modifiers is no setting of Tavric"},
      {"password = x\n", "[] password is no setting"},
      {"[catalogue\n", "is neither a section nor a setting"},
      {"\n\nhotkey Down\n", "line 3: \"hotkey Down\" is no setting"},
      {"[pick]\nkey = Control+Alt+Pee\n", "the default \"Control+Alt+P\" is used"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const Settings s = ParseSettings(c.text, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    EXPECT_EQ(s.password, "Pel1Vo2Ka3Mirn4Tu") << c.text;
    EXPECT_EQ(s.hotkey.virtualKey, 40) << c.text;
    EXPECT_EQ(s.downloadAddress, DefaultSettings().downloadAddress) << c.text;
    EXPECT_EQ(s.pickKey.virtualKey, 'P') << c.text;
  }
}

TEST(Settings, PickerKeyIsReadLikeTheHotkey) {
  struct Case {
    const char* text;
    bool on;
    uint32_t flags;
    int32_t key;
  };
  const Case cases[] = {
      {"", true, platform::ModControl | platform::ModAlt, 'P'},
      {"[pick]\nkey = Super+space\n", true, platform::ModWin, 0x20},
      {"[pick]\nkey = off\n", false, 0, 0},
      // The picker's key is its own: the main window's hotkey does not change it.
      {"[hotkey]\nkey = Shift+F3\n", true, platform::ModControl | platform::ModAlt, 'P'},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const Settings s = ParseSettings(c.text, &problems);
    EXPECT_TRUE(problems.empty()) << c.text;
    EXPECT_EQ(s.pickKey.on, c.on) << c.text;
    EXPECT_EQ(s.pickKey.modifierFlags, c.flags) << c.text;
    EXPECT_EQ(s.pickKey.virtualKey, c.key) << c.text;
  }
}

// A file of many bad lines (or one very long one) gives a short report: the
// first ten lines, each shortened, and a count of the rest; the good setting
// after them still counts.
TEST(Settings, ManyBadLinesAreCountedNotListed) {
  struct Case {
    std::string text;
    size_t told;
    std::string last;  // a piece of the last message
  };
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "bad line " + std::to_string(i) + "\n";
  const std::string longLine = "x" + std::string(1 << 20, 'y') + "\n";
  const Case cases[] = {
      {many + "[hotkey]\nkey = F12\n", 11, "and 99990 more lines with problems, not listed"},
      {longLine, 1, "\"xyyy"},
      {std::string(11, '\n') + "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n", 11, "and 1 more line with problems"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const Settings s = ParseSettings(c.text, &problems);
    ASSERT_EQ(problems.size(), c.told);
    EXPECT_NE(problems.back().find(c.last), std::string::npos) << problems.back();
    size_t total = 0;
    for (const std::string& problem : problems) total += problem.size();
    EXPECT_LT(total, 2000u);
    if (c.text.starts_with("bad")) {
      EXPECT_EQ(s.hotkey.virtualKey, 0x7B);  // F12
    }
  }
}

TEST(Settings, FirstStartWritesTheDefaultsAndLaterStartsReadThem) {
  TemporaryHome home;
  std::vector<std::string> problems;
  bool wrote = false;
  LoadSettings(true, &problems, &wrote);
  EXPECT_TRUE(wrote);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ReadNative(home.SettingsNative()), DefaultSettingsText());

  // The person edits the file; the next start honours it, and does not write.
  std::ofstream(home.SettingsNative()) << "[catalogue]\npassword = mine\n[hotkey]\nkey = off\n[addresses]\ngroup = x\n";
  LoadSettings(true, &problems, &wrote);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(CataloguePassword(), "mine");
  EXPECT_FALSE(HotkeyChoice().on);
  EXPECT_EQ(GroupAddress(), "x");
  EXPECT_EQ(ContactAddress(), DefaultSettings().contactAddress);
  EXPECT_EQ(DownloadAddress(), DefaultSettings().downloadAddress);

  // The environment variable still wins over the file.
  setenv("TAVRIC_DB_PASSWORD", U8(u8"环境").c_str(), 1);
  LoadSettings(true, &problems, &wrote);
  EXPECT_EQ(CataloguePassword(), platform::Utf8ToGbk(U8(u8"环境")));
  unsetenv("TAVRIC_DB_PASSWORD");

  // A bad value is reported with the file's name.
  std::ofstream(home.SettingsNative()) << "[hotkey]\nkey = Nope\n";
  LoadSettings(true, &problems, &wrote);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind(home.SettingsNative() + ": line 2: [hotkey] key", 0), 0u) << problems[0];
  EXPECT_EQ(HotkeyChoice().virtualKey, 40);
  EXPECT_TRUE(HotkeyChoice().on);
}

TEST(Settings, ReadingWithoutWritingLeavesNoFile) {
  TemporaryHome home;
  setenv("XDG_CONFIG_HOME", (home.Directory().Native() + "/xdg").c_str(), 1);
  std::vector<std::string> problems;
  bool wrote = true;
  LoadSettings(false, &problems, &wrote);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(SettingsFilePath(), home.Directory().Gbk() + "/xdg/tavric/tavric.ini");
  EXPECT_FALSE(platform::FileExists(SettingsFilePath()));
  EXPECT_EQ(CataloguePassword(), "Pel1Vo2Ka3Mirn4Tu");
  unsetenv("XDG_CONFIG_HOME");
}

TEST(CatalogueFolder, ChoiceInItsThreeCases) {
  platform::testing::TestDirectory dir;
  const std::string program = dir.Gbk() + "/程序";
  const std::string data = dir.Gbk() + "/share";
  ASSERT_TRUE(platform::CreateDirectory(program));

  // Without data.kdb beside the program: the user's data folder.
  CatalogueFolder chosen = ChooseCatalogueFolder("", program, data);
  EXPECT_EQ(chosen.source, FolderSource::UserData);
  EXPECT_EQ(chosen.path, data + "/tavric");
  // No data folder at all (no HOME): the program's folder after all.
  EXPECT_EQ(ChooseCatalogueFolder("", program, "").source, FolderSource::ProgramFolder);

  // A catalogue carried with the program (the name in any letter case).
  std::ofstream(dir.Native() + U8(u8"/程序/DATA.KDB")) << "x";
  chosen = ChooseCatalogueFolder("", program, data);
  EXPECT_EQ(chosen.source, FolderSource::ProgramFolder);
  EXPECT_EQ(chosen.path, program);

  // The folder on the command line wins over both.
  chosen = ChooseCatalogueFolder(dir.Gbk() + "/别处", program, data);
  EXPECT_EQ(chosen.source, FolderSource::Given);
  EXPECT_EQ(chosen.path, dir.Gbk() + "/别处");
}

TEST(CatalogueFolder, EmptyCatalogueOpensWithItsPassword) {
  platform::testing::TestDirectory dir;
  const std::string folder = dir.Gbk() + "/.local/share/tavric";
  ASSERT_EQ(CreateEmptyCatalogue(folder, "pw"), database::Ok);
  EXPECT_TRUE(HoldsCatalogue(folder));
  EXPECT_TRUE(platform::IsDirectory(folder + "/data"));
  // It starts with three categories, so that its first picture can have one.
  const std::string categories = folder + "/配置.ini";
  EXPECT_EQ(platform::GetPrivateProfileSectionNames(4096, categories),
            (std::vector<std::string>{"表情", "动物", "其他"}));  // the names are read without their blanks
  // A second call keeps the catalogue that is there, and its categories as they are.
  ASSERT_TRUE(platform::WritePrivateProfileString("       表情       ", nullptr, nullptr, categories));
  ASSERT_EQ(CreateEmptyCatalogue(folder, "other"), database::Ok);
  EXPECT_EQ(platform::GetPrivateProfileSectionNames(4096, categories).size(), 2u);

  database::OpenOptions open;
  open.name = folder + "/data.kdb";
  open.password = "pw";
  ASSERT_EQ(database::Open(open), database::Ok);
  int32_t count = -1;
  EXPECT_EQ(database::RecordCount(*database::CurrentDatabase(), &count), database::Ok);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(database::Fields(*database::CurrentDatabase()).size(), 5u);
  database::CloseAll();

  // A file where the folder should be.
  std::ofstream(dir.Native() + "/file") << "x";
  EXPECT_EQ(CreateEmptyCatalogue(dir.Gbk() + "/file", "pw"), database::ErrBadPath);
}

}  // namespace
}  // namespace catalogue
