// Offering the picture on display: its file, its bytes and a PNG.
#include "catalogue/picture_offer.h"

#include "catalogue/app_state.h"
#include "catalogue/main_window.h"
#include "catalogue/unit_access.h"
#include "pictures/pictures.h"
#include "platform/file.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

// Holds the file name of the picture on display, relative to the picture folder; it stays empty
// until NoteShownPicture sets it.
std::string shownFile;

// Reads the file in one read and rejects empty files and any over 1 GiB (1 << 30 bytes); a short
// read keeps only the bytes that arrived, and zero bytes fails.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  platform::FileFailure failure = platform::FileFailure::None;
  auto file = platform::File::Open(path, platform::FileAccess::Read, platform::ShareMode::DenyNone, &failure);
  uint64_t length = 0;
  if (!file || !file->Length(&length, &failure) || length == 0 || length > (uint64_t{1} << 30)) return false;
  bytes->resize(static_cast<size_t>(length));
  size_t done = 0;
  if (!file->ReadAt(0, bytes->data(), bytes->size(), &done, &failure)) return false;
  bytes->resize(done);
  return done > 0;
}

}  // namespace

void NoteShownPicture(const std::string& fileName) { shownFile = fileName; }

// Fills the offer from the noted file: its path, its bytes, a MIME type from the detected format,
// and a PNG when the picture decodes. png is cleared first, so a failed decode leaves no PNG from
// an earlier offer.
bool ShownPictureOffer(platform::FileOffer* offer) {
  if (shownFile.empty()) return false;
  offer->path = PictureFolder() + shownFile;
  if (!ReadWhole(offer->path, &offer->bytes)) return false;
  offer->type = pictures::MimeTypeOf(pictures::DetectPictureFormat(offer->bytes.data(), offer->bytes.size()));
  offer->png.clear();
  if (auto bitmap = pictures::PictureToBitmap(offer->bytes.data(), offer->bytes.size())) offer->png = bitmap->EncodePng();
  return true;
}

void OfferShownPicture() {
  // The picture box and the picture list both offer the shown picture through the same callback.
  platform::SetFileOfferSource(WindowHandleOf(MainUnit(unit::PictureBox), window::TypePicBox), ShownPictureOffer);
  platform::SetFileOfferSource(WindowHandleOf(MainUnit(unit::PictureList), window::TypeListView), ShownPictureOffer);
}

}  // namespace catalogue
