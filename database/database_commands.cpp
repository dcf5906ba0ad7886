// The database commands over the engine: value records in and out.
#include "database/database_commands.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "database/database.h"
#include "runtime/runtime.h"

namespace database::commands {

using runtime::ValueRecord;

namespace {

// Adapts runtime value records to the database engine. Each command takes its arguments (a missing
// one reads as an empty record), calls the engine on the current database, stores the engine's
// code with SetLastErrorCode, and sets a logic or value result. Field values travel both ways
// through KindOfFieldType, which maps a field type to a runtime tag. FieldBytesOfValue turns a
// value into WriteField's bytes, converting between numeric kinds, and SetFieldResult turns
// ReadField's bytes back into a value. A missing database or field raises a runtime error in
// ReadField but only sets the error code in WriteField.
constexpr const char* NoCurrentDatabaseMessage = "未指定当前数据库或者指定数据库未打开";
// Raised by ReadField when the designator names no field.
constexpr const char* NoSuchFieldMessage = "指定字段不存在";

const ValueRecord* Argument(int count, const ValueRecord* args, int index) {
  static const ValueRecord none;
  // An index past `count` gives a shared default record, which the commands treat as not given.
  return index < count ? &args[index] : &none;
}

std::string TextArgument(const ValueRecord& value) {
  // Any argument that is not text reads as the empty string.
  return value.tag == runtime::TagText ? std::string(runtime::TextOrEmpty(value.TextPointer())) : std::string();
}

void SetLogic(ValueRecord* result, bool value) { result->SetBits(value ? 1 : 0); }

// Used on the user-interface thread only, like every command.
PasswordPrompt& ThePasswordPrompt() {
  // OpenDatabase copies this prompt into the open options; SetPasswordPrompt replaces it.
  static PasswordPrompt prompt;
  return prompt;
}

// The field a designator names: a text by name (ignoring case), a number from 1.
// Returns -1 for a missing field; a designator of another kind is runtime error 11.
int DesignatedField(const Database& db, const ValueRecord& designator) {
  if (designator.tag == runtime::TagText) return FindField(db, runtime::TextOrEmpty(designator.TextPointer()));
  if (!runtime::IsNumericTag(designator.tag)) runtime::RaiseRuntimeError(11, nullptr);
  const int64_t number = designator.tag == runtime::TagInt ? designator.Int() : runtime::ValueToInteger(designator);
  // For example, with 5 fields, number 3 gives index 2, while 0 or 6 gives -1.
  return number >= 1 && number <= static_cast<int64_t>(Fields(db).size()) ? static_cast<int>(number - 1) : -1;
}

bool IsIntegerTag(uint32_t tag) {
  return tag == runtime::TagByte || tag == runtime::TagShort || tag == runtime::TagInt || tag == runtime::TagLong;
}

int64_t IntegerOf(const ValueRecord& value) {
  switch (value.tag) {
    // A byte is read unsigned, and a short is sign-extended.
    case runtime::TagByte: return static_cast<uint8_t>(value.low);
    case runtime::TagShort: return static_cast<int16_t>(value.low);
    case runtime::TagInt: return value.Int();
    default: return value.Long();
  }
}

// A double truncated toward zero into the 64-bit range (NaN gives 0).
int64_t Truncated(double d) {
  if (std::isnan(d)) return 0;
  // 9.2233720368547758e18 is 2^63; from there on a direct cast to int64_t would not be defined, so
  // the bounds are returned instead.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// A numeric value converted to the stored form of numeric field type `type`.
void ConvertNumeric(const ValueRecord& value, int32_t type, std::vector<uint8_t>* bytes) {
  // Integer values keep their exact value, while doubles are truncated toward zero and then
  // narrowed by a cast. For example, 3.7 into an int field gives 3, -3.7 gives -3, and 300 into a
  // byte field gives 44.
  const bool integer = IsIntegerTag(value.tag);
  const int64_t asInteger = integer ? IntegerOf(value) : Truncated(runtime::NumericValue(value));
  const double asDouble = integer ? static_cast<double>(asInteger) : runtime::NumericValue(value);
  // Copies the value's bytes in this machine's byte order.
  auto put = [&](const void* p, size_t n) { bytes->assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  switch (type) {
    case FieldByte: { const uint8_t v = static_cast<uint8_t>(asInteger); put(&v, 1); break; }
    case FieldShort: { const int16_t v = static_cast<int16_t>(asInteger); put(&v, 2); break; }
    case FieldInt: { const int32_t v = static_cast<int32_t>(asInteger); put(&v, 4); break; }
    case FieldLong: put(&asInteger, 8); break;
    case FieldFloat: { const float v = static_cast<float>(asDouble); put(&v, 4); break; }
    // Any other numeric type gets the 8-byte double.
    default: put(&asDouble, 8); break;
  }
}

// The empty value of a field's kind as WriteField's bytes.
void EmptyValue(const FieldDefinition& definition, std::vector<uint8_t>* bytes) {
  switch (definition.type) {
    // The empty text is a single NUL, the empty byte set has no bytes, and every other field gets
    // zeros of its storage width.
    case FieldText: case FieldMemo: bytes->assign(1, 0); break;
    case FieldBytes: bytes->clear(); break;
    default: bytes->assign(static_cast<size_t>(definition.StorageWidth()), 0); break;
  }
}

// The result record of a field read: the decoded bytes in the field's kind,
// or the kind's empty value when `value` is empty after a failure.
void SetFieldResult(ValueRecord* result, const FieldDefinition& definition, const std::vector<uint8_t>& value, bool ok) {
  // The tag follows the field type even after a failure, so the result always has the field's
  // kind.
  result->tag = KindOfFieldType(definition.type);
  result->SetBits(0);
  switch (definition.type) {
    case FieldText:
    case FieldMemo:
      // Empty text leaves the bits at 0 rather than allocating an empty text.
      if (ok && !value.empty()) {
        result->SetBits(reinterpret_cast<uintptr_t>(runtime::NewText(reinterpret_cast<const char*>(value.data()), value.size())));
      }
      return;
    case FieldBytes:
      if (ok && !value.empty()) result->SetBits(reinterpret_cast<uintptr_t>(runtime::NewByteSet(value.data(), value.size())));
      return;
    default:
      break;
  }
  if (!ok) return;
  uint64_t bits = 0;
  // Copies at most 8 bytes into zeroed bits; an int field's 4 bytes fill only the low 32 bits.
  std::memcpy(&bits, value.data(), std::min<size_t>(value.size(), 8));
  // A short is sign-extended to 32 bits and then zero-extended, so a stored -2 gives bits
  // 0x00000000FFFFFFFE.
  if (definition.type == FieldShort) bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(bits)));
  result->SetBits(bits);
}

}  // namespace

uint32_t KindOfFieldType(int32_t type) {
  switch (type) {
    case FieldByte: return runtime::TagByte;
    case FieldShort: return runtime::TagShort;
    case FieldInt: return runtime::TagInt;
    case FieldLong: return runtime::TagLong;
    case FieldFloat: return runtime::TagFloat;
    case FieldDouble: return runtime::TagDouble;
    case FieldBool: return runtime::TagBool;
    case FieldDateTime: return runtime::TagDateTime;
    case FieldSubPointer: return runtime::TagSubPointer;
    case FieldText: case FieldMemo: return runtime::TagText;
    case FieldBytes: return runtime::TagBytes;
    // Every other type maps to TagNone.
    default: return runtime::TagNone;
  }
}

int FieldBytesOfValue(const FieldDefinition& definition, const ValueRecord& value, std::vector<uint8_t>* bytes) {
  if (!value.Given()) {
    // A value that is not given writes the field's empty value.
    EmptyValue(definition, bytes);
    return Ok;
  }
  const uint32_t kind = KindOfFieldType(definition.type);
  if (value.tag == kind) {
    switch (kind) {
      case runtime::TagText: {
        const char* text = runtime::TextOrEmpty(value.TextPointer());
        // The terminating NUL is included, which ends the text for WriteField.
        bytes->assign(text, text + std::strlen(text) + 1);
        return Ok;
      }
      case runtime::TagBytes: {
        const uint8_t* data = runtime::ByteSetData(value.Pointer());
        bytes->assign(data, data + runtime::ByteSetLength(value.Pointer()));
        return Ok;
      }
      default: {
        const uint64_t bits = value.Bits();
        const auto* p = reinterpret_cast<const uint8_t*>(&bits);
        // Logic travels in 32 bits; any nonzero value is true.
        const size_t width = kind == runtime::TagBool ? 4 : static_cast<size_t>(definition.StorageWidth());
        bytes->assign(p, p + width);
        return Ok;
      }
    }
  }
  // A numeric value of another kind is converted, for example an int value written to a double
  // field.
  if (runtime::IsNumericTag(value.tag) && runtime::IsNumericTag(kind)) {
    ConvertNumeric(value, definition.type, bytes);
    return Ok;
  }
  // Kinds that cannot be converted, such as text into a numeric field, are rejected.
  return ErrValueKind;
}

void OpenDatabase(ValueRecord* result, int count, ValueRecord* args) {
  SetLastErrorCode(Ok);
  OpenOptions options;
  options.name = TextArgument(*Argument(count, args, 0));
  options.alias = TextArgument(*Argument(count, args, 1));
  const ValueRecord& readOnly = *Argument(count, args, 2);
  options.readOnly = readOnly.Given() && runtime::ValueToInteger(readOnly) != 0;
  const ValueRecord& share = *Argument(count, args, 3);
  if (share.Given()) {
    // Values 1 to 3 choose the modes above, and any other given value opens exclusive; without the
    // argument the default DenyNone stays.
    switch (runtime::ValueToInteger(share)) {
      case 1: options.share = platform::ShareMode::DenyNone; break;
      case 2: options.share = platform::ShareMode::DenyRead; break;
      case 3: options.share = platform::ShareMode::DenyWrite; break;
      default: options.share = platform::ShareMode::Exclusive; break;
    }
  }
  options.password = TextArgument(*Argument(count, args, 5));
  options.prompt = ThePasswordPrompt();
  // Index names come from argument 6 onward, as texts or text arrays; empty texts and null
  // elements are skipped.
  for (int i = 6; i < count; ++i) {
    const ValueRecord& name = args[i];
    if (name.tag == runtime::TagText) {
      if (std::string text = TextArgument(name); !text.empty()) options.indexNames.push_back(text);
    } else if (name.tag == (runtime::TagText | runtime::TagArrayFlag) && name.Pointer()) {
      auto* elements = static_cast<char**>(runtime::ArrayElements(name.Pointer()));
      const size_t n = runtime::ArrayElementCount(name.Pointer());
      for (size_t j = 0; j < n; ++j) {
        if (elements[j] && *elements[j]) options.indexNames.push_back(elements[j]);
      }
    }
  }
  const int code = Open(options);
  // Overwrites the password held in the options once the open has returned.
  std::fill(options.password.begin(), options.password.end(), ' ');
  SetLastErrorCode(code);
  SetLogic(result, code == Ok);
}

void SetPasswordPrompt(PasswordPrompt prompt) { ThePasswordPrompt() = std::move(prompt); }

void GetRecordCount(ValueRecord* result, int, ValueRecord*) {
  Database* db = CurrentDatabase();
  int32_t records = 0;
  const int code = db ? RecordCount(*db, &records) : ErrNoCurrentDatabase;
  SetLastErrorCode(code);
  // The count is stored as 32 bits; a failure gives 0.
  result->SetBits(static_cast<uint32_t>(code == Ok ? records : 0));
}

void AddRecord(ValueRecord* result, int, ValueRecord*) {
  Database* db = CurrentDatabase();
  const int code = db ? AddRecord(*db) : ErrNoCurrentDatabase;
  SetLastErrorCode(code);
  SetLogic(result, code == Ok);
}

void GoToLastRecord(ValueRecord* result, int, ValueRecord*) {
  Database* db = CurrentDatabase();
  const int code = db ? GoToLast(*db) : ErrNoCurrentDatabase;
  SetLastErrorCode(code);
  SetLogic(result, code == Ok);
}

void GoToRecord(ValueRecord* result, int count, ValueRecord* args) {
  Database* db = CurrentDatabase();
  const int64_t number = runtime::ValueToInteger(*Argument(count, args, 0));
  // Record numbers count from 1, so number 1 goes to position 0; max keeps number - 1 from falling
  // below INT32_MIN.
  const int code = db ? GoTo(*db, static_cast<int32_t>(std::max<int64_t>(number - 1, INT32_MIN))) : ErrNoCurrentDatabase;
  SetLastErrorCode(code);
  SetLogic(result, code == Ok);
}

void ReadField(ValueRecord* result, int count, ValueRecord* args) {
  SetLastErrorCode(Ok);
  Database* db = CurrentDatabase();
  if (!db) runtime::RaiseRuntimeError(0, NoCurrentDatabaseMessage);
  const int field = DesignatedField(*db, *Argument(count, args, 0));
  if (field < 0) runtime::RaiseRuntimeError(0, NoSuchFieldMessage);
  // Kept between calls so that a field read allocates only the result.
  static thread_local std::vector<uint8_t> value;
  const int code = database::ReadField(*db, field, &value);
  SetLastErrorCode(code);
  // A result is set even on failure, and SetFieldResult then gives the field's empty value.
  SetFieldResult(result, Fields(*db)[static_cast<size_t>(field)], value, code == Ok);
}

void WriteField(ValueRecord* result, int count, ValueRecord* args) {
  SetLastErrorCode(Ok);
  Database* db = CurrentDatabase();
  if (!db) {
    // Unlike ReadField, a missing database raises no runtime error here; it only sets the code and
    // returns false.
    SetLastErrorCode(ErrDatabaseNotOpen);
    SetLogic(result, false);
    return;
  }
  const int field = DesignatedField(*db, *Argument(count, args, 0));
  // A field index of -1 leaves ErrNoSuchField as the code.
  int code = ErrNoSuchField;
  if (field >= 0) {
    std::vector<uint8_t> bytes;
    code = FieldBytesOfValue(Fields(*db)[static_cast<size_t>(field)], *Argument(count, args, 1), &bytes);
    if (code == Ok) code = database::WriteField(*db, field, bytes.data(), bytes.size());
  }
  SetLastErrorCode(code);
  SetLogic(result, code == Ok);
}

}  // namespace database::commands
