// The runtime's public services: memory, texts and byte sets, conversions,
// the fatal runtime error report, exit routines and external routine calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/value.h"

namespace runtime {

// ---- Memory (blocks that cross the command boundary) ----
void* RuntimeAlloc(size_t size);                  // never null; raises "分配 %d 字节内存失败!" on failure
void* RuntimeRealloc(void* block, size_t size);   // null behaves as RuntimeAlloc; copies constant-area blocks out
void RuntimeFree(void* block);                    // ignores null and constant-area blocks
void MakeArrayWritable(size_t elementSize, void** arrayVariable);

// The application's read-only constant area, recorded at start-up.
void SetConstantArea(const void* start, size_t length);
bool InConstantArea(const void* p);

// ---- Texts, byte sets and arrays in their runtime layouts ----
// A new text holding `length` bytes plus a NUL; null when length is 0.
char* NewText(const char* bytes, size_t length);
char* NewText(const std::string& bytes);
// A text for reading: "" for null.
inline const char* TextOrEmpty(const char* text) { return text ? text : ""; }
// A new byte set (dimension count 1, length, bytes); null when length is 0.
void* NewByteSet(const void* bytes, size_t length);
size_t ByteSetLength(const void* byteSet);        // 0 for null
const uint8_t* ByteSetData(const void* byteSet);  // null for null
// A new one-dimensional array of `count` elements of `elementSize` bytes (contents cleared).
void* NewArray(size_t count, size_t elementSize);
size_t ArrayElementCount(const void* array);      // product of the dimension sizes; 0 for null
void* ArrayElements(void* array);                 // first element
// Frees a text or byte-set array together with its owned element blocks.
void FreePointerArray(void* array);
// Arrays of texts, each element a text block the array owns (null for the empty text).
size_t TextArrayCount(const void* array);                      // 0 for null
const char* TextArrayAt(const void* array, size_t index);      // "" for an empty element or beyond the end
// Grows a one-dimensional array of texts by a copy of `text` (null appends the empty text).
void AppendToTextArray(void** array, const char* text);
// A deep copy: a new one-dimensional array with a new text per element.
void* CopyTextArray(const void* array);

// ---- Conversions (never fail) ----
// Numbers, truth values, dates and texts as text; a byte set or a numeric array
// up to its first zero byte; null for every other kind. The caller frees.
char* ValueToText(const ValueRecord& value);
// Only the kinds with a text form of their own (the message box shows these).
char* ValueToTextBasic(const ValueRecord& value);
int32_t ValueToInteger(const ValueRecord& value);
std::string HalfWidthFold(const char* text);
// Numeric value of any numeric kind, as double (0 for other kinds).
double NumericValue(const ValueRecord& value);

// ---- Fatal runtime error report ----
// Codes of the runtime error table; NoErrorCode reports the given message alone.
enum RuntimeErrorCode : int {
  NoErrorCode = 0,
  ErrorSubscriptOutOfRange = 1,
  ErrorNotNumeric = 2,
  ErrorDimensionMismatch = 3,
  ErrorSubscriptBelowOne = 4,
  ErrorTypeMismatch = 5,
  ErrorStackAfterDllCall = 6,
  ErrorNoReturnedValue = 7,
  ErrorOnlyEqualityComparable = 8,
  ErrorChoiceIndexOutOfRange = 9,
  ErrorRedimensionSize = 10,
  ErrorArgumentType = 11,
};
// Shows "运行时出错!..." in a message box captioned "错误" and ends the process
// with exit code -1 (status 255). A code alone takes its message from the table.
[[noreturn]] void RaiseRuntimeError(int code, const char* message);
const char* RuntimeErrorMessage(int code);        // the table's message, or null
std::string RuntimeErrorReport(int code, const char* message);  // the report text (GBK)

// ---- Program end ----
using ExitRoutine = void (*)();
void RegisterExitRoutine(ExitRoutine routine);
[[noreturn]] void ExitProgram(int exitCode);

// ---- Start-up ----
// Records the constant area and the program's directory and file name, and
// makes the program's directory the current directory.
void StartRuntime(const void* constantStart, size_t constantLength);
// The program's directory (no trailing separator) and its file name, GBK,
// owned by the runtime; recorded on first use if StartRuntime has not run.
const char* ProgramDirectory();
const char* ProgramFileName();

// ---- Commands ----
// A text argument that is null is replaced by a pointer to a constant empty
// string before the command runs; the result record starts cleared.
ValueRecord CallCommand(Command command, int count, ValueRecord* args);
ValueRecord CallLibraryCommand(int library, LibraryCommand command, int count, ValueRecord* args);

}  // namespace runtime
