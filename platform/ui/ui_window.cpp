// Window handles, classes, creation and destruction, procedures and texts.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/ui/ui_cursor.h"
#include "platform/ui/ui_hotkey.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_queue.h"
#include "platform/ui/ui_window.h"

namespace platform {
namespace ui {
namespace {

// Name of the Qt dynamic property that stores a window's handle on its widget. FromWidget and
// Children read it, and DestroyWindow clears it, so a widget that outlives its window no longer
// maps to any handle.
const char* const HandleProperty = "tavricHwnd";

// The one registry of windows and classes. `windows` owns every Window by handle, and `live`
// mirrors the handles under its own mutex so Alive can answer from any thread without touching
// `windows`. A handle enters both at creation and leaves `live` before it leaves `windows`.
struct Table {
  std::unordered_map<Hwnd, std::unique_ptr<Window>> windows;
  std::map<std::string, ClassInfo> classes;  // key: lower-case name
  // Starts even and advances by 2, so every handle handed out stays even.
  Hwnd nextHandle = 0x00010010;
  std::mutex liveMutex;  // guards `live` for PostMessage from other threads
  std::unordered_set<Hwnd> live;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives every static destructor that may touch windows
  return *table;
}

// Folds only ASCII A–Z. Other bytes, including GBK bytes, are kept as they are, and a null name
// gives the empty key. Registration and lookup both go through it, which is why class names match
// regardless of case.
std::string LowerCase(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Fills the built-ins only while the map is empty. RegisterClass and CreateWindow call it first,
// so a registered class never stands alone, and one registered under a built-in's name replaces
// that built-in afterwards.
void AddBuiltInClasses(Table& table) {
  if (!table.classes.empty()) return;
  auto add = [&](const char* name, WndProc proc, Kind kind) {
    ClassInfo info;
    info.name = name;
    info.procedure = proc;
    info.style = CsDblClks;
    info.kind = kind;
    table.classes[LowerCase(name)] = info;
  };
  add("EDIT", EditProc, Kind::Edit);
  add("BUTTON", ButtonProc, Kind::Button);
  add("COMBOBOX", ComboBoxProc, Kind::ComboBox);
  add("SysListView32", ListViewProc, Kind::ListView);
  add("SysHeader32", HeaderProc, Kind::Header);
  add("msctls_statusbar32", StatusBarProc, Kind::StatusBar);
}

// Loops until it finds a handle above 1 that no window in the table holds. After the counter
// reaches the limit it restarts at the first value, so reuse is only blocked while the old window
// is still in the table.
Hwnd NewHandle(Table& table) {
  for (;;) {
    Hwnd h = table.nextHandle;
    table.nextHandle += 2;
    if (table.nextHandle >= 0xFFFFFF00u) table.nextHandle = 0x00010010;
    if (h > 1 && !table.windows.count(h)) return h;
  }
}

// Gives the resolver the top-level QWidget of the handle's window, or null for an unknown or dying
// handle.
void* OwnerWidget(uint32_t handle) {
  Window* window = Find(handle);
  return window && window->widget ? window->widget->window() : nullptr;
}

// Everything below `window` (children and owned top-level windows), deepest last.
void CollectTree(Window* window, std::vector<Window*>* out) {
  // Owned top-level windows come in too, since `parent` also holds the owner. The map is
  // unordered, so the only order kept is that each window precedes its descendants.
  out->push_back(window);
  for (auto& entry : TheTable().windows) {
    Window* other = entry.second.get();
    if (other->parent == window->handle && !other->destroying) CollectTree(other, out);
  }
}

}  // namespace

// A window marked `destroying` counts as gone even though it is still in the table. During its
// WmDestroy it is not yet marked, so its handle still answers.
Window* Find(Hwnd hwnd) {
  if (hwnd == 0) return nullptr;
  auto& windows = TheTable().windows;
  auto it = windows.find(hwnd);
  if (it == windows.end() || it->second->destroying) return nullptr;
  return it->second.get();
}

// Walks up the Qt parents to the first object carrying the handle, so an inner widget of a control
// maps to that control.
Window* FromWidget(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent()) {
    QVariant v = o->property(HandleProperty);
    if (v.isValid()) return Find(v.toUInt());
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) {
      // An owned top-level window is a Qt child of its owner: stop at window borders.
      return nullptr;
    }
  }
  return nullptr;
}

Hwnd HwndOf(const QObject* object) {
  Window* window = FromWidget(object);
  return window ? window->handle : 0;
}

// When the focus sits in a popup with no handle, such as a drop-down list, the search continues
// from the popup's parent widget. Any other top-level widget without a handle yields 0.
Hwnd FocusHwndOf(const QWidget* focus) {
  while (focus) {
    if (Window* window = FromWidget(focus)) return window->handle;
    const QWidget* top = focus->window();
    if (!top || !(top->windowType() == Qt::Popup)) return 0;
    focus = top->parentWidget();
  }
  return 0;
}

// Qt keeps the last child on top, so the reverse walk yields topmost first, as GetWindow expects.
// Widgets without the property, owned top-level windows and children re-parented elsewhere are
// skipped.
std::vector<Window*> Children(const Window* parent) {
  std::vector<Window*> result;
  if (!parent || !parent->widget) return result;
  const QObjectList& list = parent->widget->children();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    QVariant v = (*it)->property(HandleProperty);
    if (!v.isValid()) continue;
    Window* w = Find(v.toUInt());
    if (w && w->child && w->parent == parent->handle) result.push_back(w);
  }
  return result;
}

