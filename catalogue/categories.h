// The categories and common pictures: the category list and its file, adding
// and renaming categories, listing a category's pictures, assigning a
// category to a picture and marking a picture as common.
#pragma once

#include <string>

namespace catalogue {

// Reads the categories of 配置.ini into the two combo boxes. The file stays on
// disk and is the list: each addition or rename changes the file as it is
// then (other programs' changes kept) and shows the list it then holds. A file
// that cannot be read is never written; the import box says so.
void LoadCategories();
// The window's about-to-be-destroyed event: writes nothing, since every
// change was written when it was made.
void SaveCategoriesAtEnd();

// A name with seven spaces before and after it, as both combo boxes hold it.
std::string PaddedName(const std::string& name);
// Why `name` cannot become a category (the message to show), or "" when it
// can. `except` is the 组合框1 index of the category being renamed (-1 for none).
std::string CategoryNameProblem(const std::string& name, int except);

void AddCategory();          // 按钮5 添加
void RenameModeClicked();    // 选择框3 修改
void RenameCategory();       // 按钮6 修改
void AssignModeClicked();    // 选择框1 勾上双击可修改
void CategorySelected();     // 组合框2 selection changed
void FilterByCategory();
void ToggleCommon();         // 按钮17 添加到常用

}  // namespace catalogue
