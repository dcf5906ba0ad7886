// A small program on the window runtime for the whole-program test: its own template, and handlers that print each call.
#include <cstdio>
#include <string>

#include "runtime/runtime.h"
#include "tests/e2e/e2e_program.h"
#include "window/template_builder.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace {

using namespace window;

using e2e::MainId;
using e2e::OwnId;
using e2e::Print;
// The window's first unit is the window itself (OwnId); these three identify the button and the
// two edit boxes in the template and in property calls.
constexpr uint32_t ButtonId = 0x16010001, FirstEditId = 0x16010002, SecondEditId = 0x16010003;

// Gets the edit box's content through the same property Clicked writes, copies it into a
// std::string, then frees the runtime's block, so the copy must be made before RuntimeFree.
std::string Content(uint32_t unit) {
  runtime::ValueRecord value = GetUnitProperty(MainId, unit, prop::EditContent, -1);
  std::string text = runtime::TextOrEmpty(value.TextPointer());
  runtime::RuntimeFree(value.Pointer());
  return text;
}

HandlerResult Created(const int32_t*, int) { Print("created"); return {}; }
HandlerResult Destroying(const int32_t*, int) { Print("destroying " + Content(FirstEditId)); return {}; }
// Prints the first three event arguments as integers.
HandlerResult ButtonDown(const int32_t* a, int) {
  Print("button down " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]));
  return {};
}
HandlerResult Clicked(const int32_t*, int) {
  Print("clicked");
  // Writes "go" into the first edit box through the property that Content reads back.
  SetUnitProperty(MainId, FirstEditId, prop::EditContent, -1, runtime::ValueRecord::TextValue("go"));
  return {};
}
HandlerResult FirstChanged(const int32_t*, int) { Print("changed " + Content(FirstEditId)); return {}; }
HandlerResult FirstChar(const int32_t* a, int) { Print("char " + std::to_string(a[0])); return {}; }
HandlerResult FirstLostFocus(const int32_t*, int) { Print("first lost focus"); return {}; }
HandlerResult SecondGotFocus(const int32_t*, int) { Print("second got focus"); return {}; }

// The second number of each event pair is a position in this table: Created 0, Destroying 1,
// ButtonDown 2, Clicked 3, FirstChanged 4, FirstChar 5, FirstLostFocus 6, SecondGotFocus 7;
// reordering it sends events to other handlers.
Handler handlers[] = {&Created, &Destroying, &ButtonDown, &Clicked, &FirstChanged, &FirstChar, &FirstLostFocus,
                      &SecondGotFocus};

std::string Section() {
  WindowDescription w;
  w.id = MainId;
  UnitDescription own = DescribeUnit("", TypeWindow, OwnId, 0, 0, 326, 228, FlagVisible, "E2E Demo");
  own.properties = {WordSetting(prop::WindowStartState, 1), WordSetting(prop::WindowEscapeCloses, 1)};
  own.events = {{0, 0}, {2, 1}};
  UnitDescription button =
      DescribeUnit("按钮1", TypeButton, ButtonId, 20, 20, 80, 30, FlagVisible | FlagTabStop, "Click");
  button.events = {{-1, 2}, {0, 3}};
  UnitDescription first = DescribeUnit("编辑框1", TypeEditBox, FirstEditId, 20, 70, 200, 24, FlagVisible | FlagTabStop);
  first.tabOrder = 1;
  first.events = {{0, 4}, {-11, 5}, {-8, 6}};
  // The copy keeps the first box's type, left, size and flags, and its events list is replaced
  // whole, so the second box never calls handlers 4 to 6.
  UnitDescription second = first;
  second.name = "编辑框2";
  second.id = SecondEditId;
  second.top = 110;
  second.tabOrder = 2;
  second.events = {{-7, 7}};
  w.units = {own, button, first, second};
  TemplateSection section;
  section.windows.push_back(BuildTemplateWindow(w));
  return WriteTemplateSection(section);
}

}  // namespace

int main() {
  // Static, because the runtime is given a pointer into this string and RunProgram never returns.
  static const std::string section = Section();
  e2e::RunProgram(section, handlers);
}
