// What a copied or dragged picture offers to other programs.
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>

namespace pick {

// The picture file at the absolute `path` as the desktop passes files and
// pictures: text/uri-list and x-special/gnome-copied-files (what file managers
// and chat programs take to send the file itself, so a GIF stays animated),
// the file's own bytes under its type (image/gif, image/jpeg, image/png,
// image/bmp ...), and image/png of the (first) frame for programs that take
// only a bitmap. Null when the file cannot be read; a file that does not
// decode still offers the file itself.
std::unique_ptr<QMimeData> PictureMimeData(const QString& path);

}  // namespace pick
