// Costs of the windowing layer on the catalogue's hot paths: refilling the report
// list for a search, the 10 ms timer round trip, and typed characters through the queue.
// Sets QT_QPA_PLATFORM=offscreen unless a backend is chosen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/qt_application.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_list_view.h"
#include "platform/ui/ui_test_input.h"

namespace {

using namespace platform;

intptr_t Plain(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Scene {
  Hwnd main = 0;
  Hwnd list = 0;
  Hwnd edit = 0;
};

Scene& TheScene() {
  static Scene scene;
  if (scene.main) return scene;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
  WindowClass cls;
  cls.name = "BenchWindow";
  cls.procedure = Plain;
  RegisterClass(cls);
  scene.main = CreateWindow(0, "BenchWindow", "bench", WsCaption | WsSysMenu, 0, 0, 663, 545, 0, 0);
  scene.list = CreateWindow(WsExClientEdge, "SysListView32", "", WsChild | WsVisible | LvsReport | LvsSingleSel, 8, 40,
                            248, 416, scene.main, 100);
  for (int c = 0; c < 2; ++c) {
    ListViewColumn column;
    column.mask = LvcfText | LvcfWidth;
    column.text = const_cast<char*>(c == 0 ? "序号" : "描述");
    column.width = c == 0 ? 37 : 189;
    SendMessage(scene.list, LvmInsertColumn, static_cast<uintptr_t>(c), reinterpret_cast<intptr_t>(&column));
  }
  scene.edit = CreateWindow(WsExClientEdge, "EDIT", "", WsChild | WsVisible, 8, 8, 248, 24, scene.main, 110);
  ShowWindow(scene.main, SwShow);
  ProcessToolkitEvents();
  return scene;
}

// One search: delete every row, then append a row with number and description per match.
void BM_RefillList(benchmark::State& state) {
  Scene& scene = TheScene();
  const int rows = static_cast<int>(state.range(0));
  std::string number(8, '\0');
  for (auto _ : state) {
    SendMessage(scene.list, LvmDeleteAllItems, 0, 0);
    for (int i = 0; i < rows; ++i) {
      number = std::to_string(i + 1);
      ListViewItem item;
      item.mask = LvifText;
      item.item = i;
      item.text = number.data();
      SendMessage(scene.list, LvmInsertItem, 0, reinterpret_cast<intptr_t>(&item));
      ListViewItem cell;
      cell.subItem = 1;
      cell.text = const_cast<char*>("滑稽表情包 第一张");
      SendMessage(scene.list, LvmSetItemText, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(&cell));
    }
    ProcessToolkitEvents();  // lets the view lay out and paint the new rows
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RefillList)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

// A posted message taken and dispatched: the path of every timer tick.
void BM_PostPeekDispatch(benchmark::State& state) {
  Scene& scene = TheScene();
  Message m;
  for (auto _ : state) {
    PostMessage(scene.main, WmUser + 1, 0, 0);
    while (PeekMessage(&m, 0, 0, 0, PmRemove)) DispatchMessage(&m);
  }
}
BENCHMARK(BM_PostPeekDispatch)->Unit(benchmark::kMicrosecond);

// A typed character: toolkit key event, queue, translation, dispatch and the edit's insertion.
void BM_TypeCharacter(benchmark::State& state) {
  Scene& scene = TheScene();
  SetFocus(scene.edit);
  Message m;
  for (auto _ : state) {
    SimulateKey('A', true);
    SimulateKey('A', false);
    while (PeekMessage(&m, 0, 0, 0, PmRemove)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    state.PauseTiming();
    SetWindowText(scene.edit, "");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
