// The runtime commands the handlers call, and the one caller of the libraries'
// commands by name: texts and numbers, the message box, files and the folder
// walk, INI files, the hotkey and the open-address command. Units are reached
// through unit_access.h, records through record_access.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace catalogue {

// ---- Calling the commands ----
// Library positions of the application's libraries, as its image lists them.
enum LibraryPosition : int {
  CoreLibrary = 0,
  ExtendedUiLibrary = 1,
  ExtendedFunctionLibrary = 2,
  ApplicationInterfaceLibrary = 3,
};

// A library command found by its name in the library's command table
// (window/command_tables.h) on its first call; a name the table lacks is the
// runtime error "命令不存在: <name>".
class LibraryCommand {
 public:
  LibraryCommand(int library, const char* name) : library_(library), name_(name) {}
  runtime::ValueRecord Call(int count, runtime::ValueRecord* args);

 private:
  int library_;
  const char* name_;
  runtime::LibraryCommand routine_ = nullptr;
};

// A text argument: the empty text goes as a null text, as the runtime passes it.
runtime::ValueRecord TextArgument(const char* text);
runtime::ValueRecord TextArgument(const std::string& text);
// Takes a text result: its bytes ("" for null), and the block freed.
std::string TakeText(runtime::ValueRecord value);

// ---- Texts and numbers ----
std::string ToText(int32_t number);
int32_t ToInteger(const char* text);
// FindText of `sought` in `text` from the start, ignoring letter case: position from 1, or -1.
int32_t FindTextIgnoringCase(const char* text, const char* sought);
// FindTextReverse of `sought` in `text`, comparing bytes exactly: position from 1, or -1.
int32_t FindTextFromEnd(const char* text, const char* sought);
// The bytes of the GBK character that starts at text[i]: 2 for a lead byte
// with a byte after it, else 1.
size_t CharacterLength(const std::string& text, size_t i);

// ---- The message box (flags and answers in message_boxes.h) ----
// ShowMessage; caption null uses the runtime's default.
int32_t ShowMessage(const char* text, int32_t flags = 0, const char* caption = nullptr);

// ---- Files ----
// GetRunDirectory, without a trailing "\".
std::string RunDirectory();
// ReadFileBytes: the whole file as a new byte set (null when empty or unreadable); the caller frees it.
void* ReadFileBytes(const std::string& path);
bool CopyFileTo(const std::string& source, const std::string& target);
bool DeleteFileNamed(const std::string& path);
// The two file operations the runtime has no command for, from the platform's
// file layer: whether a file exists, and the rename of `fresh` over `target`
// in one step (a reader sees the old file or the new one, never none).
bool FileExists(const std::string& path);
bool ReplaceFileWith(const std::string& fresh, const std::string& target);
// The directory search of `pattern` ("folder\*.*"), files only: `visit` gets
// each file's name without its folder, in the order the search finds them.
void ForEachFile(const std::string& pattern, const std::function<void(const char* name)>& visit);

// ---- INI files (IniReadText, IniWriteText, IniSectionNames) ----
std::string IniRead(const std::string& file, const std::string& section, const char* key);
// A null key deletes the section, a null value the key.
bool IniWrite(const std::string& file, const std::string& section, const char* key, const char* value);
std::vector<std::string> IniSections(const std::string& file);

// ---- The extended-function and application-interface libraries ----
// HotKeyRegister: the hotkey's identifier, or 0.
int32_t RegisterHotKey(uint32_t windowHandle, uint32_t targetHandle, int32_t modifiers, int32_t virtualKey);
// OpenAddress.
void OpenAddressInShell(const std::string& address);

}  // namespace catalogue
