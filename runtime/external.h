// Calls of the external routines that the application declares (library and routine name).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace runtime {

struct ExternalRoutine {
  const char* library;  // GBK file name or path; empty or null lets the default libraries be searched
  const char* name;     // routine name, or "#n" for ordinal n (taken modulo 65536)
};

// Installs the application's table (indexed from 0 in declaration order). The
// table must outlive its use; every entry's cache starts empty.
void SetExternalRoutineTable(const ExternalRoutine* table, int count);

// Resolves entry `index` on first use (then from its cache) and calls it with
// `arguments`. A routine that is not found raises the runtime error with the
// "not found" message; a call whose argument count differs from the words the
// routine takes raises runtime error 6 before the routine runs. The result is
// pointer-sized: routines that return a 32-bit number leave the upper half 0.
uint64_t CallExternalRoutine(int index, const uint64_t* arguments, int count);
inline uint64_t CallExternalRoutine(int index, std::initializer_list<uint64_t> arguments) {
  return CallExternalRoutine(index, arguments.begin(), static_cast<int>(arguments.size()));
}

}  // namespace runtime
