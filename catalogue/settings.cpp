// The settings file tavric.ini: its default text, reading it, and the settings of this process.
#include "catalogue/settings.h"

#include <cstdio>
#include <cstdlib>

#include "catalogue/addresses.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/key_names.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/user_folders.h"

namespace catalogue {
namespace {

// The file is UTF-8 like every text a person edits on this desktop, so its
// texts are u8 literals; the default values are ASCII, the same in GBK.
constexpr const char* DefaultPassword = "Peq9Cu4Rn9Qier1Be";
constexpr const char* DefaultContact = DefaultContactAddress;
// DefaultSettings does not parse this text; HotkeySetting's member defaults (on, no modifier, key
// 40) already hold the same key.
constexpr const char* DefaultHotkey = "Down";
constexpr const char* DefaultPickKey = "Control+Alt+P";

// Lets u8 literals join std::string texts; the bytes are kept as they are.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// With 12 bad lines, 10 messages are listed and one more says "and 2 more lines".
constexpr size_t MaxProblemsTold = 10;
constexpr size_t MaxShownLength = 80;

// A piece of a line as a problem shows it: at most MaxShownLength bytes, cut
// before a UTF-8 character that would not fit, and "..." when cut.
std::string Shown(const std::string& text) {
  if (text.size() <= MaxShownLength) return text;
  size_t cut = MaxShownLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

std::string Trim(const std::string& text) {
  // Carriage returns are stripped too, so a file with CRLF line ends, split at '\n', reads the
  // same. A blank-only text gives an empty string.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change, so UTF-8 multibyte characters, whose bytes are all 0x80 or above,
    // pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// The GBK form of a UTF-8 value, or false when GBK cannot hold one of its
// characters (or the text is no UTF-8).
bool ToGbkExactly(const std::string& utf8, std::string* gbk) {
  *gbk = platform::Utf8ToGbk(utf8);
  // Any loss in the conversion makes the round trip differ from the input, and that is taken as
  // "cannot hold".
  return platform::GbkToUtf8(*gbk) == utf8;
}

// Reads "Control+Alt+F12", "Down" or "off".
bool ParseHotkey(const std::string& value, HotkeySetting* hotkey, std::string* reason) {
  const std::string lower = Lower(value);
  // Either word turns the key off in any letter case, with zero codes.
  if (lower == "off" || lower == "none") {
    *hotkey = HotkeySetting{false, 0, 0, 0};
    return true;
  }
  uint32_t flags = 0;
  size_t start = 0;
  // Each '+' ends one modifier and the text after the last '+' is the key. "Control + Shift + n"
  // gives the modifiers control and shift and the key "n". "Control+" leaves an empty key, so a
  // '+' can never itself be the key.
  for (size_t plus = value.find('+'); plus != std::string::npos; plus = value.find('+', start)) {
    const std::string modifier = Lower(Trim(value.substr(start, plus - start)));
    if (modifier == "control" || modifier == "ctrl") {
      flags |= platform::ModControl;
    } else if (modifier == "shift") {
      flags |= platform::ModShift;
    } else if (modifier == "alt" || modifier == "mod1") {
      flags |= platform::ModAlt;
    } else if (modifier == "super" || modifier == "mod4" || modifier == "win") {
      flags |= platform::ModWin;
    } else {
      *reason = "\"" + modifier + "\" is no modifier (Control, Shift, Alt, Super)";
      return false;
    }
    start = plus + 1;
  }
  const std::string key = Trim(value.substr(start));
  if (key.empty()) {
    *reason = "no key is given";
    return false;
  }
  const uint32_t virtualKey = platform::VirtualKeyForKeySymName(key);
  // A result of 0 counts as an unknown key name; the name is passed trimmed but with its letter
  // case kept.
  if (virtualKey == 0) {
    *reason = "\"" + key + "\" is no X key name that a hotkey can use";
    return false;
  }
  *hotkey = HotkeySetting{true, ModifierCodeForFlags(flags), static_cast<int32_t>(virtualKey), flags};
  return true;
}

// One entry per setting the file accepts; section and key are lowercase because the parser lowers
// both before comparing; defaultText names the kept default in a problem message.
struct Known {
  const char* section;
  const char* key;
  std::string (*defaultText)();  // the README's addresses depend on where the program is
};
constexpr Known KnownSettings[] = {
    {"catalogue", "password", [] { return std::string(DefaultPassword); }},
    {"hotkey", "key", [] { return std::string(DefaultHotkey); }},
    {"addresses", "contact", [] { return std::string(DefaultContact); }},
    {"addresses", "group", DefaultGroupAddress},
    {"addresses", "download", DefaultDownloadAddress},
    {"pick", "key", [] { return std::string(DefaultPickKey); }},
};

// Applies one setting; false with a reason when its value cannot be used.
bool Apply(const std::string& section, const std::string& key, const std::string& value, Settings* settings,
           std::string* reason) {
  // Hotkey values are key names, not GBK texts, so they skip the GBK check.
  if (section == "hotkey") return ParseHotkey(value, &settings->hotkey, reason);
  if (section == "pick") return ParseHotkey(value, &settings->pickKey, reason);
  std::string gbk;
  // The GBK check comes before any write, so a rejected password or address keeps its default.
  if (!ToGbkExactly(value, &gbk)) {
    *reason = "it holds a character that the catalogue's GBK texts cannot hold";
    return false;
  }
  // The password may be empty, meaning a database without password, but an address may not.
  if (section == "catalogue") {
    settings->password = gbk;
    return true;
  }
  if (gbk.empty()) {
    *reason = "an address cannot be empty";
    return false;
  }
  // Apply runs only for a KnownSettings entry, so outside catalogue, hotkey and pick the key is
  // always contact, group or download.
  std::string* address = key == "contact" ? &settings->contactAddress
                         : key == "group" ? &settings->groupAddress
                                          : &settings->downloadAddress;
  *address = gbk;
  return true;
}

// The function-local static is built from DefaultSettings on the first call, not at program start.
Settings& ProcessSettings() {
  static Settings settings = DefaultSettings();
  return settings;
}
// Set by LoadSettings, so CurrentSettings reads the file at most once unless LoadSettings is
// called again.
bool loaded = false;

bool ReadFile(const std::string& path, std::string* text) {
  platform::FileFailure failure = platform::FileFailure::None;
  auto file = platform::File::Open(path, platform::FileAccess::Read, platform::ShareMode::DenyNone, &failure);
  if (!file) return false;
  uint64_t length = 0;
  // A file over 1 MiB (1 << 20 bytes) is refused like an unreadable one, and LoadSettings then
  // reports that it cannot be read.
  if (!file->Length(&length, &failure) || length > (1u << 20)) return false;
  text->resize(static_cast<size_t>(length));
  size_t done = 0;
  if (!file->ReadAt(0, text->data(), text->size(), &done, &failure)) return false;
  // The text is cut to the bytes actually read, in case ReadAt returns fewer than the length.
  text->resize(done);
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  platform::FileFailure failure = platform::FileFailure::None;
  auto file = platform::File::Create(path, true, &failure);
  // The && chain stops at the first failing step, so a failed write or flush reports false.
  return file && file->WriteAt(0, text.data(), text.size(), &failure) && file->Flush(&failure);
}

}  // namespace

Settings DefaultSettings() {
  Settings settings;
  settings.password = DefaultPassword;
  settings.contactAddress = DefaultContact;
  settings.groupAddress = DefaultGroupAddress();
  settings.downloadAddress = DefaultDownloadAddress();
  std::string unused;
  // The pick key goes through the same parser as the file's value, so its code and flags match a
  // parsed "Control+Alt+P". The reason is ignored because the text is constant.
  ParseHotkey(DefaultPickKey, &settings.pickKey, &unused);
  return settings;
}

int32_t ModifierCodeForFlags(uint32_t flags) {
  // The codes 1 to 6 stand for these flag values; every other code is taken as
  // the flags themselves.
  switch (flags) {
    case platform::ModControl: return 1;
    case platform::ModShift: return 2;
    case platform::ModControl | platform::ModShift: return 3;
    case platform::ModAlt: return 4;
    case platform::ModControl | platform::ModAlt: return 5;
    case platform::ModShift | platform::ModAlt: return 6;
    default: return static_cast<int32_t>(flags);
  }
}

// Each value is the constant that DefaultSettings uses, so parsing this text gives the defaults
// with no problems.
std::string DefaultSettingsText() {
  return std::string(
             "# Tavric settings. Lines that start with # are comments. A setting that\n"
             "# cannot be used is reported when Tavric starts, and its default is used.\n"
             "\n"
             "[catalogue]\n"
             "# The password of the catalogue database data.kdb (empty: a database\n"
             "# without password). The environment variable TAVRIC_DB_PASSWORD, when it\n"
             "# is set, is used instead. kdb uses it too when it is given a catalogue folder.\n"
             "password = ") +
         DefaultPassword +
         "\n"
         "\n"
         "[hotkey]\n"
         "# The key that shows the next picture while another program has the focus:\n"
         "# an X key name (Down, F12, a, Page_Down, KP_5, space ...), after the\n"
         "# modifiers it needs joined by \"+\" (Control, Shift, Alt, Super), for example\n"
         "# Control+Alt+n; or off for no hotkey.\n"
         "key = " +
         DefaultHotkey +
         "\n"
         "\n"
         "[pick]\n"
         "# The key that shows the picker tavric-pick anywhere on the desktop (X11),\n"
         "# written as the hotkey above; or off. On Wayland, bind a shortcut of the\n"
         "# desktop to the command tavric-pick --toggle instead.\n"
         "key = " +
         DefaultPickKey +
         "\n"
         "\n"
         "[addresses]\n"
         + Utf8(u8"# The address that the button 联系作者 opens.\n") +
         "contact = " +
         DefaultContact +
         "\n"
         + Utf8(u8"# The address that the button 加群 opens.\n") +
         "group = " +
         DefaultGroupAddress() +
         "\n"
         "# The download address shown in the feedback panel; a click copies it.\n"
         "download = " +
         DefaultDownloadAddress() + "\n";
}

Settings ParseSettings(const std::string& text, std::vector<std::string>* problems) {
  // Starting from the defaults means a setting that is missing or rejected keeps its default.
  Settings settings = DefaultSettings();
  // Only the first few problems are told, each line shown shortened: a file of
  // many bad lines must not make a message without end.
  size_t told = 0;
  size_t untold = 0;
  auto report = [&](const std::string& problem) {
    if (told < MaxProblemsTold) {
      problems->push_back(problem);
      ++told;
    } else {
      ++untold;
    }
  };
  std::string section;
  size_t lineStart = 0;
  // Every line counts, blank and comment lines included, so the numbers match an editor's. The
  // loop ends at the end of the text, so a final '\n' adds no empty line.
  for (int lineNumber = 1; lineStart < text.size(); ++lineNumber) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = Trim(text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (line[0] == '[') {
      if (line.back() != ']') {
        report(where + "\"" + Shown(line) + "\" is neither a section nor a setting");
        // "?" matches no known section, so each setting under a broken header is reported as
        // unknown instead of landing in the previous section.
        section = "?";
        continue;
      }
      // Lowered, so "[Catalogue]" matches the entry "catalogue".
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    // The first '=' splits the line, so a value may itself contain '='; "contact = a=b" gives the
    // value "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      report(where + "\"" + Shown(line) + "\" is no setting (NAME = VALUE)");
      continue;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    std::string value = Trim(line.substr(equals + 1));
    // Quotes keep blanks at the ends of a value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const Known* known = nullptr;
    for (const Known& entry : KnownSettings) {
      // Before any header the section is empty, so "password = x" is reported as "[] password".
      if (section == entry.section && key == entry.key) known = &entry;
    }
    if (!known) {
      report(where + "[" + Shown(section) + "] " + Shown(key) + " is no setting of Tavric; it is ignored");
      continue;
    }
    std::string reason;
    if (!Apply(section, key, value, &settings, &reason)) {
      report(where + "[" + section + "] " + key + " = \"" + Shown(value) + "\" cannot be used: " + reason +
             "; the default \"" + known->defaultText() + "\" is used");
    }
  }
  // A single summary line follows the ten, however many were left out.
  if (untold > 0) {
    problems->push_back("and " + std::to_string(untold) + " more line" + (untold == 1 ? "" : "s") +
                        " with problems, not listed");
  }
  return settings;
}

std::string SettingsFilePath() {
  const std::string home = platform::UserConfigHome();
  // A folder GBK cannot hold would be read and written under another name.
  if (home.empty() || !platform::GbkHolds(platform::NativeUserConfigHome())) return std::string();
  return home + "/tavric/tavric.ini";
}

void LoadSettings(bool writeWhenMissing, std::vector<std::string>* problems, bool* wrote) {
  if (wrote) *wrote = false;
  Settings settings = DefaultSettings();
  const std::string path = SettingsFilePath();
  // This is the case in which SettingsFilePath returns empty, told here because the caller gets no
  // path to name.
  if (const std::string native = platform::NativeUserConfigHome(); !native.empty() && !platform::GbkHolds(native)) {
    problems->push_back(native + "/tavric/tavric.ini: the folder's path holds characters that GBK cannot hold; "
                        "the default settings are used");
  }
  if (!path.empty()) {
    const std::string shown = platform::GbkToUtf8(path);
    std::string text;
    // Four outcomes: the file is read and parsed; it exists but cannot be read (or is too big); it
    // is missing and written with the defaults; or it is missing and, without writeWhenMissing,
    // the defaults are used with no message. After a write the settings stay the defaults, which
    // the written text parses to.
    if (ReadFile(path, &text)) {
      std::vector<std::string> found;
      settings = ParseSettings(text, &found);
      for (const std::string& problem : found) problems->push_back(shown + ": " + problem);
    } else if (platform::FileExists(path)) {
      problems->push_back(shown + ": the file cannot be read; the default settings are used");
    } else if (writeWhenMissing) {
      // The folder is the path up to its last '/', created before the file is written.
      const std::string folder = path.substr(0, path.rfind('/'));
      if (platform::CreateDirectoryPath(folder) && WriteFile(path, DefaultSettingsText())) {
        if (wrote) *wrote = true;
      } else {
        problems->push_back(shown + ": the file cannot be written; the default settings are used");
      }
    }
  }
  // Applied after the file, and even without a settings path, so the variable always wins. It is
  // read as UTF-8 and stored as GBK like every other password.
  if (const char* password = std::getenv("TAVRIC_DB_PASSWORD")) settings.password = platform::Utf8ToGbk(password);
  // The whole set is replaced, so a second call with a changed file replaces every value.
  ProcessSettings() = settings;
  loaded = true;
}

const Settings& CurrentSettings() {
  if (!loaded) {
    std::vector<std::string> problems;
    LoadSettings(false, &problems);
    // CurrentSettings has no caller to hand its problems to, so it prints them to stderr.
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  }
  return ProcessSettings();
}

// These return copies taken from CurrentSettings, which loads the file first if LoadSettings has
// not run.
HotkeySetting HotkeyChoice() { return CurrentSettings().hotkey; }
std::string ContactAddress() { return CurrentSettings().contactAddress; }
std::string GroupAddress() { return CurrentSettings().groupAddress; }
std::string DownloadAddress() { return CurrentSettings().downloadAddress; }

}  // namespace catalogue
