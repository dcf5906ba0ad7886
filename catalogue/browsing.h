// Browsing: the list pages, the page and item jumps, the picture steps and
// showing the record of a list row.
#pragma once

#include <cstdint>
#include <string>

namespace catalogue {

void FirstPage();            // 按钮2 到首页
void PreviousPage();         // 按钮1 上一页
void NextPage();             // 按钮3 下一页
void JumpToTypedPage();      // 按钮4: the page typed in 编辑框2
void JumpToTypedItem();      // 按钮20: the item number typed in 编辑框8
void ShowNextPicture();      // 按钮16, the picture box's click, the hotkey
void ShowPreviousPicture();  // 按钮15
void ShowListRow();          // the picture list's current row changed

// Appends to the picture list the row of record `number`: its number and description.
void AppendRecordRow(int32_t number);

// While one of these lives, ShowListRow fills the overlay but leaves the
// picture box alone: start-up makes row 0 current and then shows 001.jpg in
// place of record 1's picture, which would be read and decoded for nothing.
struct RowPicturesSkipped {
  RowPicturesSkipped();
  ~RowPicturesSkipped();
  RowPicturesSkipped(const RowPicturesSkipped&) = delete;
  RowPicturesSkipped& operator=(const RowPicturesSkipped&) = delete;
};
// PictureFolder() + `fileName`, read whole and given to the picture box.
void LoadPicture(const std::string& fileName);

}  // namespace catalogue
