// The catalogue's application state, its constants and the page arithmetic that every handler shares.
#pragma once

#include <cstdint>
#include <string>

namespace catalogue {

class SearchFilter;

// Rows per list page, and the most files the picture folder may hold.
inline constexpr int32_t PageSize = 30;
inline constexpr int32_t PictureLimit = 999;
// The most records the catalogue reads at start-up (ten times the pictures it can hold).
inline constexpr int32_t MaxReadRecords = 10 * (PictureLimit + 1);

// Process-wide, touched only on the user-interface thread. The three lists are
// runtime arrays of texts (null until the program start gives them their empty
// values); the number of the picture on display is not kept here: it is the
// caption of the current-number label 透明标签1.
struct AppState {
  int32_t recordCount = 0;
  int32_t pageCount = 0;
  int32_t currentPage = 1;
  void* startupFiles = nullptr;     // full paths of the picture folder's files at start-up
  void* numberList = nullptr;       // field 1 of every record, in record order
  void* descriptionList = nullptr;  // field 4 of every record, in record order
  SearchFilter* searchFilter = nullptr;
  // Whether data.kdb is open. While it is not, every handler that would read a
  // record does nothing, so that no click can end the program with the runtime
  // error of a field read without a database.
  bool databaseOpen = false;
};

AppState& App();

// Pages for `recordCount` records: 0 for none, else the count divided by
// PageSize, rounded up.
int32_t PageCountOf(int32_t recordCount);
// The page that shows record `recordNumber` (from 1).
int32_t PageOf(int32_t recordNumber);

// The program start's first two steps: the three lists get empty
// one-dimensional arrays, the search object is made with empty lists, and the
// end-of-program routine that frees them is registered (once).
void PrepareAppState();
// Frees the lists and the search object (the end-of-program routine).
void ReleaseAppState();

// The picture folder: the program directory + "\data\", with its trailing "\".
std::string PictureFolder();

}  // namespace catalogue
