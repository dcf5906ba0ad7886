// The categories and common pictures. Not written yet: loading and saving do nothing.
#include "catalogue/categories.h"

namespace catalogue {

void LoadCategories() {}

void SaveCategories() {}

}  // namespace catalogue
