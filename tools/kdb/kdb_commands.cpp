// kdb create, info, dump, append, set and catalogue.
#include <cstdio>
#include <cstdlib>

#include "catalogue/catalogue_fields.h"
#include "catalogue/catalogue_folder.h"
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

// A field's position in the field table and the bytes WriteField gets for it, built by
// PrepareValues before anything is written.
struct PreparedValue {
  int field = 0;
  std::vector<uint8_t> bytes;
};

// The bytes of `gbk` that fit `width`, never ending in half a character.
std::string CutToWidth(const std::string& gbk, size_t width) {
  // Walks whole characters: a GBK lead byte with a byte after it counts 2, any other byte 1, and
  // stops before the character that would pass the width; with width 3 and "A中文" (5 bytes) it
  // keeps "A中" (3 bytes), with width 2 only "A".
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
// written. A text wider than its field is cut; the warning is kept in
// `cutWarnings`, to be printed once the value has really been written.
// Returns ExitOk or ExitFailed (the reason printed).
int PrepareValues(database::Database& db, const std::vector<std::string>& pairs, std::vector<PreparedValue>* values,
                  std::vector<std::string>* cutWarnings) {
  // One operation text for every refusal, so each message states that nothing was written.
  const char* const refused = "value refused, nothing written";
  for (const std::string& pair : pairs) {
    const size_t equals = pair.find('=');
    // A pair without '=' names no field and is refused whole, shown as the detail.
    if (equals == std::string::npos) return Fail(database::ErrFieldUnspecified, FileOf(db), refused, pair);
    PreparedValue value;
    // Field names are looked up in GBK; a negative position means no such field.
    value.field = database::FindField(db, Utf8ToGbk(pair.substr(0, equals)));
    if (value.field < 0) return Fail(database::ErrNoSuchField, FileOf(db), refused, pair);
    const database::FieldDefinition& definition = database::Fields(db)[static_cast<size_t>(value.field)];
    const std::string text = pair.substr(equals + 1);
    const bool isText = definition.type == database::FieldText || definition.type == database::FieldMemo;
    // A character GBK cannot hold does not survive the round trip, so text and memo values are
    // refused here, before ParseFieldValue sees them.
    if (isText && GbkToUtf8(Utf8ToGbk(text)) != text) {
      std::fprintf(stderr, "kdb: %s: %s: the value holds a character that GBK cannot hold; nothing was written\n",
                   FileOf(db).c_str(), pair.c_str());
      return ExitFailed;
    }
    if (int code = ParseFieldValue(definition, text, &value.bytes); code != database::Ok) {
      return Fail(code, FileOf(db), refused, pair);
    }
    if (definition.type == database::FieldText) {
      // A text field's bytes end with a closing zero, dropped so that only the text is measured
      // against textWidth.
      const std::string gbk(value.bytes.begin(), value.bytes.end() - 1);  // without the closing zero
      if (gbk.size() > static_cast<size_t>(definition.textWidth)) {
        // With width 4 and "ab中文" (6 GBK bytes) 4 bytes "ab中" are kept; the warning waits until
        // WriteValues has written every value.
        const std::string kept = CutToWidth(gbk, static_cast<size_t>(definition.textWidth));
        cutWarnings->push_back("kdb: warning: " + pair + " is cut to its field's width of " +
                               std::to_string(definition.textWidth) + " bytes: \"" + GbkToUtf8(kept) + "\"");
        // The cut text gets its closing zero back, as ParseFieldValue would have given it.
        value.bytes.assign(kept.begin(), kept.end());
        value.bytes.push_back(0);
      }
    }
    // Values keep the order of the pairs; a field named twice gives two entries, written in that
    // order.
    values->push_back(std::move(value));
  }
  return ExitOk;
}

// Writes into the current record; the first failing write stops it, the fields before it stay
// written, and the cut warnings are printed only when every write succeeded.
int WriteValues(database::Database& db, const std::vector<PreparedValue>& values,
                const std::vector<std::string>& cutWarnings) {
  for (const PreparedValue& value : values) {
    if (int code = database::WriteField(db, value.field, value.bytes.data(), value.bytes.size()); code != database::Ok) {
      return Fail(code, FileOf(db), "cannot write the field",
                  GbkToUtf8(database::Fields(db)[static_cast<size_t>(value.field)].name));
    }
  }
  for (const std::string& warning : cutWarnings) std::fprintf(stderr, "%s\n", warning.c_str());
  return ExitOk;
}

// OpenedPath names the file OpenDatabase really tried, the folder's data.kdb or the name with its
// default extension, not the argument as given.
int FailToOpen(int code, const std::string& file) { return Fail(code, OpenedPath(file), "cannot open"); }

// Each field argument is NAME:TYPE[:WIDTH]; "名称:text:20" gives the name in GBK, the type from
// ParseFieldType and a text width of 20.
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
    // The type is the text between the two colons, or everything after the first colon when there
    // is no width.
    const std::string type = spec.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    field.type = ParseFieldType(type);
    // An unknown type or a bad width fails naming the argument as given, since no file has been
    // opened yet.
    if (field.type == 0) return Fail(database::ErrFieldType, options.arguments[0], "cannot create", spec);
    if (second != std::string::npos) {
      const std::string width = spec.substr(second + 1);
      char* end = nullptr;
      // The width must be the whole rest of the argument and between 1 and 0x7FFFFFFF; "20x", an
      // empty width or 0 are refused.
      const long value = std::strtol(width.c_str(), &end, 10);
      if (width.empty() || *end != '\0' || value < 1 || value > 0x7FFFFFFF) {
        return Fail(database::ErrFieldSize, options.arguments[0], "cannot create", spec);
      }
      field.textWidth = static_cast<int32_t>(value);
    }
    fields.push_back(field);
  }
  std::string password = Utf8ToGbk(options.password);
  const std::string name = Utf8ToGbk(options.arguments[0]);
  const int code = database::Create(name, fields, password);
  if (code != database::Ok) return Fail(code, OpenedPath(options.arguments[0]), "cannot create");
  // The creation succeeded; this note only tells on stderr which name was made, here the name with
  // .KDB added.
  if (!database::HasExtension(name) || name.back() == '.') {
    std::fprintf(stderr, "kdb: created %s (a name without extension gets .KDB)\n",
                 GbkToUtf8(database::WithDefaultExtension(name, "KDB")).c_str());
  }
  return ExitOk;
}

