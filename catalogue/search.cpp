// The search box: search as you type, its focus behaviour, and the empty-row sweeper of the list.
#include <string>

#include "catalogue/app_state.h"
#include "catalogue/handlers.h"
#include "catalogue/search_filter.h"
#include "catalogue/unit_access.h"

namespace catalogue {

using namespace catalogue::unit;

void SearchChanged() {
  std::string content = TextProperty(MainUnit(编辑框1));
  if (content.empty() || content == SearchHint) return;
  int32_t matches = App().searchFilter->Filter();
  SetTextPropertyNumber(MainUnit(标签14), matches);
  SetVisible(MainUnit(标签13), true);
  SetVisible(MainUnit(标签14), true);
}

// Emptying the box raises its content-changed event, which finds the box empty and does nothing.
void SearchGotFocus() { SetTextProperty(MainUnit(编辑框1), ""); }

void SearchLostFocus() { SetTextProperty(MainUnit(编辑框1), SearchHint); }

void SweepEmptyRow() {
  const UnitRef list = MainUnit(超级列表框1);
  int32_t row = ListFindExact(list, "");
  if (row >= 0) ListDeleteItem(list, row);
}

}  // namespace catalogue
