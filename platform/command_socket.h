// One-line commands from another process of the user to the running program:
// a local (Unix) socket in $XDG_RUNTIME_DIR, one per catalogue folder. A client
// connects, writes one command line and reads one answer line; the program
// handles the command on its user-interface thread, between its other events.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The socket's path (UTF-8) for the folder `folder` (GBK, "\" or "/"): a name
// made from the folder's canonical path inside $XDG_RUNTIME_DIR, so that every
// spelling of one folder meets the same program. Empty when $XDG_RUNTIME_DIR
// is not an absolute path or the path would not fit a socket address; then
// *problem (when given) says why (UTF-8).
std::string CommandSocketPath(const std::string& folder, std::string* problem = nullptr);

enum class CommandDelivery {
  Answered,     // the program handled the command; its answer is in *answer
  NoneRunning,  // nothing listens for the folder (no socket, or a stale one)
  Failed,       // no socket path, or the program did not answer in time; *answer says why
};

// Sends `command` (one line, without the line end) to the program that
// listens for `folder` and waits up to `timeoutMs` for its answer line.
CommandDelivery SendCommand(const std::string& folder, const std::string& command, std::string* answer,
                            int timeoutMs = 10000);

// Handles one command line; returns the answer line (without the line end).
using CommandHandler = std::function<std::string(const std::string& command)>;

// Listens for commands for `folder` until StopListening or the end of the
// process; `handler` runs on the user-interface thread (the Qt application
// must exist). A stale socket left by a program that ended without removing
// it is replaced. False, with *problem (UTF-8), when there is no socket path,
// another running program already listens for the folder, or the socket
// cannot be made.
bool ListenForCommands(const std::string& folder, CommandHandler handler, std::string* problem);
// Closes the listening socket and removes its file (when it is still ours).
void StopListening();

}  // namespace platform