// Sorted by handle, which follows creation order until the handle counter wraps.
std::vector<Window*> TopLevelWindows() {
  std::vector<Window*> result;
  for (auto& entry : TheTable().windows) {
    if (!entry.second->child && !entry.second->destroying) result.push_back(entry.second.get());
  }
  std::sort(result.begin(), result.end(), [](Window* a, Window* b) { return a->handle < b->handle; });
  return result;
}

// Climbs only child-to-parent links and stops at a top-level window. An owned window is therefore
// not a descendant of its owner, and a window is not its own descendant.
bool IsDescendant(Hwnd ancestor, Hwnd hwnd) {
  for (Window* w = Find(hwnd); w && w->child; w = Find(w->parent)) {
    if (w->parent == ancestor) return true;
  }
  return false;
}

bool Alive(Hwnd hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.liveMutex);
  return table.live.count(hwnd) != 0;
}

QString ToQ(const std::string& gbk) {
  std::u16string text = GbkToUtf16(gbk);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQ(const char* gbk) { return gbk ? ToQ(std::string(gbk)) : QString(); }

std::string FromQ(const QString& text) {
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<size_t>(text.size())));
}

// Returns the bytes copied, without the terminator. Example: text "a" plus one two-byte character
// (3 bytes) with size 3 gives n = 2. The scan takes 'a' (i = 1), finds the lead byte would end at
// 3 > 2, stops, and copies just "a".
size_t CopyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  // Never cut a double-byte character in half.
  if (n < text.size()) {
    size_t i = 0;
    while (i < n) {
      size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      if (i + step > n) break;
      i += step;
    }
    n = i;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// Gives a handle to a header widget that the list view already made. Unlike CreateWindow, it sends
// no WmCreate and does no placing, but the handle is in both `windows` and `live`.
Hwnd AdoptHeader(Window& listView, QWidget* header) {
  Table& table = TheTable();
  AddBuiltInClasses(table);
  auto owned = std::make_unique<Window>();
  Window& window = *owned;
  window.handle = NewHandle(table);
  window.windowClass = table.classes[LowerCase("SysHeader32")];
  window.procedure = window.windowClass.procedure;
  window.style = WsChild | WsVisible;
  window.parent = listView.handle;
  window.child = true;
  window.widget = header;
  header->setProperty(HandleProperty, QVariant(static_cast<uint>(window.handle)));
  Hwnd handle = window.handle;
  table.windows[handle] = std::move(owned);
  std::lock_guard<std::mutex> lock(table.liveMutex);
  table.live.insert(handle);
  return handle;
}

// wParam packs the control id (low word) and the notification code (high word), and lParam carries
// the control's handle. A top-level window notifies no one.
void NotifyCommand(const Window& window, uint16_t code) {
  if (!window.child) return;
  SendMessage(window.parent, WmCommand, MakeWParam(window.id, code), static_cast<intptr_t>(window.handle));
}

// The header is filled in even for a top-level window, which then gets 0. Otherwise the parent
// procedure's result is returned.
intptr_t NotifyParent(const Window& window, NotifyHeader* header, int32_t code) {
  header->hwndFrom = window.handle;
  header->idFrom = window.id;
  header->code = code;
  if (!window.child) return 0;
  return SendMessage(window.parent, WmNotify, window.id, reinterpret_cast<intptr_t>(header));
}

}  // namespace ui

