// The tavric program: reads its command line and settings, chooses the
// catalogue folder (making an empty catalogue on first start), makes it the
// program directory, runs the catalogue's start routine, then the runtime's
// shutdown.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_folder.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/catalogue_program.h"
#include "catalogue/settings.h"
#include "catalogue/step_commands.h"
#include "platform/command_socket.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/user_folders.h"
#include "runtime/runtime.h"

namespace {

// Texts for the terminal are UTF-8; this file's narrow literals are GBK.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Exit status for command-line mistakes; every other failure in main and SendStep returns 1, so
// scripts can tell a wrong call from a failed one.
constexpr int ExitUsage = 2;

// The text goes to standard output as UTF-8 through Utf8, since the narrow literals of this file
// are GBK and would print garbled in a UTF-8 terminal.
void PrintHelp() {
  std::printf("%s", Utf8(u8"usage: tavric [FOLDER]\n"
                         u8"Tavric图片管理器: a catalogue of small pictures (stickers, reaction images),\n"
                         u8"each with a description, a category and a common-picture mark.\n"
                         u8"\n"
                         u8"The catalogue folder holds the database data.kdb, the pictures in data/ and\n"
                         u8"配置.ini. It is FOLDER when one is given; else the program's own folder when\n"
                         u8"that holds data.kdb; else $XDG_DATA_HOME/tavric (~/.local/share/tavric), which\n"
                         u8"is made with an empty catalogue on first start.\n"
                         u8"\n"
                         u8"Settings (the catalogue password, the global hotkey, the feedback addresses)\n"
                         u8"are in $XDG_CONFIG_HOME/tavric/tavric.ini (~/.config/tavric/tavric.ini),\n"
                         u8"written with commented defaults on first start. The environment variable\n"
                         u8"TAVRIC_DB_PASSWORD, when set, replaces the password setting.\n"
                         u8"\n"
                         u8"options:\n"
                         u8"  --next       make the Tavric running for the catalogue show the next picture,\n"
                         u8"               as the global hotkey does (bind this to a desktop shortcut where\n"
                         u8"               no program may grab keys, as on Wayland); fails with none running\n"
                         u8"  --previous   the same for the previous picture\n"
                         u8"  -h, --help   show this text and end\n"
                         u8"  --version    show the version and end\n"));
}

// Prints the message and a short usage line to standard error and returns ExitUsage, so each check
// in main can end with `return UsageError(...)`.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "tavric: %s\nusage: tavric [--next | --previous] [FOLDER]   (tavric --help tells more)\n",
               message.c_str());
  return ExitUsage;
}

// tavric --next / --previous: the running Tavric of the folder steps.
int SendStep(const std::string& command, const std::string& folder) {
  // The folder is a GBK path; only the copy shown in terminal messages is turned into UTF-8.
  const std::string shown = platform::GbkToUtf8(folder);
  std::string answer;
  // Only an Answered reply equal to CommandDone gives 0; any other answer is printed and gives 1.
  // Failed leaves the switch and prints whatever SendCommand left in answer.
  switch (platform::SendCommand(folder, command, &answer)) {
    case platform::CommandDelivery::Answered:
      if (answer == catalogue::CommandDone) return 0;
      std::fprintf(stderr, "tavric: the running Tavric answered: %s\n", answer.c_str());
      return 1;
    case platform::CommandDelivery::NoneRunning:
      std::fprintf(stderr, "tavric: no Tavric is running for the catalogue in %s\n", shown.c_str());
      return 1;
    case platform::CommandDelivery::Failed:
      break;
  }
  std::fprintf(stderr, "tavric: cannot reach a running Tavric for %s: %s\n", shown.c_str(), answer.c_str());
  return 1;
}

// The text must already be GBK; the box always has one OK button, with the caller's icon added to
// the flags.
void ShowBox(const std::string& gbkText, uint32_t icon) {
  platform::MessageBoxRequest request;
  request.caption = "Tavric";
  request.text = gbkText;
  request.flags = platform::MbOk | icon;
  platform::ShowMessageBox(request);
}

// Every path inside the runtime is GBK; a folder whose path GBK cannot hold
// would turn into another folder's name ("?"), so it is refused, named.
int RefuseUnheldFolder(const std::string& native) {
  // The terminal gets the native path unchanged, while the box text is GBK, so the path goes
  // through the display conversion there.
  std::fprintf(stderr, "tavric: cannot use the catalogue folder %s: its path holds characters that GBK cannot hold\n",
               native.c_str());
  ShowBox("无法使用图片目录：" + platform::Utf8ToGbkForDisplay(native) + "\r\n它的路径中有 GBK 无法表示的字符。",
          platform::MbIconStop);
  return 1;
}

