// The record layout of the catalogue database data.kdb.
#pragma once

#include <vector>

#include "database/database.h"

namespace catalogue {

// The fields of data.kdb, which the application reads by position: number,
// file name, category value, description (texts wide enough for them, the
// description 256 bytes) and the common-picture mark.
std::vector<database::NewField> CatalogueFields();

}  // namespace catalogue