using namespace ui;

// Every registered class is Kind::Custom, so the window is drawn by its procedure. Registering a
// name again overwrites the entry.
bool RegisterClass(const WindowClass& windowClass) {
  if (!windowClass.name || !*windowClass.name || !windowClass.procedure) return false;
  Table& table = TheTable();
  AddBuiltInClasses(table);
  ClassInfo info;
  info.name = windowClass.name;
  info.procedure = windowClass.procedure;
  info.style = windowClass.style;
  info.cursor = windowClass.cursor;
  info.background = windowClass.background;
  info.kind = Kind::Custom;
  table.classes[LowerCase(windowClass.name)] = info;
  return true;
}

Hwnd CreateWindow(uint32_t exStyle, const char* className, const char* text, uint32_t style, int32_t x,
                  int32_t y, int32_t width, int32_t height, Hwnd parent, uint32_t id, void* createData) {
  EnsureRuntime();
  if (!QApplication::instance()) return 0;
  Table& table = TheTable();
  AddBuiltInClasses(table);
  auto found = table.classes.find(LowerCase(className));
  if (found == table.classes.end()) return 0;
  Window* parentWindow = nullptr;
  if (parent != 0) {
    parentWindow = Find(parent);
    if (!parentWindow) return 0;
  }
  // WsChild without an existing parent fails, and a built-in control must be a child.
  bool child = (style & WsChild) && parentWindow;
  if ((style & WsChild) && !parentWindow) return 0;
  if (found->second.kind != Kind::Custom && !child) return 0;  // controls live in a window

  auto owned = std::make_unique<Window>();
  Window& window = *owned;
  window.handle = NewHandle(table);
  window.windowClass = found->second;
  window.procedure = found->second.procedure;
  window.style = style;
  window.exStyle = exStyle;
  // A top-level window's id is always 0, whatever the caller passed.
  window.id = child ? id : 0;
  window.parent = parent;
  window.child = child;
  window.text = text ? text : "";
  window.requestedHeight = height;
  // The handle is registered before the widget is built, so the Create* functions and WmCreate can
  // already find the window.
  table.windows[window.handle] = std::move(owned);
  {
    std::lock_guard<std::mutex> lock(table.liveMutex);
    table.live.insert(window.handle);
  }

  QWidget* parentWidget = parentWindow ? parentWindow->widget.data() : nullptr;
  QWidget* widget = nullptr;
  switch (window.windowClass.kind) {
    case Kind::Edit: widget = CreateEdit(window, parentWidget); break;
    case Kind::Button: widget = CreateButton(window, parentWidget); break;
    case Kind::ComboBox: widget = CreateComboBox(window, parentWidget); break;
    case Kind::ListView: widget = CreateListView(window, parentWidget); break;
    case Kind::StatusBar: widget = CreateStatusBar(window, parentWidget); break;
    case Kind::Header:
    case Kind::Custom: widget = CreateCustom(window, parentWidget); break;
  }
  widget->setProperty(HandleProperty, QVariant(static_cast<uint>(window.handle)));
  window.widget = widget;
  widget->setEnabled(!(style & WsDisabled));
  // Custom classes always get their cursor applied. Built-in classes only get it when their class
  // entry names one.
  if (window.windowClass.cursor || window.windowClass.kind == Kind::Custom) {
    SetWindowCursor(window.handle, 0);
  }
  PlaceWidget(window, x, y, width, height);

  CreateParams params;
  params.className = className;
  params.text = text;
  params.style = style;
  params.exStyle = exStyle;
  params.parent = parent;
  params.id = id;
  params.createData = createData;
  Hwnd handle = window.handle;
  // A WmCreate handler may destroy the window itself, so the check uses Find. Only `handle` is
  // used here, because `window` may already be freed.
  if (SendMessage(handle, WmCreate, 0, reinterpret_cast<intptr_t>(&params)) == -1 || !Find(handle)) {
    DestroyWindow(handle);
    return 0;
  }
  // The status bar is docked only after WmCreate has succeeded.
  if (window.windowClass.kind == Kind::StatusBar) DockStatusBar(window);
  if (style & WsVisible) {
    window.style &= ~WsVisible;  // ShowWindow sets it again and sends WmShowWindow
    ShowWindow(handle, child ? SwShow : SwShowNoActivate);
  } else {
    // A window created without WsVisible is hidden explicitly.
    widget->setVisible(false);
  }
  return handle;
}

