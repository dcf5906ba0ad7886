// Core-library runtime commands of arithmetic, texts, conversion, files, INI files and
// the message box, the two file-search services, and the application-interface
// library's OpenAddress. Each command has the runtime's
// command form: result record (cleared), argument count, argument records.
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace runtime {

void IntegerDivide(ValueRecord* result, int count, ValueRecord* args);
void Remainder(ValueRecord* result, int count, ValueRecord* args);
void ToInteger(ValueRecord* result, int count, ValueRecord* args);
void ToText(ValueRecord* result, int count, ValueRecord* args);
void Absolute(ValueRecord* result, int count, ValueRecord* args);
void GetRunDirectory(ValueRecord* result, int count, ValueRecord* args);

// Positions count bytes from 1; a two-byte character counts 2.
void TextLength(ValueRecord* result, int count, ValueRecord* args);
void TextRight(ValueRecord* result, int count, ValueRecord* args);
// Text, sought text, optional start position, optional ignore-case flag (only
// the value 1 ignores case). A match never begins on the trail byte of a
// two-byte character.
void FindText(ValueRecord* result, int count, ValueRecord* args);
void FindTextReverse(ValueRecord* result, int count, ValueRecord* args);

void FileCopy(ValueRecord* result, int count, ValueRecord* args);
void FileDelete(ValueRecord* result, int count, ValueRecord* args);
void FileMove(ValueRecord* result, int count, ValueRecord* args);
void ReadFileBytes(ValueRecord* result, int count, ValueRecord* args);

void IniReadText(ValueRecord* result, int count, ValueRecord* args);
void IniWriteText(ValueRecord* result, int count, ValueRecord* args);
void IniSectionNames(ValueRecord* result, int count, ValueRecord* args);

void ShowMessage(ValueRecord* result, int count, ValueRecord* args);
// The window runtime tells the message box how to find a window's handle from
// its window identifier (0 when the window is not loaded).
using WindowHandleResolver = uint32_t (*)(uint32_t windowId);
void SetWindowHandleResolver(WindowHandleResolver resolver);

// The next entry of a directory search whose name is accepted, as a new text,
// or null when there is none. A non-empty `pattern` starts a new search (closing
// the one in `*handle`); an empty one continues the search in `*handle`. When
// the search runs out, it is closed and `*handle` set to 0.
char* FindFile(const char* pattern, int32_t attributeMask, int32_t filesOnly, int32_t* handle);
void CloseFind(int32_t handle);

// Application-interface library (position 3): hands the address (optional text)
// to the desktop's opener, never to a shell; a left-out address opens
// DefaultAddress. No result.
void OpenAddress(ValueRecord* result, int count, ValueRecord* args, int library);
inline constexpr const char* DefaultAddress = "https://example.com/";

}  // namespace runtime
