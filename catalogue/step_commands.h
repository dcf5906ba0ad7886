// The hotkey's work where no key can be grabbed: `tavric --next` and
// `tavric --previous` step the running catalogue of their folder through its
// command socket, and a hotkey that cannot work is reported once with that advice.
#pragma once

#include <string>

namespace catalogue {

// The command lines of the socket and the answer to a command done.
inline constexpr const char* NextCommand = "next";
inline constexpr const char* PreviousCommand = "previous";
inline constexpr const char* CommandDone = "ok";

// Listens on the command socket of the program directory (the catalogue
// folder) until the program ends. A folder that cannot be listened for (no
// runtime folder, another Tavric serving it) is said once on stderr.
void ListenForStepCommands();
// One command line: "next" shows the next picture as the hotkey's feedback
// does, "previous" the previous one as 上一张 does; the answer is CommandDone,
// or what was wrong with the command.
std::string AnswerStepCommand(const std::string& command);

// From now on a hotkey that the desktop cannot deliver is reported on stderr,
// once, with the advice to bind `tavric --next` to a key of the desktop.
void ReportUnusableHotkey();

}  // namespace catalogue