// Works in three passes over the tree. First WmDestroy goes to each window, parent before child,
// skipping any that an earlier handler already destroyed. Then the windows are marked, deepest
// first, and their timers, hotkeys and `live` entries dropped. Finally their handles are unmapped
// and the entries freed.
bool DestroyWindow(Hwnd hwnd) {
  Window* window = Find(hwnd);
  if (!window) return false;
  std::vector<Window*> tree;
  CollectTree(window, &tree);
  // Hide first so that the focus leaves while every handle still answers.
  if (window->widget && window->widget->isVisible()) window->widget->setVisible(false);
  // Capture is released if it belongs to the window or any of its descendants.
  if (GetCapture() && (GetCapture() == hwnd || IsDescendant(hwnd, GetCapture()))) ReleaseCapture();
  for (Window* w : tree) {
    if (!Find(w->handle)) continue;
    SendMessage(w->handle, WmDestroy, 0, 0);
  }
  Table& table = TheTable();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    Window* w = *it;
    w->destroying = true;
    StopTimers(w->handle);
    UnregisterHotKey(w->handle, -1);
    {
      std::lock_guard<std::mutex> lock(table.liveMutex);
      table.live.erase(w->handle);
    }
  }
  // Read before the erase loop below frees `window`.
  QWidget* widget = window->widget.data();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    Window* w = *it;
    // Clearing the property makes FromWidget ignore these widgets while they wait to be released.
    if (w->widget) w->widget->setProperty(HandleProperty, QVariant());
    table.windows.erase(w->handle);
  }
  if (widget) ReleaseWidgetLater(widget);
  SyncFocus();
  SyncActivation();
  // Inside a toolkit call, for example from a procedure, the widgets wait. Otherwise they are
  // released at once.
  if (!InToolkit()) ReleaseWidgets();
  return true;
}

bool IsWindow(Hwnd hwnd) { return Find(hwnd) != nullptr; }

WndProc GetWindowProc(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->procedure : nullptr;
}

WndProc SetWindowProc(Hwnd hwnd, WndProc procedure) {
  Window* window = Find(hwnd);
  // A null procedure is refused and the current one kept. The result is null for an unknown
  // window.
  if (!window || !procedure) return nullptr;
  WndProc previous = window->procedure;
  window->procedure = procedure;
  return previous;
}

intptr_t CallWindowProc(WndProc procedure, Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A null procedure falls back to the default handling.
  if (!procedure) return DefWindowProc(hwnd, message, wParam, lParam);
  return procedure(hwnd, message, wParam, lParam);
}

uintptr_t GetWindowUserData(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->userData : 0;
}

void SetWindowUserData(Hwnd hwnd, uintptr_t data) {
  if (Window* window = Find(hwnd)) window->userData = data;
}

std::string GetClassName(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->windowClass.name : std::string();
}

uint32_t GetWindowStyle(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->style : 0;
}

