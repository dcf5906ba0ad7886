// The catalogue's application state: its lists, the search object and the page arithmetic.
#include "catalogue/app_state.h"

#include <cstring>

#include "catalogue/search_filter.h"
#include "runtime/runtime.h"

namespace catalogue {

AppState& App() {
  static AppState state;
  return state;
}

int32_t PageCountOf(int32_t recordCount) {
  return recordCount % PageSize == 0 ? recordCount / PageSize : recordCount / PageSize + 1;
}

int32_t PageOf(int32_t recordNumber) { return PageCountOf(recordNumber); }

void PrepareAppState() {
  static bool exitRoutineRegistered = false;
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
  app = AppState{};
}

int32_t TextCount(const void* array) { return static_cast<int32_t>(runtime::ArrayElementCount(array)); }

const char* TextAt(const void* array, int32_t i) {
  if (i < 0 || i >= TextCount(array)) return "";
  char* text;
  std::memcpy(&text, static_cast<const char*>(runtime::ArrayElements(const_cast<void*>(array))) + i * sizeof text,
              sizeof text);
  return runtime::TextOrEmpty(text);
}

void AppendText(void** array, const char* text) {
  size_t count = runtime::ArrayElementCount(*array);
  size_t length = text ? std::strlen(text) : 0;
  // A one-dimensional array: dimension count, size, then the element pointers.
  void* grown = runtime::RuntimeRealloc(*array, 2 * sizeof(uint32_t) + (count + 1) * sizeof(char*));
  auto* header = static_cast<uint32_t*>(grown);
  header[0] = 1;
  header[1] = static_cast<uint32_t>(count + 1);
  char* element = runtime::NewText(text, length);
  std::memcpy(static_cast<char*>(runtime::ArrayElements(grown)) + count * sizeof element, &element, sizeof element);
  *array = grown;
}

}  // namespace catalogue
