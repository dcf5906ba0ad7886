// SearchFilter: the search as you type over the descriptions read at start-up.
#pragma once

#include <cstdint>

#include "catalogue/unit_access.h"

namespace catalogue {

// Holds the search box, the list that shows the result, the keep-visible flag
// and its own copies of the description and number lists (runtime arrays of
// texts, parallel). Copying the object copies both arrays deeply; destroying
// it frees them.
class SearchFilter {
 public:
  SearchFilter();
  ~SearchFilter();
  SearchFilter(const SearchFilter& other);
  SearchFilter& operator=(const SearchFilter& other);

  // Stores the units and the flag, replaces the two lists with deep copies of
  // the given arrays, and places the list at top 40, 248 x 416 pixels, visible.
  void Bind(UnitRef box, UnitRef list, int32_t keepVisible, const void* descriptions, const void* numbers);
  // Refills the list with exactly the matches, in their order: a row with the
  // number and the description of each description that contains the search
  // box's content (ignoring letter case). The list is shown unless there are
  // no descriptions at all and it is not kept visible. Returns the match count.
  int32_t Filter();

  // Adds a description and its number after the others, as the records read
  // at start-up are: a picture imported since is found by the next search.
  void Append(const char* description, const char* number);

  const void* Descriptions() const { return descriptions_; }
  const void* Numbers() const { return numbers_; }

 private:
  UnitRef box_;
  UnitRef list_;
  int32_t keepVisible_ = 0;
  void* descriptions_;
  void* numbers_;
};

}  // namespace catalogue
