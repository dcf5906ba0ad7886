// The registration of the application's handlers in the main window's handler table.
#include "catalogue/handlers.h"

#include "catalogue/browsing.h"
#include "catalogue/categories.h"
#include "catalogue/import.h"
#include "catalogue/links.h"
#include "catalogue/main_window.h"
#include "catalogue/search.h"
#include "catalogue/startup.h"

namespace catalogue {
namespace {

using window::HandlerResult;

// A handler that runs `routine` and returns no value.
template <void (*routine)()>
HandlerResult Run(const int32_t*, int) {
  // Run<routine> adapts a routine that takes no arguments to the handler signature, and ignores
  // the event's arguments. Each routine registered below gets its own instantiation, so the table
  // holds a separate function for each one.
  routine();
  return HandlerResult::None();
}

// 按钮16's key down: the Right arrow steps forward, the Left arrow back.
HandlerResult NextButtonKey(const int32_t* args, int count) {
  // args[0] holds the key code of 按钮16's key-down event. A call without arguments, or any other
  // key, does nothing.
  constexpr int32_t KeyLeft = 37, KeyRight = 39;
  if (count < 1) return HandlerResult::None();
  if (args[0] == KeyRight) ShowNextPicture();
  if (args[0] == KeyLeft) ShowPreviousPicture();
  return HandlerResult::None();
}

}  // namespace

// Each slot is a MainHandler index, the number that EventWiring in the template stores. This must
// run before the window loads, or the window's events find empty slots and run nothing. A slot
// left unset here stays empty.
void RegisterHandlers() {
  window::Handler* table = MainWindowHandlers;
  table[HandlerWindowCreated] = Run<StartUp>;
  table[HandlerWindowDestroying] = Run<SaveCategoriesAtEnd>;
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
  // This slot is registered directly instead of through Run, because this handler is the one that
  // reads its event's argument.
  table[HandlerNextButtonKey] = NextButtonKey;
  // A click on the picture and the hotkey's label event both step forward, as 按钮16 does.
  table[HandlerPictureClicked] = Run<ShowNextPicture>;
  table[HandlerHotkeyFeedback] = Run<ShowNextPicture>;
  // 时钟1's tick runs SweepEmptyRow. The template gives this timer a period of 0.
  table[HandlerSweepTimer] = Run<SweepEmptyRow>;
  table[HandlerChoosePicture] = Run<ChoosePicture>;
  table[HandlerImportPicture] = Run<ImportPicture>;
  table[HandlerAddCategory] = Run<AddCategory>;
  table[HandlerRenameModeClicked] = Run<RenameModeClicked>;
  table[HandlerRenameCategory] = Run<RenameCategory>;
  table[HandlerAssignModeClicked] = Run<AssignModeClicked>;
  table[HandlerCategorySelected] = Run<CategorySelected>;
  table[HandlerToggleCommon] = Run<ToggleCommon>;
  table[HandlerAddressClicked] = Run<AddressClicked>;
  table[HandlerAddressLostFocus] = Run<AddressLostFocus>;
  table[HandlerOpenContact] = Run<OpenContact>;
  table[HandlerOpenGroup] = Run<OpenGroup>;
}

}  // namespace catalogue
