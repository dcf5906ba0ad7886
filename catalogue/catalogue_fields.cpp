// The record layout of the catalogue database data.kdb.
#include "catalogue/catalogue_fields.h"

#include "database/field.h"

namespace catalogue {

std::vector<database::NewField> CatalogueFields() {
  using database::FieldBool;
  using database::FieldText;
  return {{"number", FieldText, 8},        {"fileName", FieldText, 64}, {"category", FieldText, 12},
          {"description", FieldText, 256}, {"common", FieldBool, 0}};
}

}  // namespace catalogue
