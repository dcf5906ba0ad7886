// The picture on display offered to other programs as the picker offers its
// pictures: a drag out of the picture box, and Ctrl+C while the picture list
// or the picture box has the keyboard focus, give the picture's file, its
// bytes under its type and a PNG of its (first) frame.
#pragma once

#include <string>

#include "platform/ui/ui_file_offer.h"

namespace catalogue {

// Notes the file (a name in the picture folder, GBK) that the picture box shows now.
void NoteShownPicture(const std::string& fileName);

// Makes the picture box and the picture list offer the picture on display;
// once the main window exists.
void OfferShownPicture();

// The offer of the picture on display; false when none is shown or its file
// cannot be read.
bool ShownPictureOffer(platform::FileOffer* offer);

}  // namespace catalogue
