// The feedback panel: the clipboard copy of the download address and the two links.
#include "catalogue/links.h"

#include <cstring>

#include "catalogue/command_access.h"
#include "catalogue/external_routines.h"
#include "catalogue/settings.h"
#include "catalogue/unit_access.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

// GlobalAlloc flag for moveable memory. The handle it returns, not a pointer, is what
// SetClipboardData takes, so the block is locked only while it is filled.
constexpr uint64_t GmemMoveable = 2;
constexpr uint64_t CfText = 1;

}  // namespace

void CopyTextToClipboard(const std::string& text) {
  const uint64_t length = text.size();
  // One byte more than the text for the terminating zero CF_TEXT needs. For "abc", 4 bytes are
  // allocated, bytes 0–2 are copied and byte 3 is set to 0.
  const uint64_t memory = CallExternal(ExternalGlobalAlloc, {GmemMoveable, length + 1});
  const uint64_t block = CallExternal(ExternalGlobalLock, {memory});
  // A block that could not be had is not written into.
  if (block != 0) {
    CallExternal(ExternalMoveMemory, {block, reinterpret_cast<uintptr_t>(text.data()), length});
    reinterpret_cast<char*>(static_cast<uintptr_t>(block))[length] = '\0';
  }
  // Unlocked before the handle goes to the clipboard, so no pointer into the block is kept.
  CallExternal(ExternalGlobalUnlock, {memory});
  // The foreground window becomes the clipboard's owner while it is open.
  const uint64_t owner = CallExternal(ExternalGetForegroundWindow, {});
  CallExternal(ExternalOpenClipboard, {owner});
  CallExternal(ExternalEmptyClipboard, {});
  // The block is not freed here: a successful SetClipboardData gives the memory to the system.
  CallExternal(ExternalSetClipboardData, {CfText, memory});
  CallExternal(ExternalCloseClipboard, {});
}

void AddressClicked() {
  CopyTextToClipboard(TextProperty(MainUnit(AddressBox)));
  // The note stays shown until the address box loses focus, when AddressLostFocus hides it.
  SetVisible(MainUnit(CopiedNote), true);
}

void AddressLostFocus() { SetVisible(MainUnit(CopiedNote), false); }

void OpenContact() { OpenAddressInShell(ContactAddress()); }

void OpenGroup() { OpenAddressInShell(GroupAddress()); }

}  // namespace catalogue