int RunInfo(const Options& options) {
  if (options.arguments.size() != 1) return Usage(options, "one file is needed");
  database::Database* db = nullptr;
  // info only reads, so the database is opened read-only.
  if (int code = OpenDatabase(options, options.arguments[0], true, &db); code != database::Ok) {
    return FailToOpen(code, options.arguments[0]);
  }
  int32_t count = 0;
  if (int code = database::RecordCount(*db, &count); code != database::Ok) {
    return Fail(code, FileOf(*db), "cannot count the records");
  }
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
  if (int code = OpenDatabase(options, options.arguments[0], true, &db); code != database::Ok) {
    return FailToOpen(code, options.arguments[0]);
  }
  const database::FieldTable& fields = database::Fields(*db);
  std::string line;
  // Each record becomes one JSON line; n is the record's 1-based position, id its record ID, and
  // returning true keeps the scan going.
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
  // Lines already printed stay on stdout when the scan fails part way.
  return code == database::Ok ? ExitOk : Fail(code, FileOf(*db), "cannot read the records");
}

int RunAppend(const Options& options) {
  if (options.arguments.empty()) return Usage(options, "a file is needed");
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], false, &db); code != database::Ok) {
    return FailToOpen(code, options.arguments[0]);
  }
  const std::vector<std::string> pairs(options.arguments.begin() + 1, options.arguments.end());
  std::vector<PreparedValue> values;
  std::vector<std::string> cutWarnings;
  // Every value is checked before AddRecord, so a refused value leaves no new record behind.
  if (int status = PrepareValues(*db, pairs, &values, &cutWarnings); status != ExitOk) return status;
  if (int code = database::AddRecord(*db); code != database::Ok) return Fail(code, FileOf(*db), "cannot append");
  // AddRecord makes the new record current; its 0-based position is printed 1-based once the
  // values are written.
  const int32_t record = database::CurrentRecord(*db);
  // A failing write here leaves the new record added with the fields written before it.
  if (int status = WriteValues(*db, values, cutWarnings); status != ExitOk) return status;
  std::printf("%d\n", record + 1);
  return ExitOk;
}

