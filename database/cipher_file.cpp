// The encrypting file layer.
#include "database/cipher_file.h"

#include <cstring>

#include "database/error_codes.h"
#include "database/lock_attempt.h"

namespace database {

// Wraps a platform file so that each read is transformed in place by the page cipher at the bytes'
// file position, and each write transforms a private copy before passing it on. With an empty
// password there is no cipher and data passes through unchanged. The key stream depends only on
// the password and the position, so reads and writes at any offset and length work independently
// of each other.
CipherFile::CipherFile(std::unique_ptr<platform::File> file, const std::string& password) : file_(std::move(file)) {
  SetPassword(password);
}

CipherFile::~CipherFile() = default;

int CipherFile::Open(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                     const std::string& password, std::unique_ptr<CipherFile>* out) {
  std::unique_ptr<platform::File> file;
  if (int code = OpenWithRetry(path, access, share, &file); code != Ok) return code;
  *out = std::make_unique<CipherFile>(std::move(file), password);
  return Ok;
}

void CipherFile::SetPassword(const std::string& password) {
  if (password.empty()) {
    // An empty password drops the cipher, so Encrypted() becomes false and CheckString() returns
    // the empty string.
    cipher_.reset();
  } else {
    cipher_ = std::make_unique<PageCipher>(password);
  }
}

const std::string& CipherFile::CheckString() const {
  static const std::string none;
  return cipher_ ? cipher_->CheckString() : none;
}

bool CipherFile::ReadAt(uint64_t position, void* buffer, size_t length, size_t* done,
                        platform::FileFailure* failure) {
  if (!file_->ReadAt(position, buffer, length, done, failure)) return false;
  // Only the *done bytes actually read are transformed; after a short read at the end of the file
  // the rest of the buffer is left as it was.
  if (cipher_) cipher_->Transform(position, static_cast<uint8_t*>(buffer), *done);
  return true;
}

bool CipherFile::ReadPass(uint64_t position, void* buffer, size_t length, size_t* done,
                          platform::FileFailure* failure) {
  if (!file_->ReadAt(position, buffer, length, done, failure)) return false;
  if (cipher_) cipher_->TransformPass(position, static_cast<uint8_t*>(buffer), *done);
  return true;
}

bool CipherFile::WriteAt(uint64_t position, const void* buffer, size_t length, platform::FileFailure* failure) {
  if (!cipher_) return file_->WriteAt(position, buffer, length, failure);
  // scratch_ is reused across writes, and the caller's buffer is never changed.
  scratch_.resize(length);
  std::memcpy(scratch_.data(), buffer, length);
  cipher_->Transform(position, scratch_.data(), length);
  return file_->WriteAt(position, scratch_.data(), length, failure);
}

}  // namespace database