uint32_t GetWindowExStyle(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->exStyle : 0;
}

namespace {

// A changed frame moves the client area: children keep their client positions.
void FrameChanged(Window& window, int oldFrame) {
  // Example: if the frame grows by 2 pixels, each child widget moves by (2, 2), so its client
  // position is unchanged. WmSize then reports the new client area.
  int delta = FrameWidth(window) - oldFrame;
  if (delta == 0 || !window.widget) return;
  for (Window* child : Children(&window)) {
    if (child->widget) child->widget->move(child->widget->pos() + QPoint(delta, delta));
  }
  SendSizeMessage(window);
}

}  // namespace

void SetWindowStyle(Hwnd hwnd, uint32_t style) {
  Window* window = Find(hwnd);
  if (!window) return;
  // Measured before the change, so FrameChanged can shift the children by the difference.
  int oldFrame = FrameWidth(*window);
  const uint32_t kept = WsVisible | WsDisabled | WsChild | WsPopup;
  // Example: a visible window given WsBorder keeps WsVisible and gains WsBorder, and any other old
  // bits, such as WsCaption, are dropped.
  window->style = (window->style & kept) | (style & ~kept);
  if (window->windowClass.kind == Kind::Edit) ApplyEditStyle(*window);
  if (window->widget) window->widget->update();
  FrameChanged(*window, oldFrame);
}

void SetWindowExStyle(Hwnd hwnd, uint32_t exStyle) {
  Window* window = Find(hwnd);
  if (!window) return;
  int oldFrame = FrameWidth(*window);
  window->exStyle = exStyle;
  FrameChanged(*window, oldFrame);
  if (window->widget) {
    // WsExTransparent turns into the Qt attribute that lets mouse events pass through the widget.
    window->widget->setAttribute(Qt::WA_TransparentForMouseEvents, (exStyle & WsExTransparent) != 0);
    window->widget->update();
  }
  if (window->windowClass.kind == Kind::Edit) ApplyEditStyle(*window);
}

uint32_t GetDlgCtrlID(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->id : 0;
}

// Searches direct children only, topmost first, so with duplicate ids the topmost one wins. An
// unknown parent gives 0.
Hwnd GetDlgItem(Hwnd parent, uint32_t id) {
  Window* window = Find(parent);
  for (Window* child : Children(window)) {
    if (child->id == id) return child->handle;
  }
  return 0;
}

bool SetWindowText(Hwnd hwnd, const char* text) {
  if (!Find(hwnd)) return false;
  // Sent rather than stored, so a subclassed procedure sees it. A result of 0 reports failure.
  return SendMessage(hwnd, WmSetText, 0, reinterpret_cast<intptr_t>(text)) != 0;
}

std::string GetWindowText(Hwnd hwnd) {
  if (!Find(hwnd)) return std::string();
  intptr_t length = SendMessage(hwnd, WmGetTextLength, 0, 0);
  if (length <= 0) return std::string();
  // One extra byte for the terminator that CopyOut writes.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  intptr_t copied = SendMessage(hwnd, WmGetText, buffer.size(), reinterpret_cast<intptr_t>(buffer.data()));
  // Clamped to [0, length] whatever the procedure returns. Example: length 5 and copied 5 give a
  // 5-byte string.
  buffer.resize(static_cast<size_t>(std::max<intptr_t>(0, std::min<intptr_t>(copied, length))));
  return buffer;
}

Hwnd GetParent(Hwnd hwnd) {
  Window* window = Find(hwnd);
  return window ? window->parent : 0;
}

Hwnd SetParent(Hwnd hwnd, Hwnd newParent) {
  Window* window = Find(hwnd);
  Window* parent = Find(newParent);
  // Only a child can move, and never under itself or one of its own descendants, which would make
  // a loop.
  if (!window || !window->child || !parent || newParent == hwnd || IsDescendant(hwnd, newParent)) return 0;
  Hwnd previous = window->parent;
  if (previous == newParent) return previous;
  Rect rect;
  // Taken while the old parent still applies, so the same numbers are reused in the new parent.
  GetWindowRectInParent(hwnd, &rect);
  window->parent = newParent;
  bool visible = (window->style & WsVisible) != 0;
  window->widget->setParent(parent->widget);
  PlaceWidget(*window, rect.left, rect.top, rect.Width(), rect.Height());
  // Qt hides a widget when its parent changes, so the visibility comes back from the WsVisible
  // bit.
  window->widget->setVisible(visible);
  return previous;
}

