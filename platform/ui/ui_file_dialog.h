// The open and save file dialogs, answerable by a hook or the environment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- File dialogs ----
inline constexpr uint32_t OfnReadOnly = 0x00000001;
inline constexpr uint32_t OfnOverwritePrompt = 0x00000002;
inline constexpr uint32_t OfnHideReadOnly = 0x00000004;
inline constexpr uint32_t OfnNoChangeDir = 0x00000008;
inline constexpr uint32_t OfnPathMustExist = 0x00000800;
inline constexpr uint32_t OfnFileMustExist = 0x00001000;
inline constexpr uint32_t OfnCreatePrompt = 0x00002000;
struct FileDialogRequest {
  Hwnd owner = 0;
  std::string title;              // GBK; empty: "Open" / "Save As"
  // "description|pattern|description|pattern..." (GBK); a pattern lists
  // several with ";" ("*.jpg;*.png"); an empty pattern lists everything.
  std::string filter;
  int32_t filterIndex = 1;        // 1-based entry to start with; 0 for the first
  std::string initialDirectory;   // GBK; empty: the current directory
  std::string defaultExtension;   // without the dot; added to a typed name that has none
  std::string fileName;           // in: the initial name; out: the full path chosen (GBK)
  uint32_t flags = 0;             // Ofn*
};
// Shows the modal dialog; true when the user confirmed, with request->fileName
// and request->filterIndex set. Who answers, in this order:
//  1. the in-process hook (SetFileDialogHook);
//  2. the environment variable TAVRIC_FILE_DIALOG_ANSWER, for child processes:
//     empty means cancel, anything else is the chosen path (UTF-8); several
//     answers separated by line breaks are used one per dialog, the last one
//     repeating. The request is written to stderr as "[file dialog] ..." lines;
//  3. a person, through the toolkit's own dialog. When nobody can see it (the
//     offscreen backend) the request is written to stderr and cancelled.
bool GetOpenFileName(FileDialogRequest* request);
bool GetSaveFileName(FileDialogRequest* request);
using FileDialogHook = bool (*)(bool save, FileDialogRequest* request);
void SetFileDialogHook(FileDialogHook hook);

}  // namespace platform
