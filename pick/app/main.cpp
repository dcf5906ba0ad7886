// tavric-pick: the picture picker. Finds the running picker and hands it the
// request of this start, or becomes the running picker itself.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_folder.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/settings.h"
#include "pick/autostart.h"
#include "pick/pick_app.h"
#include "pick/recent_copies.h"
#include "pick/single_instance.h"
#include "pick/thumbnail_cache.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/qt_application.h"
#include "platform/system.h"
#include "platform/user_folders.h"

namespace {

// Exit status for a bad command line. It is kept apart from 1, which main returns when the
// autostart file, the display or the socket fails.
constexpr int ExitUsage = 2;

// Prints the whole help to stdout. main returns 0 right after it, so arguments that come later on
// the command line are never checked.
void PrintHelp() {
  std::printf(
      "usage: tavric-pick [--toggle | --background] [FOLDER]\n"
      "       tavric-pick --autostart on|off\n"
      "Tavric Pick: press a key anywhere, type a few letters of a picture's description\n"
      "(or the initials of its pinyin: kx finds 开心), press Enter, and paste the picture\n"
      "into any chat. The picture goes to the clipboard as its file and as its bytes\n"
      "(a GIF stays animated); the picker keeps running to serve the clipboard.\n"
      "\n"
      "It shows the catalogue that tavric shows: FOLDER when one is given; else the\n"
      "program's own folder when that holds data.kdb; else $XDG_DATA_HOME/tavric.\n"
      "The key is [pick] key in $XDG_CONFIG_HOME/tavric/tavric.ini (default\n"
      "Control+Alt+P, X11 only); on Wayland bind a desktop shortcut to\n"
      "tavric-pick --toggle.\n"
      "\n"
      "options:\n"
      "  --toggle          show or hide the running picker (starting it when none runs)\n"
      "  --background      start without showing the picker\n"
      "  --autostart on|off  start the picker at login, or no longer\n"
      "  -h, --help        show this text and end\n"
      "  --version         show the version and end\n");
}

// Writes the message and the short usage line to stderr, then gives ExitUsage, so that each check
// can end main with `return UsageError(...)`.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "tavric-pick: %s\nusage: tavric-pick [--toggle | --background] [FOLDER]\n", message.c_str());
  return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  bool toggle = false;
  bool background = false;
  std::string autostart;
  // Arguments are read left to right. A lone "-" counts as a folder, since only arguments longer
  // than one character that start with '-' are taken as options.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      PrintHelp();
      return 0;
    }
    if (argument == "--version") {
      std::printf("tavric-pick %s\n", TAVRIC_VERSION);
      return 0;
    }
    if (argument == "--toggle") {
      toggle = true;
    } else if (argument == "--background") {
      background = true;
    } else if (argument == "--autostart") {
      // "--autostart" takes the next argument as its value, so "--autostart on" consumes "on". A
      // missing or other value is a usage error.
      if (i + 1 >= argc) return UsageError("--autostart needs on or off");
      autostart = argv[++i];
      if (autostart != "on" && autostart != "off") return UsageError("--autostart needs on or off");
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      folders.push_back(argument);
    }
  }
  // These checks run only after the loop, so "--help" or "--version" anywhere on the line still
  // ends with 0.
  if (folders.size() > 1) return UsageError("only one catalogue folder can be given");
  if (toggle && background) return UsageError("--toggle and --background exclude each other");

  // Autostart work ends the run here, before the socket or the display is touched. A folder or
  // --toggle given with it passes the checks above and is then ignored.
  if (!autostart.empty()) {
    const QString path = pick::AutostartPath();
    if (autostart == "on") {
      // The program path is treated as GBK bytes and turned into UTF-8 for the QString.
      const QString program = QString::fromStdString(platform::GbkToUtf8(platform::ProgramPath()));
      if (!pick::WriteAutostart(program)) {
        std::fprintf(stderr, "tavric-pick: cannot write %s\n", path.toLocal8Bit().constData());
        return 1;
      }
      std::printf("tavric-pick starts at login: %s\n", path.toLocal8Bit().constData());
    } else {
      if (!pick::RemoveAutostart()) {
        std::fprintf(stderr, "tavric-pick: cannot remove %s\n", path.toLocal8Bit().constData());
        return 1;
      }
      std::printf("tavric-pick no longer starts at login\n");
    }
    return 0;
  }

  std::string given;
  if (!folders.empty()) {
    // The folder is turned into a full path in GBK, and trailing slashes are dropped. The size
    // test keeps a lone "/" as it is.
    given = platform::FullPath(platform::Utf8ToGbk(folders[0]));
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    if (given.empty() || !platform::IsDirectory(given)) return UsageError(folders[0] + " is not a folder");
  }

  // A running picker takes the request; "ping" only asks whether one runs.
  const QString socketPath = pick::SingleInstance::SocketPathFromEnvironment();
  // --toggle sends "toggle", --background sends "ping", and a plain start sends "show". If a
  // running picker takes the request within 1000 ms, this start ends with 0.
  const QByteArray request = toggle ? "toggle" : background ? "ping" : "show";
  if (pick::SingleInstance::Send(socketPath, request, 1000)) return 0;

  // This is reached only when no picker answered, so this process must become the picker and needs
  // a display.
  if (!platform::EnsureApplication()) {
    std::fprintf(stderr, "tavric-pick: no display to show the picker on\n");
    return 1;
  }
  QApplication::setApplicationName("tavric-pick");
  QApplication::setApplicationDisplayName("Tavric Pick");
  QApplication::setDesktopFileName("tavric-pick");
  // The picker stays alive with no window open, serving the tray, the key and the clipboard.
  QApplication::setQuitOnLastWindowClosed(false);

  pick::SingleInstance instance(socketPath);
  if (!instance.Listen()) {
    // Another picker started at the same moment and won the socket.
    if (pick::SingleInstance::Send(socketPath, request, 2000)) return 0;
    // This is reached when this process could neither listen nor hand the request to another
    // picker within 2000 ms.
    std::fprintf(stderr, "tavric-pick: cannot listen on %s\n", socketPath.toLocal8Bit().constData());
    return 1;
  }

  std::vector<std::string> problems;
  // Settings are loaded before the folder is chosen and before the key is read below. Their
  // problems are printed but do not stop the start.
  catalogue::LoadSettings(true, &problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "tavric-pick: %s\n", problem.c_str());
  // An empty `given` leaves the choice to the program directory and the user data home passed with
  // it.
  const catalogue::CatalogueFolder folder =
      catalogue::ChooseCatalogueFolder(given, platform::ProgramDirectory(), platform::UserDataHome());

  pick::PickOptions options;
  options.folder = QString::fromStdString(platform::GbkToUtf8(folder.path));
  options.password = catalogue::CataloguePassword();
  options.thumbnailRoot = pick::ThumbnailCache::DefaultRoot();
  options.recentPath = pick::RecentCopies::DefaultPath();
  pick::PickApp app(options);
  // Requests from later starts arrive through Requested and are handled by PickApp::Request.
  QObject::connect(&instance, &pick::SingleInstance::Requested, &app, &pick::PickApp::Request);
  app.Reload();

  const catalogue::HotkeySetting key = catalogue::CurrentSettings().pickKey;
  // A key that cannot be grabbed only brings a warning. The picker still runs and can be reached
  // through the tray and --toggle.
  if (key.on && !app.GrabKey(key.modifierFlags, static_cast<uint32_t>(key.virtualKey))) {
    std::fprintf(stderr,
                 "tavric-pick: the [pick] key cannot be grabbed (no X11 display, or another program holds it); "
                 "bind a desktop shortcut to tavric-pick --toggle instead\n");
  }
  app.AddTrayIcon();
  // With --background the picker is not shown at first and waits for requests.
  if (!background) app.Popup().Summon(0);
  // The event loop runs until the application quits, and its result becomes the exit status.
  return QApplication::exec();
}
