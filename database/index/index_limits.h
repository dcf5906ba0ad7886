// Variants of opening and creating index files with a smaller least page
// size, so that tests can build trees of a few entries per page (M = 4).
// Files of the engine always use index_format::MinPageSize.
#pragma once

#include "database/index/index_file.h"

namespace database {

int OpenIndexFileWithLimit(const std::string& fullPath, platform::FileAccess access, platform::ShareMode share,
                           int32_t dbVersion, const FieldTable& fields, int32_t minPageSize,
                           std::unique_ptr<IndexFile>* out);
int CreateIndexFileWithLimit(const std::string& path, int32_t dbVersion, const FieldTable& fields,
                             const std::vector<int>& keyFields, const IndexCreateOptions& options,
                             int32_t minPageSize, int32_t recordCount, const IndexRecordReader& readRecord);

}  // namespace database
