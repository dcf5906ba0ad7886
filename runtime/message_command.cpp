// The message-box command.
#include "platform/message_box.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Stays null until SetWindowHandleResolver installs one; until then a window owner gives handle 0.
WindowHandleResolver windowHandleResolver = nullptr;

uint32_t OwnerHandle(const ValueRecord& owner) {
  // Window values go through the resolver, an integer is taken as the handle itself, and anything
  // else means no owner.
  if (owner.tag == TypeWindow) return windowHandleResolver ? windowHandleResolver(owner.low) : 0;
  if (owner.tag == TagInt) return owner.low;
  return 0;
}

}  // namespace

void SetWindowHandleResolver(WindowHandleResolver resolver) { windowHandleResolver = resolver; }

void ShowMessage(ValueRecord* result, int count, ValueRecord* args) {
  platform::MessageBoxRequest request;
  if (count > 0) {
    char* text = ValueToTextBasic(args[0]);
    request.text = TextOrEmpty(text);
    RuntimeFree(text);
  }
  if (count > 1 && args[1].Given()) request.flags = static_cast<uint32_t>(ValueToInteger(args[1]));
  // The default caption is used whenever the third argument is missing or is not a text.
  request.caption = count > 2 && args[2].tag == TagText ? TextOrEmpty(args[2].TextPointer()) : "信息：";
  if (count >= 4) request.owner = OwnerHandle(args[3]);
  // Task-modal is added unless system-modal was asked for.
  if (!(request.flags & platform::MbSystemModal)) request.flags |= platform::MbTaskModal;
  int button = platform::ShowMessageBox(request);
  // Buttons from IdOk to IdNo become button minus 1; any other return gives 0.
  result->SetBits(button >= platform::IdOk && button <= platform::IdNo ? static_cast<uint32_t>(button - 1) : 0);
}

}  // namespace runtime
