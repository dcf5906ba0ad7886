// The decoders behind DecodePicture, one per format; each returns null on any fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pictures/pictures.h"

namespace pictures {

std::unique_ptr<DecodedPicture> DecodeJpeg(const uint8_t* bytes, size_t length);
std::unique_ptr<DecodedPicture> DecodePng(const uint8_t* bytes, size_t length);
std::unique_ptr<DecodedPicture> DecodeBmp(const uint8_t* bytes, size_t length);
std::unique_ptr<DecodedPicture> DecodeIcon(const uint8_t* bytes, size_t length);
std::unique_ptr<DecodedPicture> DecodeGifStill(const uint8_t* bytes, size_t length);
std::unique_ptr<DecodedPicture> DecodePcx(const uint8_t* bytes, size_t length);

}  // namespace pictures
