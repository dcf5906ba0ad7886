// The search box: search as you type, its focus behaviour, and the empty-row sweeper of the list.
#include "catalogue/search.h"

#include <string>

#include "catalogue/app_state.h"
#include "catalogue/search_filter.h"
#include "catalogue/unit_access.h"

namespace catalogue {

using namespace catalogue::unit;

void SearchChanged() {
  std::string content = TextProperty(MainUnit(SearchBox));
  if (content.empty() || content == SearchHint) return;
  ShowMatchCount(App().searchFilter->Filter());
}

// Emptying the box raises its content-changed event, which finds the box empty and does nothing.
void SearchGotFocus() { SetTextProperty(MainUnit(SearchBox), ""); }

void SearchLostFocus() { SetTextProperty(MainUnit(SearchBox), SearchHint); }

void SweepEmptyRow() {
  const UnitRef list = MainUnit(PictureList);
  int32_t row = ListFindExact(list, "");
  if (row >= 0) ListDeleteItem(list, row);
}

void ShowMatchCount(int32_t count) {
  SetTextPropertyNumber(MainUnit(MatchCountLabel), count);
  SetVisible(MainUnit(MatchCaption), true);
  SetVisible(MainUnit(MatchCountLabel), true);
}

void HideMatchCount() {
  SetVisible(MainUnit(MatchCaption), false);
  SetVisible(MainUnit(MatchCountLabel), false);
}

}  // namespace catalogue
