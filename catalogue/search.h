// The search box: search as you type, its focus behaviour, the empty-row
// sweeper of the list, and the match count that a search or a category filter shows.
#pragma once

#include <cstdint>

namespace catalogue {

void SearchChanged();    // 编辑框1: content changed
void SearchGotFocus();   // 编辑框1: got focus
void SearchLostFocus();  // 编辑框1: lost focus
// One step of the empty-row sweeper: deletes the first row whose first column is empty.
void SweepEmptyRow();

// Shows "本次共搜到 `count` 张图" below the list, and hides it again.
void ShowMatchCount(int32_t count);
void HideMatchCount();

// The hint text of the search box.
inline constexpr const char* SearchHint = "输入汉字就可以搜索相关图片";

}  // namespace catalogue
