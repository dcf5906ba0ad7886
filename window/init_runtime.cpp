// InitRuntime: the descriptor, the hidden owner, the libraries, the template section; and the request entry.
#include <cstdlib>
#include <string>

#include "platform/qt_application.h"
#include "platform/system.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"
#include "runtime/external.h"
#include "runtime/requests.h"
#include "runtime/runtime.h"
#include "window/runtime_state.h"
#include "window/unit_object.h"

namespace window {
namespace {

// Filled by InitRuntime and read back through RequestService, which hands out c_str pointers into
// directory and fileName. The externals array is passed by its data() pointer to
// SetExternalRoutineTable, so none of these may change while a library or the runtime can still
// hold those pointers.
struct StartInfo {
  std::string directory;  // with a trailing backslash
  std::string fileName;
  std::vector<runtime::ExternalRoutine> externals;
};

// A function-local static, built on first use and kept until the process ends, so the pointers
// handed out from it stay valid across calls.
StartInfo& Start() {
  static StartInfo info;
  return info;
}

// Window procedure of the hidden owner. The exit request's wParam is the exit code, and every
// other message goes to the default procedure.
intptr_t HiddenOwnerProc(platform::Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Another thread's ExitProgram: the main thread performs the shutdown.
  if (message == MsgExitRequest) runtime::ExitProgram(static_cast<int>(wParam));
  return platform::DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the class under the same name that CreateWindow then uses. The zero-sized popup is
// kept in State().hiddenOwner, which both ShutdownWindows and ResetRuntimeForTesting destroy.
void CreateHiddenOwner() {
  platform::WindowClass hidden;
  hidden.name = "_ZK_HideOwner";
  hidden.procedure = &HiddenOwnerProc;
  platform::RegisterClass(hidden);
  State().hiddenOwner = platform::CreateWindow(platform::WsExToolWindow, "_ZK_HideOwner", "", platform::WsPopup,
                                               0, 0, 0, 0, 0, 0);
}

// Turns a section offset into the handler table entry; false for a damaged offset.
bool ResolveHandler(uint32_t offset, Handler** handler) {
  const ApplicationImageDescriptor* descriptor = State().descriptor;
  // NoHandlerOffset is the one offset meaning no handler: it succeeds with a null entry and is
  // never range-checked.
  if (offset == NoHandlerOffset) {
    *handler = nullptr;
    return true;
  }
  // The offset is an index into the handler table, so it must be below handlerCount. For example,
  // with 10 handlers offset 9 resolves, while offset 10 fails and rejects the whole section.
  if (!descriptor->codeBase || offset >= descriptor->handlerCount) return false;
  *handler = descriptor->codeBase + offset;
  return true;
}

bool LoadTemplateSection() {
  const ApplicationImageDescriptor* descriptor = State().descriptor;
  std::string_view bytes(static_cast<const char*>(descriptor->templateSection), descriptor->templateSize);
  std::optional<TemplateSection> section = ReadTemplateSection(bytes);
  if (!section) return false;
  // Records are gathered here and moved into State().windows only after every window has resolved,
  // so a failed load leaves the window table as it was.
  std::vector<std::unique_ptr<WindowRecord>> records;
  for (TemplateWindow& stored : section->windows) {
    auto record = std::make_unique<WindowRecord>();
    record->id = stored.id;
    for (TemplateUnit& unit : stored.units) {
      UnitRecord loaded;
      for (const TemplateEvent& event : unit.events) {
        LoadedEvent entry{event.event, nullptr};
        if (!ResolveHandler(event.offset, &entry.handler)) return false;
        loaded.events.push_back(entry);
      }
      // Only menu items have their menu handler resolved; for other units menuHandler keeps the
      // value UnitRecord gave it.
      if (unit.IsMenuItem() && !ResolveHandler(unit.menuHandler, &loaded.menuHandler)) return false;
      loaded.stored = std::move(unit);
      record->units.push_back(std::move(loaded));
    }
    // A window without its own unit cannot be created; it stays in the table
    // and fails when it is loaded.
    stored.units.clear();
    record->stored = std::move(stored);
    records.push_back(std::move(record));
  }
  for (std::unique_ptr<WindowRecord>& record : records) State().windows.push_back(std::move(record));
  return true;
}

// The window runtime's part of the program's end: no more idle routines, every
// loaded window unloaded (their about-to-be-destroyed events run), the
// libraries told, the hidden owner gone.
void ShutdownWindows() {
  RuntimeState& state = State();
  // Set before UnloadAllWindows, so code run by the windows' destroy events already sees the
  // exiting state.
  state.exiting = true;
  UnloadAllWindows();
  // A runtime that was never initialised, or has been reset, has no descriptor. Then only the
  // windows and the hidden owner are dealt with.
  if (const ApplicationImageDescriptor* descriptor = state.descriptor) {
    for (uint32_t k = 0; k < descriptor->libraryCount; ++k) {
      const LibraryRecord* library = descriptor->libraries[k];
      if (library && library->notify) library->notify(RequestProgramEnds, 0, 0);
    }
  }
  if (state.hiddenOwner) platform::DestroyWindow(state.hiddenOwner);
  state.hiddenOwner = 0;
}

// Adapter installed by InitRuntime: the runtime passes 64-bit values, which are narrowed to
// intptr_t for RequestService and the result widened back.
uint64_t WindowRequests(int request, uint64_t first, uint64_t second) {
  return static_cast<uint64_t>(RequestService(request, static_cast<intptr_t>(first), static_cast<intptr_t>(second)));
}

}  // namespace

void InitRuntime(const ApplicationImageDescriptor* descriptor) {
  RuntimeState& state = State();
  state.descriptor = descriptor;
  state.buildStamp = descriptor->buildStamp;
  // The constant area, and the program's directory as the current directory.
  runtime::StartRuntime(descriptor->constantArea, descriptor->constantSize);
  // OLE has nothing to initialise here.
  Start().directory = std::string(runtime::ProgramDirectory()) + "\\";
  Start().fileName = runtime::ProgramFileName();
  // The platform application must exist before any window, the hidden owner created below
  // included.
  platform::EnsureApplication();
  runtime::SetWindowRequestHandler(&WindowRequests);
  CreateHiddenOwner();
  platform::SetPreTranslateHook(&PreTranslate);
  // Cleared first so that a second InitRuntime does not append a second copy of the list.
  Start().externals.clear();
  for (uint32_t k = 0; k < descriptor->externalCount; ++k) {
    Start().externals.push_back({descriptor->externalLibraries[k], descriptor->externalNames[k]});
  }
  runtime::SetExternalRoutineTable(Start().externals.data(), static_cast<int>(Start().externals.size()));
  // Each library receives RequestService's address before the template section is loaded, so it
  // can already make requests through it.
  for (uint32_t k = 0; k < descriptor->libraryCount; ++k) {
    const LibraryRecord* library = descriptor->libraries[k];
    if (library && library->notify) library->notify(RequestInitialise, reinterpret_cast<intptr_t>(&RequestService), 0);
  }
  // A damaged template section is fatal, and nothing from it has reached State().windows.
  if (!LoadTemplateSection()) runtime::RaiseRuntimeError(runtime::NoErrorCode, "载入窗口模板数据段出错!");
  // Registered at most once per process: the flag is not cleared by ResetRuntimeForTesting, so
  // repeated test runs do not stack exit routines.
  if (!state.exitRoutineRegistered) runtime::RegisterExitRoutine(&ShutdownWindows);
  state.exitRoutineRegistered = true;
  state.initialised = true;
}

void ResetRuntimeForTesting() {
  RuntimeState& state = State();
  state.released.clear();
  state.windows.clear();
  state.units.clear();
  state.idleRoutines.clear();
  state.eventBlock = 0;
  state.hasEventSource = false;
  state.running = false;
  state.exiting = false;
  state.descriptor = nullptr;
  state.initialised = false;
  if (state.hiddenOwner) platform::DestroyWindow(state.hiddenOwner);
  state.hiddenOwner = 0;
}

// Single entry for library requests; the meaning of first and second depends on the request, and
// unknown requests return 0.
intptr_t RequestService(int request, intptr_t first, intptr_t second) {
  RuntimeState& state = State();
  switch (request) {
    case RequestWindowTable: return reinterpret_cast<intptr_t>(&state.windows);
    case RequestTypeDescriptor: return reinterpret_cast<intptr_t>(TypeDescriptor(static_cast<uint32_t>(first)));
    case RequestProgramDirectory: return reinterpret_cast<intptr_t>(Start().directory.c_str());
    case RequestProgramFileName: return reinterpret_cast<intptr_t>(Start().fileName.c_str());
    // first points to a LoadRequest; a null pointer or a failed load gives 0, success gives 1.
    case RequestLoadWindow: {
      const auto* load = reinterpret_cast<const LoadRequest*>(first);
      return load && LoadWindowFor(load->windowId, load->ownerHandle, load->modal) ? 1 : 0;
    }
    // Both look a unit up by window id (first) and unit id (second), and only in a window that is
    // loaded. RequestFindObject returns null when nothing is found, while RequestObject raises a
    // runtime error instead.
    case RequestFindObject:
    case RequestObject: {
      UnitObject* object = nullptr;
      if (WindowRecord* record = FindWindowRecord(static_cast<uint32_t>(first)); record && record->window) {
        if (UnitRecord* unit = record->Find(static_cast<uint32_t>(second))) object = unit->object;
      }
      if (!object && request == RequestObject) {
        runtime::RaiseRuntimeError(runtime::NoErrorCode, "指定窗口或窗口组件不存在或尚未载入");
      }
      return reinterpret_cast<intptr_t>(object);
    }
    // Acted on only when second is 0, with the window id in first; the result is 0 either way.
    case RequestUnitDestroyed:
      if (WindowRecord* record = FindWindowRecord(static_cast<uint32_t>(first)); record && second == 0) {
        WindowDestroyed(record);
      }
      return 0;
    case RequestRaiseEvent: return RaiseEvent(reinterpret_cast<EventRecord*>(first)) ? 1 : 0;
    case RequestBlockEvents: BlockEvents(); return 0;
    case RequestUnblockEvents: UnblockEvents(); return 0;
    case RequestEventSource: {
      auto* source = reinterpret_cast<EventSource*>(first);
      return source && CurrentEventSource(source) ? 1 : 0;
    }
    case RequestProcessMessages: ProcessWaitingMessages(); return 0;
    // second chooses the allocator: 0 uses the runtime's heap, any other value uses std::malloc.
    case RequestAllocate:
      if (second == 0) return reinterpret_cast<intptr_t>(runtime::RuntimeAlloc(static_cast<size_t>(first)));
      return reinterpret_cast<intptr_t>(std::malloc(static_cast<size_t>(first)));
    case RequestFree: runtime::RuntimeFree(reinterpret_cast<void*>(first)); return 0;
    case RequestReallocate:
      return reinterpret_cast<intptr_t>(runtime::RuntimeRealloc(reinterpret_cast<void*>(first), static_cast<size_t>(second)));
    case RequestRuntimeError: runtime::RaiseRuntimeError(runtime::NoErrorCode, reinterpret_cast<const char*>(first));
    case RequestExitProgram: runtime::ExitProgram(static_cast<int>(first));
    default: return 0;
  }
}

}  // namespace window
