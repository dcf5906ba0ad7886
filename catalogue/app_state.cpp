// The catalogue's application state: its lists, the search object and the page arithmetic.
#include "catalogue/app_state.h"

#include "catalogue/command_access.h"
#include "catalogue/search_filter.h"
#include "runtime/runtime.h"

namespace catalogue {

// A function-local static is built on the first call and shared by every caller after it.
AppState& App() {
  static AppState state;
  return state;
}

// The count is divided by PageSize and rounded up. For example, 30 records give 1 page, 31 give 2,
// and 0 give 0.
int32_t PageCountOf(int32_t recordCount) {
  return recordCount % PageSize == 0 ? recordCount / PageSize : recordCount / PageSize + 1;
}

// Record n is on the page needed to hold n records. For example, record 30 is on page 1, 31 on
// page 2 and 45 on page 2.
int32_t PageOf(int32_t recordNumber) { return PageCountOf(recordNumber); }

void PrepareAppState() {
  static bool exitRoutineRegistered = false;
  // The earlier lists are released first, so a second call replaces them instead of leaking them;
  // the flag registers the exit routine only once.
  ReleaseAppState();
  AppState& app = App();
  app.startupFiles = runtime::NewArray(0, sizeof(char*));
  app.numberList = runtime::NewArray(0, sizeof(char*));
  app.descriptionList = runtime::NewArray(0, sizeof(char*));
  app.searchFilter = new SearchFilter();
  if (!exitRoutineRegistered) runtime::RegisterExitRoutine(&ReleaseAppState);
  exitRoutineRegistered = true;
}

void ReleaseAppState() {
  AppState& app = App();
  runtime::FreePointerArray(app.startupFiles);
  runtime::FreePointerArray(app.numberList);
  runtime::FreePointerArray(app.descriptionList);
  delete app.searchFilter;
  // Resetting every field brings the counts back to 0 and currentPage back to 1, with null lists
  // and no search object.
  app = AppState{};
}

// For example, a run directory D gives D\data\.
std::string PictureFolder() { return RunDirectory() + "\\data\\"; }

}  // namespace catalogue
