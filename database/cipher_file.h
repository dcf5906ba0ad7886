// The encrypting file layer through which every database and auxiliary file
// is read and written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/page_cipher.h"
#include "platform/file.h"

namespace database {

// A file with a password (possibly empty). Reads return bytes decrypted by the
// page cipher at their positions, writes encrypt a copy; without a password
// both pass straight through, as do length, set-length and locks.
class CipherFile {
 public:
  CipherFile(std::unique_ptr<platform::File> file, const std::string& password);
  ~CipherFile();
  CipherFile(const CipherFile&) = delete;
  CipherFile& operator=(const CipherFile&) = delete;

  // Opens an existing file (conflicts retried while the wait time allows).
  // Returns Ok or the mapped code of the file failure.
  static int Open(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                  const std::string& password, std::unique_ptr<CipherFile>* out);

  void SetPassword(const std::string& password);
  bool Encrypted() const { return cipher_ != nullptr; }
  // The password's check string; empty without a password.
  const std::string& CheckString() const;

  // Reads up to `length` bytes; *done gets the count (short at the end of the file).
  bool ReadAt(uint64_t position, void* buffer, size_t length, size_t* done, platform::FileFailure* failure);
  // ReadAt for one long pass over the file (a scan): the page streams are
  // derived a few pages at a time and not kept (PageCipher::TransformPass).
  bool ReadPass(uint64_t position, void* buffer, size_t length, size_t* done, platform::FileFailure* failure);
  bool WriteAt(uint64_t position, const void* buffer, size_t length, platform::FileFailure* failure);
  bool Length(uint64_t* length, platform::FileFailure* failure) { return file_->Length(length, failure); }
  bool SetLength(uint64_t length, platform::FileFailure* failure) { return file_->SetLength(length, failure); }

  platform::File& Raw() { return *file_; }
  const std::string& Path() const { return file_->Path(); }
  platform::FileAccess Access() const { return file_->Access(); }

 private:
  std::unique_ptr<platform::File> file_;
  std::unique_ptr<PageCipher> cipher_;
  std::vector<uint8_t> scratch_;  // the encrypted copy of a write
};

}  // namespace database
