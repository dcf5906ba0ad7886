// kdb create, info, dump, append, set and catalogue.
#include <cstdio>
#include <cstdlib>

#include "catalogue/catalogue_fields.h"
#include "catalogue/catalogue_password.h"
#include "database/bulk_reader.h"
#include "database/names.h"
#include "kdb.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace kdb {
namespace {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

struct PreparedValue {
  int field = 0;
  std::vector<uint8_t> bytes;
};

// The bytes of `gbk` that fit `width`, never ending in half a character.
std::string CutToWidth(const std::string& gbk, size_t width) {
  size_t kept = 0;
  while (kept < gbk.size()) {
    const size_t length = platform::IsGbkLeadByte(static_cast<unsigned char>(gbk[kept])) && kept + 1 < gbk.size() ? 2 : 1;
    if (kept + length > width) break;
    kept += length;
  }
  return gbk.substr(0, kept);
}

// Checks every NAME=VALUE pair against the database's fields before anything
// is written: a pair that names no field, a value of the wrong kind and a
// text with a character that GBK cannot hold end the command with nothing
// written. A text wider than its field is cut, with a warning on stderr.
// Returns ExitOk or ExitFailed (the reason printed).
int PrepareValues(database::Database& db, const std::vector<std::string>& pairs, std::vector<PreparedValue>* values) {
  for (const std::string& pair : pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) return Fail(database::ErrFieldUnspecified, pair);
    PreparedValue value;
    value.field = database::FindField(db, Utf8ToGbk(pair.substr(0, equals)));
    if (value.field < 0) return Fail(database::ErrNoSuchField, pair);
    const database::FieldDefinition& definition = database::Fields(db)[static_cast<size_t>(value.field)];
    const std::string text = pair.substr(equals + 1);
    const bool isText = definition.type == database::FieldText || definition.type == database::FieldMemo;
    if (isText && GbkToUtf8(Utf8ToGbk(text)) != text) {
      std::fprintf(stderr, "kdb: %s: the value holds a character that GBK cannot hold; nothing was written\n",
                   pair.c_str());
      return ExitFailed;
    }
    if (int code = ParseFieldValue(definition, text, &value.bytes); code != database::Ok) return Fail(code, pair);
    if (definition.type == database::FieldText) {
      const std::string gbk(value.bytes.begin(), value.bytes.end() - 1);  // without the closing zero
      if (gbk.size() > static_cast<size_t>(definition.textWidth)) {
        const std::string kept = CutToWidth(gbk, static_cast<size_t>(definition.textWidth));
        std::fprintf(stderr, "kdb: warning: %s is cut to its field's width of %d bytes: \"%s\"\n", pair.c_str(),
                     definition.textWidth, GbkToUtf8(kept).c_str());
        value.bytes.assign(kept.begin(), kept.end());
        value.bytes.push_back(0);
      }
    }
    values->push_back(std::move(value));
  }
  return ExitOk;
}

int WriteValues(database::Database& db, const std::vector<PreparedValue>& values) {
  for (const PreparedValue& value : values) {
    if (int code = database::WriteField(db, value.field, value.bytes.data(), value.bytes.size()); code != database::Ok) {
      return Fail(code, GbkToUtf8(database::Fields(db)[static_cast<size_t>(value.field)].name));
    }
  }
  return ExitOk;
}

int RunCreate(const Options& options) {
  if (options.arguments.size() < 2) return Usage(options, "a file and at least one field are needed");
  std::vector<database::NewField> fields;
  for (size_t i = 1; i < options.arguments.size(); ++i) {
    const std::string& spec = options.arguments[i];
    const size_t first = spec.find(':');
    if (first == std::string::npos) return Usage(options, "field " + spec + " has no type");
    const size_t second = spec.find(':', first + 1);
    database::NewField field;
    field.name = Utf8ToGbk(spec.substr(0, first));
    const std::string type = spec.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    field.type = ParseFieldType(type);
    if (field.type == 0) return Fail(database::ErrFieldType);
    if (second != std::string::npos) {
      const std::string width = spec.substr(second + 1);
      char* end = nullptr;
      const long value = std::strtol(width.c_str(), &end, 10);
      if (width.empty() || *end != '\0' || value < 1 || value > 0x7FFFFFFF) return Fail(database::ErrFieldSize);
      field.textWidth = static_cast<int32_t>(value);
    }
    fields.push_back(field);
  }
  std::string password = Utf8ToGbk(options.password);
  const std::string name = Utf8ToGbk(options.arguments[0]);
  const int code = database::Create(name, fields, password);
  if (code != database::Ok) return Fail(code);
  if (!database::HasExtension(name) || name.back() == '.') {
    std::fprintf(stderr, "kdb: created %s (a name without extension gets .KDB)\n",
                 GbkToUtf8(database::WithDefaultExtension(name, "KDB")).c_str());
  }
  return ExitOk;
}

