// What the small whole-program test programs share: a line printed at once, and
// the program's start from its template section and handler table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "runtime/runtime.h"
#include "window/application_image.h"
#include "window/window.h"

namespace e2e {

inline constexpr uint32_t MainId = 0x52010001, OwnId = 0x06010000;

// One line on stdout, flushed: the test script reads it while the program runs.
inline void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Initialises the runtime with the four libraries, loads window MainId, runs
// the message loop, prints "loop ended" and ends the process with status 0.
template <size_t HandlerCount>
[[noreturn]] void RunProgram(const std::string& section, window::Handler (&handlers)[HandlerCount]) {
  static const window::LibraryRecord* libraries[] = {window::CoreLibrary(), window::ExtendedUiLibrary(),
                                                     window::ExtendedFunctionLibrary(),
                                                     window::ApplicationInterfaceLibrary()};
  window::ApplicationImageDescriptor descriptor{};
  descriptor.marker = window::DescriptorMarker;
  descriptor.codeBase = handlers;
  descriptor.handlerCount = static_cast<uint32_t>(HandlerCount);
  descriptor.templateSection = section.data();
  descriptor.templateSize = static_cast<uint32_t>(section.size());
  descriptor.libraryCount = static_cast<uint32_t>(std::size(libraries));
  descriptor.libraries = libraries;
  window::InitRuntime(&descriptor);
  window::LoadWindow(MainId);
  window::RunMessageLoop();
  Print("loop ended");
  runtime::ExitProgram(0);
}

}  // namespace e2e
