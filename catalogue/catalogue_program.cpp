// The catalogue's application image descriptor and start routine.
#include "catalogue/catalogue_program.h"

#include "catalogue/app_state.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/external_routines.h"
#include "catalogue/handlers.h"
#include "catalogue/main_window.h"
#include "database/database_commands.h"
#include "window/window.h"

namespace catalogue {
namespace {

// The application's constant texts live in the program image; this block marks
// the area the runtime must never free.
const char ConstantArea[] = "";

// A static array of four library records. Its length must match the descriptor's libraryCount of
// 4.
const window::LibraryRecord* const* Libraries() {
  static const window::LibraryRecord* const libraries[] = {
      window::CoreLibrary(), window::ExtendedUiLibrary(), window::ExtendedFunctionLibrary(),
      window::ApplicationInterfaceLibrary()};
  return libraries;
}

}  // namespace

const window::ApplicationImageDescriptor* ApplicationDescriptor() {
  // The lambda builds the descriptor once, on the first call. templateSection points into the
  // string that MainTemplateSection returns, so that string must live as long as the descriptor.
  static const window::ApplicationImageDescriptor descriptor = [] {
    const std::string& section = MainTemplateSection();
    window::ApplicationImageDescriptor d{};
    d.marker = window::DescriptorMarker;
    d.buildStamp = 0x54415652;  // "TAVR"
    d.codeBase = MainWindowHandlers;
    d.constantArea = ConstantArea;
    // sizeof of the empty literal is 1, which is just its terminating NUL.
    d.constantSize = sizeof(ConstantArea);
    d.templateSection = section.data();
    d.templateSize = static_cast<uint32_t>(section.size());
    d.libraryCount = 4;
    d.libraries = Libraries();
    d.externalCount = ExternalRoutineCount;
    d.externalLibraries = ExternalLibraries();
    d.externalNames = ExternalNames();
    d.handlerCount = MainHandlerCount;
    return d;
  }();
  return &descriptor;
}

void LoadProgram() {
  // The handlers fill MainWindowHandlers, the descriptor's codeBase, before InitRuntime reads the
  // descriptor. The password prompt and the globals are ready before LoadWindow, because the
  // window's start-up runs while it loads.
  RegisterHandlers();
  window::InitRuntime(ApplicationDescriptor());
  database::commands::SetPasswordPrompt(AskForPasswordInDialog);
  PrepareAppState();
  window::LoadWindow(MainWindowId);
}

int RunProgram() {
  // Returns when the last window is gone, and the result is always 0.
  window::RunMessageLoop();
  return 0;
}

}  // namespace catalogue
