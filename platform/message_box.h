// Modal message boxes with Windows' style bits and button identifiers, and the
// test hook that answers them without a person.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Style bits: buttons in the low four bits, then icon, default button and modality.
enum : uint32_t {
  MbOk = 0x0,
  MbOkCancel = 0x1,
  MbAbortRetryIgnore = 0x2,
  MbYesNoCancel = 0x3,
  MbYesNo = 0x4,
  MbRetryCancel = 0x5,
  MbIconStop = 0x10,
  MbIconQuestion = 0x20,
  MbIconExclamation = 0x30,
  MbIconInformation = 0x40,
  MbDefaultButton2 = 0x100,
  MbDefaultButton3 = 0x200,
  MbSystemModal = 0x1000,
  MbTaskModal = 0x2000,
};

// Button identifiers, as Windows numbers them.
enum : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

struct MessageBoxRequest {
  uint32_t owner = 0;      // window handle, 0 for none
  std::string text;        // GBK
  std::string caption;     // GBK
  uint32_t flags = 0;
};

// Shows a modal message box and returns the identifier of the button pressed.
// Who answers, in this order:
//  1. the in-process hook, if one is set (SetMessageBoxHook);
//  2. the environment variable TAVRIC_MESSAGE_BOX_ANSWER, for child processes:
//     a button identifier (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
//     7 No) or "default" for the box's default button. The box is not shown;
//     instead its caption, flags and text are written to stderr as UTF-8:
//         [message box] caption: <caption>
//         [message box] flags: 0x<hex>
//         [message box] text: <text, line breaks as they are>
//         [message box] answer: <identifier>
//  3. a person, through a Qt dialog. When nobody can see it (no display, or the
//     offscreen backend) the box is written to stderr as above and answered
//     with its default button instead of waiting forever.
int ShowMessageBox(const MessageBoxRequest& request);

// The in-process hook; null removes it. Returns a button identifier.
using MessageBoxHook = int (*)(const MessageBoxRequest& request);
void SetMessageBoxHook(MessageBoxHook hook);

// The identifier of the box's default button (from the buttons and the
// default-button bits).
int DefaultButton(uint32_t flags);

// Lets the window layer turn a window handle into the box's owner widget
// (a QWidget*, as void* so that callers need no Qt header).
using OwnerResolver = void* (*)(uint32_t handle);
void SetMessageBoxOwnerResolver(OwnerResolver resolver);

}  // namespace platform
