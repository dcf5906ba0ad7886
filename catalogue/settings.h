// The user's settings of the catalogue: the file tavric.ini in the user's
// settings folder ($XDG_CONFIG_HOME/tavric, else ~/.config/tavric), written
// with the defaults and a comment for each setting on first start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalogue {

// The global hotkey as the hotkey command takes it.
struct HotkeySetting {
  bool on = true;            // false: no hotkey is registered
  int32_t modifierCode = 0;  // HotKeyRegister's modifier code (0 none, 1 Ctrl, 2 Shift ...)
  int32_t virtualKey = 40;   // the Down arrow
  uint32_t modifierFlags = 0;  // the same modifiers as the platform's flags (Mod*)
};

struct Settings {
  std::string password;         // GBK; empty for a database without password
  HotkeySetting hotkey;
  HotkeySetting pickKey;        // the key that summons the picker tavric-pick
  std::string contactAddress;   // GBK, opened by 按钮9 联系作者
  std::string groupAddress;     // GBK, opened by 按钮8 加群
  std::string downloadAddress;  // GBK, shown in 编辑框6 and copied with a click
};

Settings DefaultSettings();

// The text of a new settings file (UTF-8): every setting with its default
// value and a comment saying what it does and which values it takes.
std::string DefaultSettingsText();

// Reads the text of a settings file (UTF-8). A value that cannot be used, a
// setting the file does not know and a line that is no setting each add one
// message (UTF-8) to *problems naming the setting; a bad value keeps the
// default, which the message names. Only the first ten problems are told (a
// long line shortened), then one message with the count of the others.
Settings ParseSettings(const std::string& text, std::vector<std::string>* problems);

// HotKeyRegister's modifier code for the platform's modifier flags (Mod*).
int32_t ModifierCodeForFlags(uint32_t flags);

// The settings file's path (GBK), empty when the user has no settings folder.
std::string SettingsFilePath();

// Reads the settings file of SettingsFilePath() into the settings of this
// process (the environment variable TAVRIC_DB_PASSWORD, when set, replaces
// the password). With `writeWhenMissing` a missing file is written with the
// defaults first; *wrote (when given) tells whether that happened. Problems
// go to *problems, each prefixed with the file's name.
void LoadSettings(bool writeWhenMissing, std::vector<std::string>* problems, bool* wrote = nullptr);

// The settings of this process, for the handlers. The first call without an
// earlier LoadSettings reads the file (never writing it), with its problems
// on stderr.
const Settings& CurrentSettings();
HotkeySetting HotkeyChoice();
std::string ContactAddress();
std::string GroupAddress();
std::string DownloadAddress();

}  // namespace catalogue
