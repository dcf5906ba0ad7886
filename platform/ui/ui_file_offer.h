// A picture file offered to other programs as a chat program takes it: on the
// clipboard, and as the data of a drag out of a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_messages.h"

namespace platform {

struct FileOffer {
  std::string path;            // GBK: the file, offered as text/uri-list and x-special/gnome-copied-files
  std::string type;            // its MIME type ("image/gif"), empty for none
  std::vector<uint8_t> bytes;  // the file's own bytes, offered under `type`
  std::vector<uint8_t> png;    // a PNG of its (first) frame, offered as image/png; empty for none
};

// Fills the offer of the moment; false when there is nothing to offer.
using FileOfferSource = std::function<bool(FileOffer* offer)>;

// Puts the offer on the desktop's clipboard; false for an offer without a path.
bool CopyFileOffer(const FileOffer& offer);

// Makes the window a source of what `source` offers: the left button pressed
// on it and the pointer moved beyond the desktop's drag distance drags the
// offer out (a copy), and Ctrl+C while it has the keyboard focus copies it.
// The window's own messages stay as they were, but for the press of C with
// Ctrl held, which the offer takes (a list would copy its row's text over it).
// A null source ends it.
void SetFileOfferSource(Hwnd hwnd, FileOfferSource source);

// For in-process tests: the hook receives the drag instead of the desktop.
using FileDragHook = void (*)(Hwnd hwnd, const FileOffer& offer);
void SetFileDragHook(FileDragHook hook);

}  // namespace platform
