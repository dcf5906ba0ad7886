// Big-endian reading of 32-bit words: PNG stores its chunk lengths and image
// sizes this way, the one format of the system that does (the rest is
// little-endian, platform/little_endian.h).
#pragma once

#include <cstdint>

namespace platform {

inline uint32_t ReadBigU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

}  // namespace platform
