// The addresses the feedback panel shows and opens, kept in one place: the
// defaults of the settings file's [addresses] section. None of them is anyone's
// contact or a web site: they lead to the program's own documentation, which
// the package installs, and whoever hands the program on sets their own in the
// settings file.
#pragma once

namespace catalogue {

// Opened by 按钮9 联系作者: the manual page.
inline constexpr char DefaultContactAddress[] = "man:tavric(1)";
// Opened by 按钮8 加群: the README that the package installs.
inline constexpr char DefaultGroupAddress[] = "file:///usr/share/doc/tavric/README.md";
// Shown in 编辑框6 and copied to the clipboard when it is clicked.
inline constexpr char DefaultDownloadAddress[] = "/usr/share/doc/tavric/README.md";

}  // namespace catalogue
