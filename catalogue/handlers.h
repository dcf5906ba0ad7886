// The application's routines behind the main window's events, by topic, and
// their registration in the main window's handler table.
#pragma once

#include <cstdint>
#include <string>

namespace catalogue {

// Puts every handler of the application into MainWindowHandlers (before the window loads).
void RegisterHandlers();

// ---- Start-up (startup.cpp) ----
// The creation-finished sequence of the main window.
void StartUp();
// Appends to `*list` (a runtime array of texts) the files of `folder` that
// match `pattern` (directories are skipped), each with the folder in front when
// `withPath` is true, pumping waiting messages after each; returns the list's size.
int32_t ScanFolder(const std::string& folder, const char* pattern, void** list, bool withPath);
// The message of the failed open of data.kdb: the file, the engine's code and its message.
std::string DatabaseFailureMessage(int code, const char* message);

// ---- Browsing and paging (browsing.cpp) ----
void ShowPage(int32_t page);
void SelectRowOf(int32_t number);
void JumpToItem(int32_t number);
void FirstPage();
void PreviousPage();
void NextPage();
void JumpToTypedPage();  // 按钮4: the page typed in 编辑框2
void JumpToTypedItem();  // 按钮20: the item number typed in 编辑框8
void ShowNextPicture();
void ShowPreviousPicture();
void ShowListRow();
// While one of these lives, ShowListRow fills the overlay but leaves the
// picture box alone: start-up makes row 0 current and then shows 001.jpg in
// place of record 1's picture, which would be read and decoded for nothing.
struct RowPicturesSkipped {
  RowPicturesSkipped();
  ~RowPicturesSkipped();
  RowPicturesSkipped(const RowPicturesSkipped&) = delete;
  RowPicturesSkipped& operator=(const RowPicturesSkipped&) = delete;
};
// Program directory + "\data\" + `fileName`, read whole and given to 图片框1.
void LoadPicture(const std::string& fileName);

// ---- Search (search.cpp) ----
void SearchChanged();
void SearchGotFocus();
void SearchLostFocus();
// One step of the empty-row sweeper: deletes the first row whose first column is empty.
void SweepEmptyRow();

// The hint text of the search box.
inline constexpr const char* SearchHint = "输入汉字就可以搜索相关图片";

}  // namespace catalogue
