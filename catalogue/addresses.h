// The addresses the feedback panel shows and opens, kept in one place: the
// defaults of the settings file's [addresses] section. None of them is anyone's
// contact or a web site: they lead to the program's own documentation, which
// the package installs, and whoever hands the program on sets their own in the
// settings file.
#pragma once

#include <string>

namespace catalogue {

// Opened by 按钮9 联系作者: the manual page.
inline constexpr char DefaultContactAddress[] = "man:tavric(1)";

// The README that this build installs beside the program: the program's
// folder/../share/doc/tavric/README.md, as an install under any prefix and
// the Debian package lay it out; for a program run from its build folder (the
// demo), the checkout's own README; else where the package puts it. GBK.
std::string ReadmePath();
// Opened by 按钮8 加群: the README, as a file address.
std::string DefaultGroupAddress();
// Shown in 编辑框6 and copied to the clipboard when it is clicked: the README's path.
std::string DefaultDownloadAddress();

}  // namespace catalogue
