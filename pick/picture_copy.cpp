// Building the clipboard and drag data of a picture file.
#include "pick/picture_copy.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QUrl>

#include "pick/picture_image.h"

namespace pick {

std::unique_ptr<QMimeData> PictureMimeData(const QString& path) {
  QFile file(path);
  // A file that cannot be opened offers nothing: the result is null.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  auto data = std::make_unique<QMimeData>();
  const QUrl url = QUrl::fromLocalFile(path);
  data->setUrls({url});
  // "copy", a newline, then the percent-encoded URL.
  data->setData("x-special/gnome-copied-files", "copy\n" + url.toEncoded());
  // The type comes from the bytes, not the name; bytes that are no known picture give an empty
  // type and no entry under their own type.
  const QByteArray type = PictureMimeType(bytes);
  if (!type.isEmpty()) data->setData(QString::fromLatin1(type), bytes);
  // A PNG's own bytes already fill image/png. Any other file is decoded (a GIF to its first frame)
  // and written as PNG; a file that does not decode gets no image/png.
  if (type != "image/png") {
    const QImage image = DecodeToImage(bytes);
    if (!image.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      if (QImageWriter(&buffer, "png").write(image)) data->setData("image/png", png);
    }
  }
  return data;
}

}  // namespace pick
