// A consistency check of an open database's files, for tools: every record,
// every chain of the auxiliary file and its free list.
#pragma once

#include <string>
#include <vector>

#include "database/database.h"

namespace database {

// Checks the database file (length against the record count, record IDs
// against each other and the next record ID) and, when there is one, the
// auxiliary file (header, every chain of every record, the free list, blocks
// in no chain). Holds the whole database file and the whole auxiliary file
// locked meanwhile, so that no other process changes them halfway. Each
// problem found is appended to `problems` as one line of text (ASCII, with
// record numbers from 1). Returns Ok when the check ran (sound or not), or the
// code of a failed read or lock.
int CheckDatabase(Database& database, std::vector<std::string>* problems);

}  // namespace database
