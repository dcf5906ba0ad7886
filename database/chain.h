// The auxiliary file: opening it with its checks and repair, and the chains of
// 512-byte blocks that hold memo and byte-set contents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/cipher_file.h"

namespace database {

// Opens the auxiliary file at `path`, locks it whole, checks its header against the database's
// version and repairs its block count (a read-write open writes the number of whole blocks the file
// holds when that is below the header's count; a read-only open fails with ErrNotAuxiliaryFile
// then), and unlocks. Returns Ok, ErrReadAuxiliary (missing file, short or invalid header),
// ErrAuxiliaryVersion (version), ErrNotAuxiliaryFile, or the code of a file failure.
int OpenAuxiliaryFile(const std::string& path, platform::FileAccess access, platform::ShareMode share,
                      const std::string& password, int32_t databaseVersion, std::unique_ptr<CipherFile>* out);

// Reads the content of the chain that starts at block `first` (0 or below:
// empty). Holds at most one block lock at a time. Returns Ok, ErrAccessAuxiliary (short read
// or a damaged chain), or the code of a file failure.
int ReadChain(CipherFile& auxiliary, int32_t first, std::vector<uint8_t>* content);

// Writes `content` as a chain that replaces the one starting at `oldFirst`
// (0 if none): the old chain's blocks are reused in order, further blocks come
// from the free list and then from the end of the file, left-over old blocks
// are freed, and free blocks at the end of the file are cut off. *newFirst
// gets the new chain's first block (0 for an empty content). Returns Ok, ErrAccessAuxiliary
// (short read or damaged chains), or the code of a failed file operation.
int WriteChain(CipherFile& auxiliary, const uint8_t* content, size_t length, int32_t oldFirst, int32_t* newFirst);

// Writes the header block of a new, empty auxiliary file (block count 1, no
// free blocks).
bool WriteEmptyAuxiliaryHeader(CipherFile& auxiliary, int32_t version, platform::FileFailure* failure);

}  // namespace database
