// Start-up cost of the main window: making and reading the template section, InitRuntime, and LoadWindow of 62 units.
// Run with QT_QPA_PLATFORM=offscreen, or under Xvfb for the cost of a real display connection.
#include <benchmark/benchmark.h>

#include "catalogue/catalogue_program.h"
#include "catalogue/main_window.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_paint.h"
#include "window/template_section.h"
#include "window/window.h"

namespace {

void BM_WriteMainTemplate(benchmark::State& state) {
  for (auto _ : state) {
    window::TemplateSection section;
    section.windows.push_back(window::BuildTemplateWindow(catalogue::MainWindowDescription()));
    benchmark::DoNotOptimize(window::WriteTemplateSection(section));
  }
}
BENCHMARK(BM_WriteMainTemplate)->Unit(benchmark::kMicrosecond);

void BM_ReadMainTemplate(benchmark::State& state) {
  const std::string& section = catalogue::MainTemplateSection();
  for (auto _ : state) benchmark::DoNotOptimize(window::ReadTemplateSection(section));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * section.size()));
}
BENCHMARK(BM_ReadMainTemplate)->Unit(benchmark::kMicrosecond);

void BM_InitRuntime(benchmark::State& state) {
  for (auto _ : state) {
    window::ResetRuntimeForTesting();
    window::InitRuntime(catalogue::ApplicationDescriptor());
  }
}
BENCHMARK(BM_InitRuntime)->Unit(benchmark::kMicrosecond);

// LoadWindow alone: every unit created, parented, stacked, shown, and the
// window shown and activated. Destroying it is not counted.
void BM_LoadMainWindow(benchmark::State& state) {
  window::ResetRuntimeForTesting();
  window::InitRuntime(catalogue::ApplicationDescriptor());
  for (auto _ : state) {
    window::LoadWindow(catalogue::MainWindowId);
    state.PauseTiming();
    window::DestroyLoadedWindow(catalogue::MainWindowId);
    window::ProcessWaitingMessages();
    platform::ProcessToolkitEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMainWindow)->Unit(benchmark::kMillisecond);

// The load with the toolkit's first painting of every unit, as the user sees it.
void BM_LoadAndPaintMainWindow(benchmark::State& state) {
  window::ResetRuntimeForTesting();
  window::InitRuntime(catalogue::ApplicationDescriptor());
  for (auto _ : state) {
    window::LoadWindow(catalogue::MainWindowId);
    platform::UpdateWindow(window::WindowHandle(catalogue::MainWindowId));
    platform::ProcessToolkitEvents();
    state.PauseTiming();
    window::DestroyLoadedWindow(catalogue::MainWindowId);
    window::ProcessWaitingMessages();
    platform::ProcessToolkitEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndPaintMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
