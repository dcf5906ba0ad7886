// SearchFilter: binding the search box and list, and filtering the descriptions into the list.
#include "catalogue/search_filter.h"

#include "catalogue/command_access.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"

namespace catalogue {

using runtime::CopyTextArray;

// Both arrays start empty, so the destructor and copying have arrays to free and copy even when
// Bind is never called.
SearchFilter::SearchFilter()
    : descriptions_(runtime::NewArray(0, sizeof(char*))), numbers_(runtime::NewArray(0, sizeof(char*))) {}

SearchFilter::~SearchFilter() {
  runtime::FreePointerArray(descriptions_);
  runtime::FreePointerArray(numbers_);
}

SearchFilter::SearchFilter(const SearchFilter& other)
    : box_(other.box_),
      list_(other.list_),
      keepVisible_(other.keepVisible_),
      descriptions_(CopyTextArray(other.descriptions_)),
      numbers_(CopyTextArray(other.numbers_)) {}

// The self-check keeps an object from freeing its own arrays before they are copied, and both
// copies are taken before the old arrays are freed, so the object holds its old arrays until the
// new ones exist.
SearchFilter& SearchFilter::operator=(const SearchFilter& other) {
  if (this == &other) return *this;
  void* descriptions = CopyTextArray(other.descriptions_);
  void* numbers = CopyTextArray(other.numbers_);
  runtime::FreePointerArray(descriptions_);
  runtime::FreePointerArray(numbers_);
  box_ = other.box_;
  list_ = other.list_;
  keepVisible_ = other.keepVisible_;
  descriptions_ = descriptions;
  numbers_ = numbers;
  return *this;
}

void SearchFilter::Bind(UnitRef box, UnitRef list, int32_t keepVisible, const void* descriptions,
                        const void* numbers) {
  box_ = box;
  list_ = list;
  keepVisible_ = keepVisible;
  // The copies are made before the old arrays go, so binding an object's own
  // lists again is safe.
  void* newDescriptions = CopyTextArray(descriptions);
  void* newNumbers = CopyTextArray(numbers);
  runtime::FreePointerArray(descriptions_);
  runtime::FreePointerArray(numbers_);
  descriptions_ = newDescriptions;
  numbers_ = newNumbers;
  SetIntegerProperty(list_, window::prop::Top, 40);
  SetIntegerProperty(list_, window::prop::Width, 248);
  SetIntegerProperty(list_, window::prop::Height, 416);
  SetVisible(list_, true);
}

int32_t SearchFilter::Filter() {
  ListDeleteAll(list_);
  int32_t count = 0;
  std::string sought = TextProperty(box_, window::prop::EditContent);
  size_t size = runtime::TextArrayCount(descriptions_);
  for (size_t i = 0; i < size; ++i) {
    // A row is appended for every description, but only a match gets its two texts, so each
    // unmatched description leaves a row with an empty first column.
    int32_t row = ListAppendRow(list_);
    const char* description = runtime::TextArrayAt(descriptions_, i);
    // Any result other than -1 counts as a match.
    if (FindTextIgnoringCase(description, sought.c_str()) != -1) {
      ListSetItemText(list_, row, 0, runtime::TextArrayAt(numbers_, i));
      ListSetItemText(list_, row, 1, description);
      ++count;
    }
  }
  // ListItemCount counts those empty rows too: with 5 descriptions and no match it gives 5 and the
  // list stays shown, so the list hides only when there are no descriptions and keepVisible_ is
  // zero.
  SetVisible(list_, !(ListItemCount(list_) == 0 && keepVisible_ == 0));
  return count;
}

}  // namespace catalogue
