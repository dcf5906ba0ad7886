// The search box: search as you type, its focus behaviour, the empty-row
// sweeper of the list, and the match count that a search or a category filter shows.
#pragma once

#include <cstdint>

namespace catalogue {

void SearchChanged();    // 编辑框1: content changed
void SearchGotFocus();   // 编辑框1: got focus
void SearchLostFocus();  // 编辑框1: lost focus
// One step of the empty-row sweeper: deletes the first row whose first column
// is empty; when there is none, stops the sweeper's timer.
void SweepEmptyRow();
// Starts the sweeper's timer (a step every 10 ms) unless it runs already. Each
// path that puts rows into the list calls it once they are in: only new rows
// can be empty, so the timer runs while there may be work and the program
// sleeps at rest.
void WakeSweeper();

// Shows "本次共搜到 `count` 张图" below the list, and hides it again.
void ShowMatchCount(int32_t count);
void HideMatchCount();

// The hint text of the search box.
inline constexpr const char* SearchHint = "输入汉字就可以搜索相关图片";

}  // namespace catalogue
