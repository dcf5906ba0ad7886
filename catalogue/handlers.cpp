// The registration of the application's handlers in the main window's handler table.
#include "catalogue/handlers.h"

#include "catalogue/categories.h"
#include "catalogue/main_window.h"

namespace catalogue {
namespace {

using window::HandlerResult;

// A handler that runs `routine` and returns no value.
template <void (*routine)()>
HandlerResult Run(const int32_t*, int) {
  routine();
  return HandlerResult::None();
}

// 按钮16's key down: the Right arrow steps forward, the Left arrow back.
HandlerResult NextButtonKey(const int32_t* args, int count) {
  constexpr int32_t KeyLeft = 37, KeyRight = 39;
  if (count < 1) return HandlerResult::None();
  if (args[0] == KeyRight) ShowNextPicture();
  if (args[0] == KeyLeft) ShowPreviousPicture();
  return HandlerResult::None();
}

}  // namespace

void RegisterHandlers() {
  window::Handler* table = MainWindowHandlers;
  table[HandlerWindowCreated] = Run<StartUp>;
  table[HandlerWindowDestroying] = Run<SaveCategories>;
  table[HandlerSearchChanged] = Run<SearchChanged>;
  table[HandlerSearchGotFocus] = Run<SearchGotFocus>;
  table[HandlerSearchLostFocus] = Run<SearchLostFocus>;
  table[HandlerListRowChanged] = Run<ShowListRow>;
  table[HandlerPreviousPage] = Run<PreviousPage>;
  table[HandlerFirstPage] = Run<FirstPage>;
  table[HandlerNextPage] = Run<NextPage>;
  table[HandlerJumpToPage] = Run<JumpToTypedPage>;
  table[HandlerJumpToPicture] = Run<JumpToTypedItem>;
  table[HandlerPreviousPicture] = Run<ShowPreviousPicture>;
  table[HandlerNextPicture] = Run<ShowNextPicture>;
  table[HandlerNextButtonKey] = NextButtonKey;
  table[HandlerPictureClicked] = Run<ShowNextPicture>;
  table[HandlerHotkeyFeedback] = Run<ShowNextPicture>;
  table[HandlerSweepTimer] = Run<SweepEmptyRow>;
  // The import, category, clipboard and link handlers are not written yet.
}

}  // namespace catalogue
