// Opening an address (a web address, a file, a folder) with the desktop's
// opener, and the test hook that observes it without launching anything.
#pragma once

#include <string>

namespace platform {

// Hands `address` (GBK) to the desktop's opener (xdg-open through Qt), never
// to a shell: the address is data, not a command line. An address with a
// scheme ("http:", "mailto:", ...) is taken as a URL; anything else names a file
// or folder ("\" or "/" separators, relative to the current directory) when one
// exists, and is otherwise read as a web address without its scheme
// ("www.example.com"). Returns false for an empty or unusable address, or when
// the opener refuses it. Who handles the request, in this order:
//  1. the in-process hook, if one is set (SetOpenAddressHook);
//  2. when the environment variable TAVRIC_OPEN_ADDRESS_REPORT is set (for
//     child processes), nothing is launched and the URL is written to stderr
//     as "[open address] <url, UTF-8>";
//  3. the desktop's opener.
bool OpenAddress(const std::string& address);

// Whether an address can be opened at all: a hook or the report variable
// answers (above), or the desktop's opener (xdg-open) is on the PATH. Without
// it OpenAddress can only fail, and the caller may say so.
bool DesktopOpenerAvailable();

// The in-process hook receives the URL that would be opened (UTF-8, as Qt
// shows it) and answers for the opener. Null removes it.
using OpenAddressHook = bool (*)(const std::string& url);
void SetOpenAddressHook(OpenAddressHook hook);

}  // namespace platform
