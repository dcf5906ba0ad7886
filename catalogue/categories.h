// The categories and common pictures: loading and saving the category list.
#pragma once

namespace catalogue {

// Reads the categories of 配置.ini into the two combo boxes and deletes the file.
void LoadCategories();
// Writes the categories of 组合框1 back into 配置.ini.
void SaveCategories();

}  // namespace catalogue
