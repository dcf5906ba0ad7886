// The default addresses: the README where this build put it, so that a click
// never opens a file that is not there.
#include "catalogue/addresses.h"

#include "platform/file.h"
#include "platform/system.h"

namespace catalogue {

std::string ReadmePath() {
  const std::string program = platform::ProgramPath();
  const std::string folder = program.substr(0, program.find_last_of('/') + 1);
  const std::string installed = folder + "../share/doc/tavric/README.md";
  if (!folder.empty() && platform::FileExists(installed)) {
    // "/usr/bin/../share" reads better as "/usr/share".
    const size_t up = folder.find_last_of('/', folder.size() - 2);
    return up == std::string::npos ? installed : folder.substr(0, up + 1) + "share/doc/tavric/README.md";
  }
#ifdef TAVRIC_SOURCE_DIR
  const std::string checkout = TAVRIC_SOURCE_DIR "/README.md";
  if (platform::FileExists(checkout)) return checkout;
#endif
  return "/usr/share/doc/tavric/README.md";
}

std::string DefaultGroupAddress() { return "file://" + ReadmePath(); }

std::string DefaultDownloadAddress() { return ReadmePath(); }

}  // namespace catalogue
