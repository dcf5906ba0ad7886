// The password check string and the page cipher of encrypted database files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace database::cipher_format {

// Check string of a password (stored at header offset 28 of an encrypted
// database file, encrypted like the rest of the header):
//   MD5 of the password bytes as 32 lowercase hex digits, high digit first;
//   then the characters of each pair swapped (0<->1, 2<->3, ... 30<->31);
//   then the whole string reversed.
//
// Page cipher: the file is cut into pages of 4096 bytes; every byte but the
// first PlainPrefix bytes of the file is exclusive-ored with a key stream
// byte that depends only on the password and the byte's position:
//   base stream  RC4 keyed with the password bytes;
//                W(P) = int32 of base stream bytes 4P..4P+3, little-endian
//   page key     (40 bytes)
//                  OFFSET SIZE DESCRIPTION
//                       0    4 W(P), little-endian
//                       4   32 the check string
//                      36    4 W(P) xor P, little-endian
//   page stream  RC4 keyed with the page key, its first 36 bytes discarded;
//                page offset k is exclusive-ored with page stream byte 36 + k
// An empty password means no encryption. Encryption and decryption are the
// same operation, and any range can be transformed without its neighbours.
inline constexpr size_t CheckStringLength = 32;
inline constexpr size_t PageSize = 4096;
inline constexpr size_t PageKeyLength = 40;
inline constexpr size_t PageKeyCheckOffset = 4;
inline constexpr size_t PageKeyTailOffset = 36;
inline constexpr size_t DiscardedStreamBytes = 36;
inline constexpr size_t PlainPrefix = 4;  // the magic of database and auxiliary files
static_assert(PageKeyCheckOffset + CheckStringLength == PageKeyTailOffset);
static_assert(PageKeyTailOffset + 4 == PageKeyLength);

}  // namespace database::cipher_format
