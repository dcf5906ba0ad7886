// The step commands of the command socket and the report of a hotkey that
// cannot work.
#include "catalogue/step_commands.h"

#include <cstdio>

#include "catalogue/browsing.h"
#include "catalogue/command_access.h"
#include "platform/command_socket.h"
#include "platform/ui/ui_hotkey.h"
#include "runtime/runtime.h"

namespace catalogue {
namespace {

// Registered as an exit routine only after listening has started, so the socket is stopped only
// when it was opened.
void StopListeningAtExit() { platform::StopListening(); }

// The static flag makes only the first report of the process print; later hotkey failures are
// dropped silently.
void PrintHotkeyFailure(const std::string& reason) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr,
               "tavric: the global hotkey (the [hotkey] setting of tavric.ini) cannot work here: %s.\n"
               "tavric: bind the command `tavric --next` to a shortcut in the desktop's keyboard settings "
               "instead (the README tells how).\n",
               reason.c_str());
}

}  // namespace

// Either step command moves the picture and answers CommandDone; any other line leaves the picture
// as it is and answers with the command quoted, e.g. "stop" gives unknown command "stop".
std::string AnswerStepCommand(const std::string& command) {
  if (command == NextCommand) {
    ShowNextPicture();
  } else if (command == PreviousCommand) {
    ShowPreviousPicture();
  } else {
    return "unknown command \"" + command + "\"";
  }
  return CommandDone;
}

void ListenForStepCommands() {
  std::string problem;
  // On failure `problem` holds the listener's reason; the window keeps running without the socket
  // and no exit routine is registered.
  if (!platform::ListenForCommands(RunDirectory(), AnswerStepCommand, &problem)) {
    std::fprintf(stderr, "tavric: tavric --next cannot reach this window: %s\n", problem.c_str());
    return;
  }
  runtime::RegisterExitRoutine(StopListeningAtExit);
}

// StartUp calls this before RegisterHotKey, so a failure of that registration already reaches
// PrintHotkeyFailure.
void ReportUnusableHotkey() { platform::SetHotKeyFailureReport(PrintHotkeyFailure); }

}  // namespace catalogue
