// Test fixture for the windowing layer: a recording top-level window class and a message pump.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/qt_application.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform::testing {

struct Seen {
  Hwnd hwnd;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// Messages that reached RecordingProc, in order.
inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

inline intptr_t RecordingProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Log().push_back(Seen{hwnd, message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Takes and dispatches every waiting message, several rounds so that input
// the toolkit still holds arrives too.
inline void Pump(int rounds = 3) {
  Message m;
  for (int i = 0; i < rounds; ++i) {
    ProcessToolkitEvents();
    while (PeekMessage(&m, 0, 0, 0, PmRemove)) {
      if (m.message == WmQuit) break;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}

// Asks `done` (which pumps or peeks as it needs) every 10 ms until it holds or
// the deadline passes; whether it held. What takes milliseconds on an idle
// machine can take seconds on a loaded one.
template <class Done>
bool WaitUntil(Done done, std::chrono::seconds deadline = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline std::vector<Seen> Messages(Hwnd hwnd, uint32_t message) {
  std::vector<Seen> out;
  for (const Seen& s : Log()) {
    if (s.hwnd == hwnd && s.message == message) out.push_back(s);
  }
  return out;
}

// WmCommand notifications with the given code that reached the window.
inline int Commands(Hwnd parent, Hwnd control, uint16_t code) {
  int n = 0;
  for (const Seen& s : Log()) {
    if (s.hwnd == parent && s.message == WmCommand && static_cast<Hwnd>(s.lParam) == control &&
        HiWord(s.wParam) == code) {
      ++n;
    }
  }
  return n;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_TRUE(EnsureApplication());
    WindowClass cls;
    cls.name = "TestWindow";
    cls.procedure = RecordingProc;
    cls.style = CsDblClks;
    cls.background = MakeColorRef(240, 240, 240);
    ASSERT_TRUE(RegisterClass(cls));
    SetPreTranslateHook(nullptr);
    main_ = CreateWindow(0, "TestWindow", "main", WsOverlapped | WsCaption | WsSysMenu, 10, 10, 400, 300, 0, 0);
    ASSERT_NE(main_, 0u);
    ShowWindow(main_, SwShow);
    Pump();
    Log().clear();
  }
  void TearDown() override {
    SetPreTranslateHook(nullptr);
    if (IsWindow(main_)) DestroyWindow(main_);
    Pump();
    Log().clear();
  }
  Hwnd Child(const char* cls, const char* text, uint32_t style, int x, int y, int w, int h, uint32_t id,
             uint32_t exStyle = 0) {
    return CreateWindow(exStyle, cls, text, WsChild | WsVisible | style, x, y, w, h, main_, id);
  }

  Hwnd main_ = 0;
};

}  // namespace platform::testing
