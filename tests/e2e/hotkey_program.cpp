// A small program on the window runtime for the hotkey's whole-program test.
// Started plainly, it registers the Down arrow through HotKeyRegister for its
// Label and prints the registration and each feedback event; started with
// "other", it only shows a window of its own, for another program to hold the focus.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/e2e/e2e_program.h"
#include "window/command_tables.h"
#include "window/template_builder.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace {

using namespace window;
using runtime::ValueRecord;

using e2e::MainId;
using e2e::OwnId;
using e2e::Print;
constexpr uint32_t LabelId = 0x16010001, EditId = 0x16010002;
constexpr int32_t VkDown = 0x28;

// Calls a command by its name through its library's table, as an application does.
ValueRecord Call(int library, const char* name, std::vector<ValueRecord> args) {
  runtime::LibraryCommand routine = CommandRoutines(library)[CommandPosition(library, name)];
  return runtime::CallLibraryCommand(library, routine, static_cast<int>(args.size()), args.data());
}

HandlerResult Created(const int32_t*, int) {
  uint32_t main = Call(0, "GetWindowHandle", {ValueRecord::Unit(MainId, 0, TypeWindow)}).low;
  uint32_t label = Call(0, "GetWindowHandle", {ValueRecord::Unit(MainId, LabelId, TypeLabel)}).low;
  int32_t id =
      Call(2, "HotKeyRegister",
           {ValueRecord::Integer(static_cast<int32_t>(main)), ValueRecord::Integer(static_cast<int32_t>(label)),
            ValueRecord::Integer(0), ValueRecord::Integer(VkDown)})
          .Int();
  Print("registered " + std::to_string(id));
  return {};
}

HandlerResult Feedback(const int32_t* a, int count) {
  Print("feedback " + std::to_string(a[0]) + " " + std::to_string(count > 1 ? a[1] : -1));
  runtime::ExitProgram(0);
}

Handler handlers[] = {&Created, &Feedback};

std::string Section(bool other) {
  WindowDescription w;
  w.id = MainId;
  UnitDescription own =
      DescribeUnit("", TypeWindow, OwnId, 0, 0, 326, 228, FlagVisible, other ? "E2E Other" : "E2E Hotkey");
  UnitDescription label = DescribeUnit("标签1", TypeLabel, LabelId, 20, 20, 200, 24, FlagVisible, "热键");
  UnitDescription edit = DescribeUnit("编辑框1", TypeEditBox, EditId, 20, 60, 200, 24, FlagVisible | FlagTabStop);
  if (!other) {
    own.events = {{0, 0}};
    label.events = {{0, 1}};
  }
  w.units = {own, label, edit};
  TemplateSection section;
  section.windows.push_back(BuildTemplateWindow(w));
  return WriteTemplateSection(section);
}

}  // namespace

int main(int argc, char** argv) {
  static const std::string section = Section(argc > 1 && std::strcmp(argv[1], "other") == 0);
  e2e::RunProgram(section, handlers);
}
