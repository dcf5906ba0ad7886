// Scratch folders, catalogues and pictures for the picker's tests and benchmarks.
//
// Header only, not part of the library.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "catalogue/catalogue_fields.h"
#include "database/database.h"
#include "pictures/picture_test_support.h"
#include "platform/gbk.h"

namespace pick::testing {

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    // The process id in the name keeps concurrent test runs apart; remove_all clears whatever an
    // earlier run left under the same name.
    path_ = std::filesystem::temp_directory_path() / ("tavric-pick-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // The folder and all its contents go when the object goes out of scope.
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }
  QString Q(const std::string& relative = std::string()) const {
    // An empty `relative` gives the folder itself.
    return QString::fromStdString((relative.empty() ? path_ : path_ / relative).string());
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const QByteArray& bytes) {
  // Parent folders are made first, so a file can be written at any depth.
  std::filesystem::create_directories(path.parent_path());
  // Binary mode writes the bytes unchanged.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.constData(), bytes.size());
}

inline QByteArray ToQ(const pictures::testing::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A picture of one colour written by Qt's own writers ("png", "jpg").
inline QByteArray SolidPicture(const char* format, QColor colour, int width = 24, int height = 16) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 100 keeps a JPEG close to its colour; the copy test still allows a difference of 6 per
  // channel.
  image.save(&buffer, format, 100);
  return bytes;
}

inline QByteArray SolidBmp(uint32_t rgb, int width = 24, int height = 16) {
  // A 24-bit BMP whose width × height pixels all hold `rgb`.
  return ToQ(pictures::testing::BuildBmp(width, height, 24, std::vector<uint32_t>(size_t(width) * height, rgb)));
}

// A GIF of `frames` images (one: a still picture), image k of colour `colours[k]`.
inline QByteArray SolidGif(const std::vector<pictures::testing::Rgb>& colours, int width = 20, int height = 12) {
  std::vector<pictures::testing::GifFrame> frames;
  for (size_t k = 0; k < colours.size(); ++k) {
    pictures::testing::GifFrame frame;
    frame.width = width;
    frame.height = height;
    // Frame k uses palette index k throughout, so it shows colours[k].
    frame.pixels.assign(size_t(width) * height, static_cast<uint8_t>(k));
    // The picture test expects this delay to play as 50 ms.
    frame.delay = 5;
    frames.push_back(frame);
  }
  return ToQ(pictures::testing::BuildGif(width, height, colours, frames));
}

struct TestRecord {
  std::string fileName;     // UTF-8
  std::string description;  // UTF-8
  bool common = false;
};

// Appends the records to `folder`/data.kdb (made when missing, with `password`).
inline bool AppendRecords(const std::filesystem::path& folder, const std::vector<TestRecord>& records,
                          const std::string& password) {
  // The database gets the GBK path, while the existence check uses the native path.
  const std::string path = platform::Utf8ToGbk((folder / "data.kdb").string());
  if (!std::filesystem::exists(folder / "data.kdb") &&
      database::Create(path, catalogue::CatalogueFields(), password) != database::Ok) {
    return false;
  }
  database::OpenOptions options;
  options.name = path;
  options.password = password;
  if (database::Open(options) != database::Ok) return false;
  database::Database* db = database::CurrentDatabase();
  // New records are numbered after the existing ones. Example: 3 records already give the numbers
  // "4" and "5".
  int32_t count = 0;
  bool ok = database::RecordCount(*db, &count) == database::Ok;
  for (const TestRecord& record : records) {
    const std::string number = std::to_string(++count);
    // Fields 0 to 3 in order: the number, the file name, "0" and the description, in GBK.
    const std::string texts[] = {number, platform::Utf8ToGbk(record.fileName), "0",
                                 platform::Utf8ToGbk(record.description)};
    // Once `ok` is false no more records or fields are written, though the loop runs on.
    ok = ok && database::AddRecord(*db) == database::Ok;
    for (int f = 0; f < 4 && ok; ++f) {
      // size() + 1 stores each text with its terminating NUL.
      ok = database::WriteField(*db, f, reinterpret_cast<const uint8_t*>(texts[f].c_str()), texts[f].size() + 1) ==
           database::Ok;
    }
    const uint8_t common = record.common ? 1 : 0;
    // Field 4 holds the common mark as one byte.
    ok = ok && database::WriteField(*db, 4, &common, 1) == database::Ok;
  }
  // The database is closed on failure as well as on success.
  database::Close(db);
  return ok;
}

// Sets the common mark of the record at `position` (from 0), as the main window does.
inline bool SetCommon(const std::filesystem::path& folder, int32_t position, bool common,
                      const std::string& password) {
  database::OpenOptions options;
  options.name = platform::Utf8ToGbk((folder / "data.kdb").string());
  options.password = password;
  if (database::Open(options) != database::Ok) return false;
  database::Database* db = database::CurrentDatabase();
  const uint8_t mark = common ? 1 : 0;
  // The field is written only if moving to the record succeeded; `position` counts from 0.
  const bool ok = database::GoTo(*db, position) == database::Ok && database::WriteField(*db, 4, &mark, 1) == database::Ok;
  database::Close(db);
  return ok;
}

}  // namespace pick::testing
