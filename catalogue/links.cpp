// The feedback panel: the clipboard copy of the download address and the two links.
#include "catalogue/links.h"

#include <cstring>

#include "catalogue/command_access.h"
#include "catalogue/external_routines.h"
#include "catalogue/settings.h"
#include "catalogue/unit_access.h"
#include "runtime/external.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

constexpr uint64_t GmemMoveable = 2;
constexpr uint64_t CfText = 1;

uint64_t Call(int routine, std::initializer_list<uint64_t> arguments) {
  return runtime::CallExternalRoutine(routine, arguments);
}

}  // namespace

void CopyTextToClipboard(const std::string& text) {
  const uint64_t length = text.size();
  const uint64_t memory = Call(ExternalGlobalAlloc, {GmemMoveable, length + 1});
  const uint64_t block = Call(ExternalGlobalLock, {memory});
  // A block that could not be had is not written into.
  if (block != 0) {
    Call(ExternalMoveMemory, {block, reinterpret_cast<uintptr_t>(text.data()), length});
    reinterpret_cast<char*>(static_cast<uintptr_t>(block))[length] = '\0';
  }
  Call(ExternalGlobalUnlock, {memory});
  const uint64_t owner = Call(ExternalGetForegroundWindow, {});
  Call(ExternalOpenClipboard, {owner});
  Call(ExternalEmptyClipboard, {});
  Call(ExternalSetClipboardData, {CfText, memory});
  Call(ExternalCloseClipboard, {});
}

void AddressClicked() {
  CopyTextToClipboard(TextProperty(MainUnit(编辑框6)));
  SetVisible(MainUnit(标签19), true);
}

void AddressLostFocus() { SetVisible(MainUnit(标签19), false); }

void OpenContact() { OpenAddressInShell(ContactAddress()); }

void OpenGroup() { OpenAddressInShell(GroupAddress()); }

}  // namespace catalogue