Hwnd GetWindow(Hwnd hwnd, uint32_t relation) {
  Window* window = Find(hwnd);
  if (!window) return 0;
  if (relation == GwChild) {
    std::vector<Window*> children = Children(window);
    return children.empty() ? 0 : children.front()->handle;
  }
  // GwOwner answers only for a top-level window. The sibling relations below answer only for
  // children.
  if (relation == GwOwner) return window->child ? 0 : window->parent;
  if (!window->child) return 0;
  std::vector<Window*> siblings = Children(Find(window->parent));
  if (siblings.empty()) return 0;
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GwHwndFirst: return siblings.front()->handle;
    case GwHwndLast: return siblings.back()->handle;
    // A window missing from its parent's list gets 0 for next and previous, but first and last
    // still answer.
    case GwHwndNext: return (it != siblings.end() && it + 1 != siblings.end()) ? (*(it + 1))->handle : 0;
    case GwHwndPrev: return (it != siblings.end() && it != siblings.begin()) ? (*(it - 1))->handle : 0;
    default: return 0;
  }
}

intptr_t DefWindowProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* window = Find(hwnd);
  if (!window) return 0;
  switch (message) {
    case WmSetText: {
      // A null text stores the empty string. Only a top-level window shows it as its title.
      window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (!window->child && window->widget) window->widget->setWindowTitle(ToQ(window->text));
      return 1;
    }
    case WmGetTextLength: return static_cast<intptr_t>(window->text.size());
    // wParam is the buffer size and lParam the buffer.
    case WmGetText: return static_cast<intptr_t>(CopyOut(window->text, reinterpret_cast<char*>(lParam), wParam));
    case WmEraseBkgnd: {
      auto* context = reinterpret_cast<PaintContext*>(wParam);
      // wParam carries the paint context. NoBackground draws nothing and returns 0.
      if (!context || window->windowClass.background == NoBackground) return 0;
      Rect client;
      GetClientRect(hwnd, &client);
      FillRect(context, client, window->windowClass.background);
      return 1;
    }
    case WmSysCommand:
      // The low four bits of the command are masked off before comparing.
      if ((wParam & 0xFFF0) == ScClose) SendMessage(hwnd, WmClose, 0, 0);
      else if ((wParam & 0xFFF0) == ScMinimize) ShowWindow(hwnd, SwMinimize);
      else if ((wParam & 0xFFF0) == ScMaximize) ShowWindow(hwnd, SwShowMaximized);
      else if ((wParam & 0xFFF0) == ScRestore) ShowWindow(hwnd, SwRestore);
      return 0;
    case WmClose: DestroyWindow(hwnd); return 0;
    case WmCommand:
    case WmNotify:
      // Notifications climb child by child to the top-level window, where they stop with 0.
      if (window->child) return SendMessage(window->parent, message, wParam, lParam);
      return 0;
    case WmKeyDown:
    case WmKeyUp:
    case WmSysKeyDown:
    case WmSysKeyUp:
    case WmMouseMove:
    case WmLButtonDown:
    case WmLButtonUp:
    case WmLButtonDblClk:
    case WmRButtonDown:
    case WmRButtonUp:
    case WmRButtonDblClk:
    case WmMButtonDown:
    case WmMButtonUp:
    case WmMButtonDblClk:
    case WmMouseWheel:
      // Input goes to the toolkit's default handling for the window.
      DefaultInput(*window, message, wParam, lParam);
      return 0;
    default: return 0;
  }
}

// Lets message boxes find their owner's widget.
void ui::RegisterOwnerResolver() { SetMessageBoxOwnerResolver(OwnerWidget); }

}  // namespace platform