int RunSet(const Options& options) {
  if (options.arguments.size() < 3) return Usage(options, "a file, a record number and at least one NAME=VALUE are needed");
  char* end = nullptr;
  // The whole argument must be a number; an empty one parses as 0 and is refused by the range
  // check below.
  const long number = std::strtol(options.arguments[1].c_str(), &end, 10);
  if (*end != '\0') return Usage(options, "bad record number " + options.arguments[1]);
  database::Database* db = nullptr;
  if (int code = OpenDatabase(options, options.arguments[0], false, &db); code != database::Ok) {
    return FailToOpen(code, options.arguments[0]);
  }
  int32_t count = 0;
  if (int code = database::RecordCount(*db, &count); code != database::Ok) {
    return Fail(code, FileOf(*db), "cannot count the records");
  }
  // Unlike the GoToRecord command, a number outside the records is refused.
  const std::string recordName = "record " + options.arguments[1];
  // Record numbers on the command line are 1-based, so N goes to GoTo as N - 1.
  if (number < 1 || number > count) return Fail(database::ErrNoSuchRecord, FileOf(*db), "cannot set", recordName);
  const std::vector<std::string> pairs(options.arguments.begin() + 2, options.arguments.end());
  std::vector<PreparedValue> values;
  std::vector<std::string> cutWarnings;
  // Values are checked before moving to the record, so a refused value changes nothing.
  if (int status = PrepareValues(*db, pairs, &values, &cutWarnings); status != ExitOk) return status;
  if (int code = database::GoTo(*db, static_cast<int32_t>(number - 1)); code != database::Ok) {
    return Fail(code, FileOf(*db), "cannot set", recordName);
  }
  return WriteValues(*db, values, cutWarnings);
}

// The catalogue's record: number, file name, category value, description
// (texts) and the common-picture mark (logic), addressed by position.
int RunCatalogue(const Options& options) {
  // Steps in order: make the folder, refuse a folder that already has data.kdb, create the
  // database, make the picture folder data, write the starting categories; a failure after the
  // creation leaves the database created.
  if (options.arguments.size() != 1) return Usage(options, "one folder is needed");
  const std::string& folderArgument = options.arguments[0];
  const std::string folder = Utf8ToGbk(folderArgument);
  if (!platform::IsDirectory(folder) && !platform::CreateDirectory(folder)) {
    return Fail(database::ErrBadPath, folderArgument, "cannot make the catalogue folder");
  }
  const std::string databasePath = folder + "/data.kdb";
  if (platform::FileExists(databasePath)) {
    std::fprintf(stderr, "kdb: %s already holds a catalogue (%s/data.kdb); nothing was changed\n",
                 folderArgument.c_str(), folderArgument.c_str());
    return ExitFailed;
  }
  const std::vector<database::NewField> fields = catalogue::CatalogueFields();
  // The -p password when given, otherwise the catalogue's own password.
  const std::string password = options.hasPassword ? Utf8ToGbk(options.password) : catalogue::CataloguePassword();
  if (int code = database::Create(databasePath, fields, password); code != database::Ok) {
    return Fail(code, GbkToUtf8(databasePath), "cannot create");
  }
  const std::string pictures = folder + "/data";
  if (!platform::IsDirectory(pictures) && !platform::CreateDirectory(pictures)) {
    return Fail(database::ErrBadPath, GbkToUtf8(pictures), "cannot make the picture folder");
  }
  if (!catalogue::WriteStartingCategories(folder)) {
    std::fprintf(stderr, "kdb: %s/%s: cannot write the starting categories\n", folderArgument.c_str(),
                 reinterpret_cast<const char*>(u8"配置.ini"));
    return ExitFailed;
  }
  return ExitOk;
}

// Each static object registers its subcommand with kdb before main runs; the usage text is what
// Usage prints.
const KdbCommand create("create", "create FILE [-p PASSWORD] NAME:TYPE[:WIDTH]...", RunCreate);
const KdbCommand info("info", "info FILE [-p PASSWORD]", RunInfo);
const KdbCommand dump("dump", "dump FILE [-p PASSWORD]", RunDump);
const KdbCommand append("append", "append FILE [-p PASSWORD] [-i INDEX]... [NAME=VALUE]...", RunAppend);
const KdbCommand set("set", "set FILE N [-p PASSWORD] [-i INDEX]... NAME=VALUE...", RunSet);
const KdbCommand catalogue("catalogue", "catalogue DIR [-p PASSWORD]", RunCatalogue);

}  // namespace
}  // namespace kdb
