// Process services: the program file and directory, the current directory, time and sleep.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The full path of the program file (from /proc/self/exe), GBK with "/" separators.
std::string ProgramPath();
// For tests: ProgramPath() answers `path` (GBK, "/" separators) from now on;
// an empty path goes back to /proc/self/exe. The runtime records the program's
// directory on first use, so a test process sets this before it starts the runtime.
void SetProgramPathForTesting(const std::string& path);
// The program's directory: the program path up to, not including, the last
// separator; or the directory that SetProgramDirectory chose.
std::string ProgramDirectory();
// Makes `directory` (GBK, "/" separators, no trailing separator) the program
// directory that ProgramDirectory reports from now on, in place of the program
// file's folder: the application keeps its catalogue elsewhere. Call it before
// the runtime starts, which reads the program directory once. An empty
// directory goes back to the program file's folder.
void SetProgramDirectory(const std::string& directory);
// The program file's name without directory.
std::string ProgramFileName();

// The current directory (GBK, no trailing separator except for the root).
std::string CurrentDirectory();
// The program's directory and the current directory as the file system spells
// them (UTF-8, no trailing separator except for the root): what GBK cannot
// hold stays as it is, so a caller can tell a folder it cannot name in GBK.
std::string NativeProgramDirectory();
std::string NativeCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// This process's number, as the system knows it.
uint32_t ProcessId();
// Whether a process with this number exists (false once it has ended).
bool ProcessExists(uint32_t id);

// Milliseconds since an arbitrary fixed point (the system start), wrapping at 2^32.
uint32_t TickCount();
void Sleep(uint32_t milliseconds);

// Ends the process at once with the status's low 8 bits (-1 gives 255),
// without running static destructors.
[[noreturn]] void ExitProcess(int status);

}  // namespace platform