int RunInfo(const Options& options) {
  if (options.arguments.size() != 1) return Usage(options, "one file is needed");
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], true, &db); code != database::Ok) return Fail(code);
  int32_t count = 0;
  if (int code = database::RecordCount(*db, &count); code != database::Ok) return Fail(code);
  const database::HeaderValues header = database::Header(*db);
  std::printf("file: %s\n", GbkToUtf8(database::FullPath(*db)).c_str());
  std::printf("encrypted: %s\n", header.encrypted ? "yes" : "no");
  std::printf("version: 0x%08X\n", static_cast<unsigned>(header.version));
  std::printf("records: %d\n", count);
  std::printf("next record ID: %d\n", header.nextRecordId);
  std::printf("record length: %d\n", header.recordLength);
  std::printf("data start: %lld\n", static_cast<long long>(header.dataStart));
  std::printf("auxiliary file: %s\n", database::HasAuxiliaryFile(*db) ? "yes" : "no");
  const database::FieldTable& fields = database::Fields(*db);
  std::printf("fields: %zu\n", fields.size());
  std::printf("  %-4s %-20s %-9s %-7s %s\n", "no.", "name", "type", "offset", "width");
  for (size_t i = 0; i < fields.size(); ++i) {
    // A GBK name is as many columns wide as it has bytes.
    const std::string padding(fields[i].name.size() < 20 ? 20 - fields[i].name.size() : 0, ' ');
    std::printf("  %-4zu %s%s %-9s %-7d %d\n", i + 1, GbkToUtf8(fields[i].name).c_str(), padding.c_str(),
                FieldTypeName(fields[i].type), fields[i].offset, fields[i].StorageWidth());
  }
  return ExitOk;
}

// One scan of every record under one lock (the bulk reader), each field as
// ReadField gives it.
int RunDump(const Options& options) {
  if (options.arguments.size() != 1) return Usage(options, "one file is needed");
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], true, &db); code != database::Ok) return Fail(code);
  const database::FieldTable& fields = database::Fields(*db);
  std::string line;
  const int code = database::ScanRecords(*db, {}, [&](const database::ScannedRecord& record) {
    line = "{\"n\":" + std::to_string(record.position + 1) + ",\"id\":" + std::to_string(record.id) + ",\"fields\":{";
    for (size_t f = 0; f < fields.size(); ++f) {
      if (f > 0) line += ',';
      line += JsonString(fields[f].name) + ":" + FieldValueJson(fields[f], record.values[f]);
    }
    line += "}}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
  });
  return code == database::Ok ? ExitOk : Fail(code);
}

int RunAppend(const Options& options) {
  if (options.arguments.empty()) return Usage(options, "a file is needed");
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], false, &db); code != database::Ok) return Fail(code);
  const std::vector<std::string> pairs(options.arguments.begin() + 1, options.arguments.end());
  std::vector<PreparedValue> values;
  if (int status = PrepareValues(*db, pairs, &values); status != ExitOk) return status;
  if (int code = database::AddRecord(*db); code != database::Ok) return Fail(code);
  const int32_t record = database::CurrentRecord(*db);
  if (int status = WriteValues(*db, values); status != ExitOk) return status;
  std::printf("%d\n", record + 1);
  return ExitOk;
}

int RunSet(const Options& options) {
  if (options.arguments.size() < 3) return Usage(options, "a file, a record number and at least one NAME=VALUE are needed");
  char* end = nullptr;
  const long number = std::strtol(options.arguments[1].c_str(), &end, 10);
  if (*end != '\0') return Usage(options, "bad record number " + options.arguments[1]);
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], false, &db); code != database::Ok) return Fail(code);
  int32_t count = 0;
  if (int code = database::RecordCount(*db, &count); code != database::Ok) return Fail(code);
  // Unlike the GoToRecord command, a number outside the records is refused.
  if (number < 1 || number > count) return Fail(database::ErrNoSuchRecord);
  const std::vector<std::string> pairs(options.arguments.begin() + 2, options.arguments.end());
  std::vector<PreparedValue> values;
  if (int status = PrepareValues(*db, pairs, &values); status != ExitOk) return status;
  if (int code = database::GoTo(*db, static_cast<int32_t>(number - 1)); code != database::Ok) return Fail(code);
  return WriteValues(*db, values);
}

// The catalogue's record: number, file name, category value, description
// (texts) and the common-picture mark (logic), addressed by position.
int RunCatalogue(const Options& options) {
  if (options.arguments.size() != 1) return Usage(options, "one folder is needed");
  const std::string folder = Utf8ToGbk(options.arguments[0]);
  if (!platform::IsDirectory(folder) && !platform::CreateDirectory(folder)) return Fail(database::ErrBadPath);
  const std::vector<database::NewField> fields = catalogue::CatalogueFields();
  const std::string password = options.hasPassword ? Utf8ToGbk(options.password) : catalogue::CataloguePassword();
  if (int code = database::Create(folder + "/data.kdb", fields, password); code != database::Ok) return Fail(code);
  const std::string pictures = folder + "/data";
  if (!platform::IsDirectory(pictures) && !platform::CreateDirectory(pictures)) return Fail(database::ErrBadPath);
  return ExitOk;
}

const KdbCommand create("create", "create FILE [-p PASSWORD] NAME:TYPE[:WIDTH]...", RunCreate);
const KdbCommand info("info", "info FILE [-p PASSWORD]", RunInfo);
const KdbCommand dump("dump", "dump FILE [-p PASSWORD]", RunDump);
const KdbCommand append("append", "append FILE [-p PASSWORD] [-i INDEX]... [NAME=VALUE]...", RunAppend);
const KdbCommand set("set", "set FILE N [-p PASSWORD] [-i INDEX]... NAME=VALUE...", RunSet);
const KdbCommand catalogue("catalogue", "catalogue DIR [-p PASSWORD]", RunCatalogue);

}  // namespace
}  // namespace kdb