// The error_code overload makes a missing or unreadable folder count as holding no catalogue
// instead of throwing.
bool HoldsNativeCatalogue(const std::string& native) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(native + "/data.kdb", ignored);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  std::string step;  // "next" or "previous" for --next and --previous
  bool optionsEnd = false;
  // Options are read up to a "--"; after it every argument is a folder, even one starting with
  // '-'. A lone "-" is a folder too, since an option needs more than one character. Giving --next
  // twice is allowed; only mixing --next and --previous is refused.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!optionsEnd && (argument == "-h" || argument == "--help")) {
      PrintHelp();
      return 0;
    }
    if (!optionsEnd && argument == "--version") {
      std::printf("tavric %s\n", TAVRIC_VERSION);
      return 0;
    }
    if (!optionsEnd && (argument == "--next" || argument == "--previous")) {
      const std::string command = argument == "--next" ? catalogue::NextCommand : catalogue::PreviousCommand;
      if (!step.empty() && step != command) return UsageError("--next and --previous cannot both be given");
      step = command;
    } else if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      folders.push_back(argument);
    }
  }
  // Only one folder may be given, since main chooses exactly one catalogue folder.
  if (folders.size() > 1) return UsageError("only one catalogue folder can be given");
  std::string given;
  if (!folders.empty()) {
    given = platform::GbkFolderPath(folders[0]);
    // An empty result means the argument could not be used; the absolute path is built only to
    // tell whether GBK cannot hold it or it is simply not a folder.
    if (given.empty()) {
      const std::string absolute =
          folders[0][0] == '/' ? folders[0] : platform::NativeCurrentDirectory() + "/" + folders[0];
      if (!platform::GbkHolds(absolute)) return RefuseUnheldFolder(absolute);
      return UsageError(folders[0] + " is not a folder");
    }
  } else if (const std::string program = platform::NativeProgramDirectory();
             !platform::GbkHolds(program) && HoldsNativeCatalogue(program)) {
    // With no folder given, the program folder is refused only when it would be chosen, that is
    // when it holds data.kdb, and GBK cannot hold its path.
    return RefuseUnheldFolder(program);
  }

  // A step command goes out before the settings are read, so it neither writes a settings file nor
  // makes a catalogue.
  if (!step.empty()) {
    // The folder is chosen as the running program chose it; nothing is made or read.
    return SendStep(step, catalogue::ChooseCatalogueFolder(given, platform::ProgramDirectory(),
                                                           platform::UserDataHome())
                              .path);
  }

  std::vector<std::string> problems;
  catalogue::LoadSettings(true, &problems);
  // Settings problems go to the terminal now and to a message box later, once the catalogue folder
  // is settled.
  for (const std::string& problem : problems) std::fprintf(stderr, "tavric: %s\n", problem.c_str());

  const catalogue::CatalogueFolder folder =
      catalogue::ChooseCatalogueFolder(given, platform::ProgramDirectory(), platform::UserDataHome());
  // The chosen path is already GBK, so the check runs on the native folder it came from. A folder
  // given on the command line was checked above.
  if (folder.source == catalogue::FolderSource::UserData && !platform::GbkHolds(platform::NativeUserDataHome())) {
    return RefuseUnheldFolder(platform::NativeUserDataHome() + "/tavric");
  }
  if (folder.source == catalogue::FolderSource::ProgramFolder &&
      !platform::GbkHolds(platform::NativeProgramDirectory())) {
    return RefuseUnheldFolder(platform::NativeProgramDirectory());
  }
  const std::string shownFolder = platform::GbkToUtf8(folder.path);
  std::string notice;
  // An empty catalogue is made only in the user data folder; a given folder or the program folder
  // without data.kdb just gets a warning and runs empty.
  if (folder.source == catalogue::FolderSource::UserData && !catalogue::HoldsCatalogue(folder.path)) {
    const int code = catalogue::CreateEmptyCatalogue(folder.path, catalogue::CataloguePassword());
    if (code != 0) {
      std::fprintf(stderr, "tavric: cannot make the catalogue in %s (error %d)\n", shownFolder.c_str(), code);
      ShowBox("无法建立图片目录：" + folder.path, platform::MbIconStop);
      return 1;
    }
    std::fprintf(stderr, "tavric: a new, empty catalogue was made in %s\n", shownFolder.c_str());
    notice = "已建立新的空图片目录：\r\n" + folder.path + "\r\n图片放在其中的 data 文件夹里。";
  } else if (!catalogue::HoldsCatalogue(folder.path)) {
    std::fprintf(stderr, "tavric: %s holds no data.kdb; the catalogue is empty (kdb catalogue FOLDER makes one)\n",
                 shownFolder.c_str());
  }
  // The boxes and the catalogue's start routine come after this, so both work in the chosen
  // catalogue folder.
  platform::SetProgramDirectory(folder.path);

  if (!notice.empty()) ShowBox(notice, platform::MbIconInformation);
  if (!problems.empty()) {
    std::string text = "设置文件有错误，这些设置使用默认值：";
    // The problems are UTF-8 text, while message boxes take GBK, so each one is converted.
    for (const std::string& problem : problems) text += "\r\n" + platform::Utf8ToGbk(problem);
    ShowBox(text, platform::MbIconExclamation);
  }

  // The start routine is loaded first and then run. Its status goes to the runtime's shutdown, not
  // back through main's return.
  catalogue::LoadProgram();
  int status = catalogue::RunProgram();
  runtime::ExitProgram(status);
}
