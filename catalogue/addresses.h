// The addresses the feedback panel shows and opens, kept in one place. None of
// them is a real web site: the download address is a local placeholder that a
// person who hands the program on replaces with where they publish it.
#pragma once

namespace catalogue {

// Shown in 编辑框6 and copied to the clipboard when it is clicked.
inline constexpr char DownloadAddress[] = "http://localhost/tavric/download/";

}  // namespace catalogue
