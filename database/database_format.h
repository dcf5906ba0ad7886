// On-disk layout of a database file (header, field table, records) and the
// lock positions that processes sharing a database agree on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace database::database_format {

// A database file is the header, the field count, the field table and the
// record area, without gaps. All integers are little-endian.
//
// Header:
//   OFFSET SIZE DESCRIPTION
//        0    4 magic "PKDB" (plain) or "PCDB" (encrypted); never encrypted
//        4    4 format version, int32; a new header carries 0x00010000 and
//               anything up to it is accepted
//        8    8 reserved, zero
//       16    4 record count, int32, at least 0
//       20    4 next record ID, int32, at least 1
//       24    4 record length L, int32, at least 1
//       28   33 encrypted: the 32-character check string of the password and a
//               NUL; plain: zero, never interpreted
//       61   51 reserved, zero
//      112    4 field count n, int32, at least 1
//      116 72*n field table
//      116+72*n L*count  record area ("data start")
//
// Field definition (72 bytes; its position in the table is the field number):
//   OFFSET SIZE DESCRIPTION
//        0   20 name, NUL-terminated with the NUL within the first 17 bytes;
//               the rest zero
//       20    4 field type, int32, 1 to 12 (FieldType in field.h)
//       24    4 offset of the field's bytes within the record, int32, >= 0
//       28    4 width of a text field, at least 1; unused by other types
//       32   40 reserved
//
// Record (L bytes): int32 record ID at offset 0 (taken from the next record ID
// when appended, never reused; negative marks a deleted record), then the
// fields at their offsets; bytes not covered by a field are zero. An open
// refuses a record length more than 64 KiB past the end of the last field.
//
// The record count is the commit point of an append: the blank record is
// written first, the count and next record ID after it. A read-write open that
// finds more whole records in the file than the count (an append that stopped
// before its count was written) cuts the file back to the count, so such a
// record is lost; one that finds fewer lowers the count to what the file
// holds. An append that would take the count or the next record ID past
// 2^31 - 1 is refused before anything is written.
inline constexpr char PlainMagic[4] = {'P', 'K', 'D', 'B'};
inline constexpr char EncryptedMagic[4] = {'P', 'C', 'D', 'B'};
inline constexpr int32_t CurrentVersion = 0x00010000;

inline constexpr size_t HeaderSize = 112;
inline constexpr size_t MagicOffset = 0;
inline constexpr size_t VersionOffset = 4;
inline constexpr size_t RecordCountOffset = 16;
inline constexpr size_t NextRecordIdOffset = 20;
inline constexpr size_t RecordLengthOffset = 24;
inline constexpr size_t CheckStringOffset = 28;
inline constexpr size_t CheckStringSlotSize = 33;
inline constexpr size_t FieldCountOffset = 112;
inline constexpr size_t FieldTableOffset = 116;
static_assert(CheckStringOffset + CheckStringSlotSize + 51 == HeaderSize);
static_assert(FieldCountOffset == HeaderSize && FieldTableOffset == FieldCountOffset + 4);

inline constexpr size_t FieldDefinitionSize = 72;
inline constexpr size_t FieldNameOffset = 0;
inline constexpr size_t FieldNameSlotSize = 20;
inline constexpr size_t FieldNameMaxLength = 16;  // the NUL lies within the first 17 bytes
inline constexpr size_t FieldTypeOffset = 20;
inline constexpr size_t FieldOffsetOffset = 24;
inline constexpr size_t FieldWidthOffset = 28;
inline constexpr size_t FieldReservedOffset = 32;
static_assert(FieldReservedOffset + 40 == FieldDefinitionSize);

inline constexpr size_t RecordIdSize = 4;

// Lock positions. A lock belongs to the open file and ends at the latest when
// the file is closed. Moving any of them changes the file format: every
// process sharing the file must agree on them.
//
//   FILE        RANGE                         HELD
//   database    0, length CheckLockLength     while an open checks and repairs
//                                             the file (not for an exclusive open)
//   database    byte RecordCountOffset (16)   while the record count and next
//                                             record ID are read or updated
//   database    byte at the start of record i while a field of record i is read
//                                             or written and while it is appended
//   auxiliary   0, length CheckLockLength     while an open checks and repairs it
//   auxiliary   byte 0                        while blocks are taken from or given
//                                             back to the free list or file end
//   auxiliary   byte b * 512                  while block b is read or rewritten
//   index       0, length platform::WholeFileLockLength (0xFFFFFFFF)
//                                             while an open checks it
//
// A database opened exclusively takes none of the database-file locks; its
// auxiliary-file and index-file locks are taken all the same. Within one
// operation the header byte is always locked before a record byte and
// released after it.
// The "whole file" of a database or auxiliary file's check lock: 2^31 - 1
// bytes from 0, shorter than the index file's whole-file lock.
inline constexpr uint64_t CheckLockLength = 0x7FFFFFFF;
inline constexpr int64_t HeaderLockPosition = RecordCountOffset;
inline constexpr int64_t WholeFile = -1;  // the lock list's position for the whole file


}  // namespace database::database_format
