// A small test program for the in-process window tests: its own template, a logging handler table and pumping helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/template_builder.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace window::testing {

inline constexpr int HandlerCount = 32;

// Every call of a logging handler, as "h<k>(args...)".
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// What logging handler k returns (nothing by default).
inline HandlerResult* Returns() {
  static HandlerResult returns[HandlerCount];
  return returns;
}
// An optional action run inside handler k before it returns.
using Action = void (*)(const int32_t* args, int count);
inline Action* Actions() {
  static Action actions[HandlerCount];
  return actions;
}

template <int K>
HandlerResult LogHandler(const int32_t* args, int count) {
  std::string call = "h" + std::to_string(K) + "(";
  for (int i = 0; i < count; ++i) call += (i ? "," : "") + std::to_string(args[i]);
  Calls().push_back(call + ")");
  if (Actions()[K]) Actions()[K](args, count);
  return Returns()[K];
}

template <int... K>
void FillHandlers(Handler* table, std::integer_sequence<int, K...>) {
  ((table[K] = &LogHandler<K>), ...);
}

inline Handler* HandlerTable() {
  static Handler table[HandlerCount];
  return table;
}

// Starts the runtime on a section made from the windows' descriptions.
class TestProgram {
 public:
  void Start(const std::vector<WindowDescription>& windows) {
    TemplateSection section;
    for (const WindowDescription& window : windows) section.windows.push_back(BuildTemplateWindow(window));
    StartWithSection(WriteTemplateSection(section));
  }

  void StartWithSection(std::string bytes) {
    ResetRuntimeForTesting();
    Calls().clear();
    for (int k = 0; k < HandlerCount; ++k) {
      Returns()[k] = {};
      Actions()[k] = nullptr;
    }
    FillHandlers(HandlerTable(), std::make_integer_sequence<int, HandlerCount>());
    section_ = std::move(bytes);
    descriptor_ = {};
    descriptor_.marker = DescriptorMarker;
    descriptor_.codeBase = HandlerTable();
    descriptor_.handlerCount = HandlerCount;
    descriptor_.templateSection = section_.data();
    descriptor_.templateSize = static_cast<uint32_t>(section_.size());
    descriptor_.libraryCount = 4;
    descriptor_.libraries = libraries_;
    InitRuntime(&descriptor_);
  }

 private:
  std::string section_;
  ApplicationImageDescriptor descriptor_{};
  const LibraryRecord* libraries_[4] = {CoreLibrary(), ExtendedUiLibrary(), ExtendedFunctionLibrary(),
                                        ApplicationInterfaceLibrary()};
};

// Lets the toolkit deliver input and dispatches every waiting message.
inline void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    platform::ProcessToolkitEvents();
    ProcessWaitingMessages();
  }
}

// The test window's own unit: the same place and size in every test.
inline UnitDescription OwnUnit(uint32_t id, std::string caption, uint32_t flags = FlagVisible) {
  return DescribeUnit("", TypeWindow, id, 40, 40, 406, 328, flags, std::move(caption));
}

// Reads a text property, freeing the runtime's copy.
inline std::string TextProperty(uint32_t window, uint32_t unit, int position) {
  runtime::ValueRecord value = GetUnitProperty(window, unit, position, -1);
  std::string text = runtime::TextOrEmpty(value.TextPointer());
  runtime::RuntimeFree(value.Pointer());
  return text;
}

inline int32_t IntProperty(uint32_t window, uint32_t unit, int position) {
  return GetUnitProperty(window, unit, position, -1).Int();
}

inline void SetText(uint32_t window, uint32_t unit, int position, const char* text) {
  SetUnitProperty(window, unit, position, -1, runtime::ValueRecord::TextValue(text));
}

inline void SetInt(uint32_t window, uint32_t unit, int position, int32_t value) {
  SetUnitProperty(window, unit, position, -1, runtime::ValueRecord::Integer(value));
}

// The runtime's messages are GBK; the error report on stderr is UTF-8.
inline const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace window::testing
