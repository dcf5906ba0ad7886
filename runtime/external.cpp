// External routine resolution: the default library list, the program directory, ordinals and the cache.
#include "runtime/external.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/modules.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Pairs a declaration with its lookup cache; while resolved is false the entry is looked up on its
// next call, and once it is true routine and module are reused without loading anything again.
struct Entry {
  ExternalRoutine declaration;
  bool resolved = false;
  platform::Routine routine = {};
  platform::ModuleHandle module = 0;
};

std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}

// Tried in this order when a declaration names no library; the first one that exports the name is
// kept.
const char* const defaultLibraries[] = {"Kernel32.dll", "Gdi32.dll", "User32.dll",
                                        "Advapi32.dll", "Mpr.dll",   "Shell32.dll"};

// A name starting with '#' is an ordinal: the digits after it are read as decimal and reduced
// modulo 65536, so "#65537" finds ordinal 1.
const platform::Routine* Lookup(platform::ModuleHandle module, const std::string& name) {
  if (!name.empty() && name[0] == '#') {
    unsigned long ordinal = std::strtoul(name.c_str() + 1, nullptr, 10);
    return platform::FindRoutine(module, nullptr, static_cast<uint16_t>(ordinal % 65536));
  }
  return platform::FindRoutine(module, name.c_str());
}

// Ends the program through the runtime error; the library part of the message is dropped when no
// library was named.
[[noreturn]] void NotFound(const std::string& library, const std::string& name) {
  std::string message = library.empty()
                            ? "无法找到指定DLL库文件中的输出命令“" + name + "”"
                            : "无法找到指定DLL库文件“" + library + "”中的输出命令“" + name + "”";
  RaiseRuntimeError(NoErrorCode, message.c_str());
}

void Resolve(Entry* entry) {
  std::string library = TextOrEmpty(entry->declaration.library);
  std::string name = TextOrEmpty(entry->declaration.name);
  platform::ModuleHandle module = 0;
  const platform::Routine* routine = nullptr;
  if (library.empty()) {
    // A candidate that loads but lacks the routine is freed again, so at most the module that
    // supplied the routine stays loaded.
    for (const char* candidate : defaultLibraries) {
      module = platform::LoadModule(candidate);
      if (!module) continue;
      routine = Lookup(module, name);
      if (routine) break;
      platform::FreeModule(module);
      module = 0;
    }
  } else {
    // A bare name (no ':') is tried in the program directory first and then by name alone; a name
    // containing ':' is loaded as the path it is.
    if (library.find(':') == std::string::npos) {
      module = platform::LoadModule(std::string(ProgramDirectory()) + "\\" + library);
      if (!module) module = platform::LoadModule(library);
    } else {
      module = platform::LoadModule(library);
    }
    if (module) routine = Lookup(module, name);
  }
  if (!routine) {
    // The module is freed before the error, so a failed lookup leaves nothing loaded.
    if (module) platform::FreeModule(module);
    NotFound(library, name);
  }
  // The routine record is copied into the cache, and the module handle is kept with it rather than
  // freed.
  entry->routine = *routine;
  entry->module = module;
  entry->resolved = true;
}

}  // namespace

// Replacing the table drops every cached resolution; modules already loaded are not freed here.
void SetExternalRoutineTable(const ExternalRoutine* table, int count) {
  std::vector<Entry>& entries = Table();
  entries.clear();
  for (int i = 0; i < count; ++i) entries.push_back(Entry{table[i]});
}

uint64_t CallExternalRoutine(int index, const uint64_t* arguments, int count) {
  std::vector<Entry>& entries = Table();
  // An index outside the table raises the not-found error, with "#index" shown as the routine
  // name.
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
    RaiseRuntimeError(NoErrorCode, ("无法找到指定DLL库文件中的输出命令“#" + std::to_string(index) + "”").c_str());
  }
  Entry& entry = entries[static_cast<size_t>(index)];
  if (!entry.resolved) Resolve(&entry);
  // The routine would take a different number of words off the stack than were
  // pushed; it is not run with arguments missing.
  if (count != entry.routine.argumentCount) RaiseRuntimeError(ErrorStackAfterDllCall, nullptr);
  return entry.routine.entry(arguments);
}

}  // namespace runtime
