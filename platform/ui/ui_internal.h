// Shared state of the windowing layer's files: the handle table, the toolkit
// widgets behind handles, and the hand-over between Qt events and messages.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"

class QEvent;
class QPainter;

namespace platform {

// What a paint context holds while a window is painted.
struct PaintContext {
  QPainter* painter = nullptr;
  Hwnd hwnd = 0;
  Rect invalid;
};

namespace ui {

enum class Kind { Custom, Edit, Button, ComboBox, ListView, Header, StatusBar };

struct ClassInfo {
  std::string name;
  WndProc procedure = nullptr;
  uint32_t style = 0;
  uint32_t cursor = 0;
  ColorRef background = NoBackground;
  Kind kind = Kind::Custom;
};

// Per-control state of the built-in classes.
struct ControlData {
  virtual ~ControlData() = default;
};

struct Window {
  Hwnd handle = 0;
  ClassInfo windowClass;
  WndProc procedure = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t id = 0;
  Hwnd parent = 0;        // the parent of a child, the owner of a top-level window
  bool child = false;
  uintptr_t userData = 0;
  std::string text;       // GBK: caption of top-level and registered-class windows
  QPointer<QWidget> widget;
  uint32_t cursor = 0;
  int32_t requestedHeight = 0;  // a combo box's height with its list dropped
  bool destroying = false;
  bool sizeSent = false;  // the client size and origin last reported by WmSize / WmMove
  bool positionSent = false;
  QSize sentSize;
  QPoint sentPosition;
  std::unique_ptr<ControlData> data;
};

// ---- Handle table (ui_window.cpp) ----
Window* Find(Hwnd hwnd);  // null for unknown and destroyed windows
// The window of a widget or of its nearest ancestor that has one.
Window* FromWidget(const QObject* object);
Hwnd HwndOf(const QObject* object);
// The window that holds the keyboard focus when `focus` has it: a control's
// own drop-down list (a toolkit popup) counts as the control.
Hwnd FocusHwndOf(const QWidget* focus);
std::vector<Window*> Children(const Window* parent);  // stacking order, topmost first
std::vector<Window*> TopLevelWindows();
bool IsDescendant(Hwnd ancestor, Hwnd hwnd);
bool Alive(Hwnd hwnd);  // any thread

// ---- Texts ----
QString ToQ(const std::string& gbk);
QString ToQ(const char* gbk);
std::string FromQ(const QString& text);
// Copies GBK text into a caller's buffer of `size` bytes with a NUL; returns bytes copied.
size_t CopyOut(const std::string& text, char* buffer, size_t size);

// ---- Geometry (ui_geometry.cpp) ----
// Width of the frame that a registered-class child draws around its client area.
int FrameWidth(const Window& window);
// Nominal frame of a top-level window: left, top, right, bottom.
struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Margins TopLevelFrame(uint32_t style, uint32_t exStyle);
// Where client (0, 0) lies inside the window's widget.
QPoint ClientOrigin(const Window& window);
QPoint ClientOrigin(Hwnd hwnd);
// Places the widget for an outer rectangle in the parent's client area (or the screen).
void PlaceWidget(Window& window, int32_t x, int32_t y, int32_t width, int32_t height);
// Sends WmSize to the window (and re-docks status bars inside it).
void SendSizeMessage(Window& window);
void SendMoveMessage(Window& window);
void DockStatusBars(Window& parent);
void DockStatusBar(Window& statusBar);

// ---- Toolkit scope and widget release (ui_queue.cpp) ----
// Marks code that runs inside Qt's own event handling; widgets are deleted
// only when none is running.
class ToolkitScope {
 public:
  ToolkitScope();
  ~ToolkitScope();
  ToolkitScope(const ToolkitScope&) = delete;
  ToolkitScope& operator=(const ToolkitScope&) = delete;
};
bool InToolkit();
void ReleaseWidgetLater(QWidget* widget);
void ReleaseWidgets();

// ---- Offered files (ui_file_offer.cpp) ----
// Watches a message about to be dispatched for the drag and the Ctrl+C of a
// window that offers a file. True for the Ctrl+C key press, which the offer
// takes; every other message goes on unchanged.
bool ObserveForFileOffer(const Message& message);

// ---- Start-up (ui_runtime.cpp) ----
// The application object, the queue, the input filter, the module routines and
// the fonts, made once on first use.
void EnsureRuntime();

// ---- Queue (ui_queue.cpp) ----
// The queue's side of the start-up: the object that wakes the queue up.
void StartQueue();
// How many of our message calls (GetMessage, PeekMessage, WaitMessage,
// ProcessToolkitEvents) are running, nested.
int PumpDepth();
// What the queue does with each message it dispatches while a toolkit dialog
// runs its own loop, before the window procedure gets it (TranslateMessage).
using MessageTranslator = bool (*)(const Message* message);
void SetMessageTranslator(MessageTranslator translator);
// Keeps the screen position of a pointer event (mouse, wheel, enter) as the
// position that messages are stamped with; other events are ignored.
void NotePointerEvent(const QEvent& event);
// Queues an input message with the toolkit event behind it (owned).
void QueueInput(Message message, QEvent* event);
// Replaces a waiting WmMouseMove of the same window, else queues.
void QueueMouseMove(Message message, QEvent* event);
void QueueFront(const Message& message);
// The toolkit event behind the message being dispatched to (hwnd, message),
// with the wParam it was queued with; null when there is none.
std::unique_ptr<QEvent> TakeDispatchedEvent(Hwnd hwnd, uint32_t message, uintptr_t* originalWParam);
// The toolkit event behind a queued message (still owned by the queue), or null.
QEvent* StoredEventOf(const Message& message);
void StopTimers(Hwnd hwnd);

// ---- Input (ui_input.cpp) ----
// Puts desktop input into the queue and makes TranslateMessage the queue's translator.
void InstallInputFilter();
// Hands the event to Qt as if the desktop delivered it now (bypassing the filter).
void Replay(QObject* receiver, QEvent* event);
// True while a replay runs, except inside a message call of ours started
// within it: input that arrives while our own message calls run the toolkit is
// queued even inside a replay.
bool Replaying();
// Types a WmChar character into a control that takes text.
void TypeCharacter(Window& window, uintptr_t character);
// Keeps the focus and activation messages in step with the toolkit.
void SyncFocus();
void SyncActivation();
// DefWindowProc's handling of input: lets the toolkit act on the event behind the message.
void DefaultInput(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void RegisterOwnerResolver();
uint32_t KeyStateFromModifiers(Qt::KeyboardModifiers modifiers);

// ---- Keys (ui_keys.cpp) ----
uint32_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers, quint32 nativeKeysym);
int QtKeyFromVirtualKey(uint32_t virtualKey);
// The text a US keyboard types for the key ("" for none).
QString TextForVirtualKey(uint32_t virtualKey, bool shift);

// ---- Built-in controls ----
QWidget* CreateEdit(Window& window, QWidget* parent);
QWidget* CreateButton(Window& window, QWidget* parent);
QWidget* CreateComboBox(Window& window, QWidget* parent);
QWidget* CreateListView(Window& window, QWidget* parent);
QWidget* CreateStatusBar(Window& window, QWidget* parent);
QWidget* CreateCustom(Window& window, QWidget* parent);
intptr_t EditProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t ButtonProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t ComboBoxProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t ListViewProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t HeaderProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t StatusBarProc(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Style changes of a built-in control.
void ApplyEditStyle(Window& window);
// Typed input reaches an edit as GBK characters, so a character that GBK
// cannot hold arrives as "?": the edit keeps what it was (CharactersGbkCannotHold).
void NoteCharacterGbkCannotHold(Hwnd hwnd, char32_t character);
// Registers the header of a list view as a child window; returns its handle.
Hwnd AdoptHeader(Window& listView, QWidget* header);

// Sends WmCommand(id, code) from the control to its parent.
void NotifyCommand(const Window& window, uint16_t code);
// Sends WmNotify with the record (which starts with a NotifyHeader) to the parent.
intptr_t NotifyParent(const Window& window, NotifyHeader* header, int32_t code);

// ---- Painting (ui_paint.cpp) ----
void SetUpFonts();
QFont ToQFont(const Font& font);
// The height of one character cell of the font: its pixel size (12 pixels at 9
// points), by which the window layouts place captions and lines, rather than
// the face's own, taller line spacing.
int CellHeight(const QFont& font);
QColor ToQColor(ColorRef color);
void PaintRegistered(Window& window, QPainter& painter, const QRect& dirty);

}  // namespace ui
}  // namespace platform
