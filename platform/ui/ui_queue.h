// The thread message queue: getting, peeking, translating, dispatching, sending
// and posting messages, the pre-translation hook, and timers.
#pragma once

#include <cstdint>

#include "platform/ui/ui_messages.h"

namespace platform {

// ---- Message queue ----
inline constexpr uint32_t PmNoRemove = 0x0000;
inline constexpr uint32_t PmRemove = 0x0001;
inline constexpr uint32_t PmNoYield = 0x0002;

// Called for each message that GetMessage or PeekMessage(PmRemove) takes out
// of the queue (not for WmQuit): returns true to consume (drop) it; may change
// message->wParam. The window runtime installs its message pre-translation here.
using PreTranslateHook = bool (*)(Message* message);
void SetPreTranslateHook(PreTranslateHook hook);

// Waits for a message (running the toolkit's event processing meanwhile) and
// takes it out. `hwnd` (0 = any) and [first, last] (0, 0 = all) filter.
// Returns false for WmQuit, true otherwise.
bool GetMessage(Message* message, Hwnd hwnd = 0, uint32_t first = 0, uint32_t last = 0);
// Runs the toolkit's waiting events once, then looks for a message without
// waiting. Returns false when there is none.
bool PeekMessage(Message* message, Hwnd hwnd, uint32_t first, uint32_t last, uint32_t flags);
// Waits until a message is waiting.
void WaitMessage();
// For a key press with a character: queues WmChar (WmSysChar with Alt) at the
// front of the queue, so that it is the next message taken. True when it did.
bool TranslateMessage(const Message* message);
// Calls the window procedure of message->hwnd; returns its result (0 when the window is gone).
intptr_t DispatchMessage(const Message* message);
// Calls the procedure now. Only on the user-interface thread (0 otherwise).
intptr_t SendMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues the message; safe from any thread. False when the window does not exist.
bool PostMessage(Hwnd hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Makes GetMessage return false once the queue holds nothing before it.
void PostQuitMessage(int exitCode);

// ---- Timers ----
// Starts (or restarts) timer `id` of the window: WmTimer(id) is queued each
// period, at most one waiting at a time. Returns id, 0 on failure.
uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, uint32_t milliseconds);
bool KillTimer(Hwnd hwnd, uintptr_t id);
// Runs the toolkit's waiting events (moving input into the queue) without taking messages.
void ProcessToolkitEvents();

}  // namespace platform
