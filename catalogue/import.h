// The import panel: choosing a picture and adding it to the catalogue.
#pragma once

#include <string>

namespace catalogue {

// 按钮18 浏览: the common dialog, the format check and the preview.
void ChoosePicture();
// 按钮19 添加: the checks, the copy into the picture folder and the new record.
void ImportPicture();
// The extension of a path as PathFindExtensionA finds it (with its "."), or "".
std::string FileExtension(const std::string& path);

}  // namespace catalogue
