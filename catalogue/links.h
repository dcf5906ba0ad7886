// The feedback panel: the download address copied to the clipboard and the two link buttons.
#pragma once

#include <string>

namespace catalogue {

// Puts `text` (GBK) on the clipboard as CF_TEXT through the declared system routines.
void CopyTextToClipboard(const std::string& text);

void AddressClicked();     // 编辑框6, left button down: copy its content, show 标签19
void AddressLostFocus();   // 编辑框6, lost focus: hide 标签19
void OpenContact();        // 按钮9 联系作者
void OpenGroup();          // 按钮8 加群

}  // namespace catalogue
