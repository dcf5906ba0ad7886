// The picture file of an import: copied into the catalogue folder under a
// name of this program's own before the catalogue is locked, then moved to
// its number's name in the picture folder under the lock, so that the lock
// is held for a rename and not for the copy of a large file. Nothing is ever
// written through a name that exists already: a file there, or a symbolic
// link to a file elsewhere, makes the move fail.
#pragma once

#include <string>

namespace catalogue {

class PictureCopy {
 public:
  // Copies `source` to a new file in `catalogueFolder` (GBK); removes what
  // killed imports left there before (their processes no longer exist).
  PictureCopy(const std::string& source, const std::string& catalogueFolder);
  // Removes the copy unless it was placed.
  ~PictureCopy();
  PictureCopy(const PictureCopy&) = delete;
  PictureCopy& operator=(const PictureCopy&) = delete;

  bool Made() const { return made_; }
  // Moves the copy to `target` (GBK). Nothing is written at `target` when
  // anything is there already (NameTaken) or the move fails (Failed).
  enum class Placing { Placed, NameTaken, Failed };
  Placing PlaceAs(const std::string& target);
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  std::string temporary_;
  bool made_ = false;
  bool placed_ = false;
};

}  // namespace catalogue
