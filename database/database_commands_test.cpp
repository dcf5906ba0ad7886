// The database commands with value records: conversions, empty values, the
// last error code, prompt mode and the two ReadField runtime errors.
#include "database/database_commands.h"

#include "database/database_test_support.h"
#include "database/password_prompt.h"
#include "runtime/runtime.h"

namespace database::testing {
namespace {

using runtime::ValueRecord;

// 名称 text(8), 数量 integer, 价格 double, 标记 logic, 备注 memo.
std::vector<NewField> CommandFields() {
  // The order fixes the field numbers the tests use: 1 text, 2 integer, 3 double, 4 logic, 5 memo.
  // The memo field is what gives the database an auxiliary file.
  return {{"名称", FieldText, 8}, {"数量", FieldInt, 0}, {"价格", FieldDouble, 0}, {"标记", FieldBool, 0},
          {"备注", FieldMemo, 0}};
}

// Built on EngineTest, so each test runs in its own folder and ends with every database closed.
class CommandsTest : public EngineTest {
 protected:
  // Calls a command the way the runtime does, with the argument count and a pointer to the first
  // record. No arguments gives count 0. A logic or integer result is read from `low`.
  ValueRecord Call(runtime::Command command, std::vector<ValueRecord> args = {}) {
    ValueRecord result;
    command(&result, static_cast<int>(args.size()), args.data());
    return result;
  }
  // Creates 库.kdb with `records` blank records and opens it through the command.
  void OpenCommandDatabase(int records, const std::string& password = "") {
    ASSERT_EQ(Create(Path("库.kdb"), CommandFields(), password), Ok);
    const std::string name = Path("库.kdb");
    // Six records, so that the password can sit at index 5. Alias, read-only, share mode and the
    // unread slot stay default-constructed, and a blank password opens the plain file.
    std::vector<ValueRecord> args(6);
    args[0] = ValueRecord::TextValue(name.c_str());
    args[5] = ValueRecord::TextValue(password.c_str());
    ASSERT_EQ(Call(commands::OpenDatabase, args).low, 1u);
    for (int i = 0; i < records; ++i) ASSERT_EQ(Call(commands::AddRecord).low, 1u);
  }
  // The command hands over its text, so this frees it after copying. The empty text comes back as
  // null, which TextOrEmpty turns into "".
  std::string ReadText(ValueRecord designator) {
    ValueRecord value = Call(commands::ReadField, {designator});
    EXPECT_EQ(value.tag, runtime::TagText);
    std::string text = runtime::TextOrEmpty(value.TextPointer());
    runtime::RuntimeFree(value.Pointer());
    return text;
  }
};

// The error codes differ by command: GetRecordCount and GoToRecord give ErrNoCurrentDatabase,
// while WriteField gives ErrDatabaseNotOpen.
TEST_F(CommandsTest, WithoutADatabase) {
  EXPECT_EQ(Call(commands::GetRecordCount).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrNoCurrentDatabase);
  EXPECT_EQ(Call(commands::AddRecord).low, 0u);
  EXPECT_EQ(Call(commands::GoToRecord, {ValueRecord::Integer(1)}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrNoCurrentDatabase);
  EXPECT_EQ(Call(commands::WriteField, {ValueRecord::Integer(1), ValueRecord::Integer(1)}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrDatabaseNotOpen);
  const std::string missing = Path("没有.kdb");
  EXPECT_EQ(Call(commands::OpenDatabase, {ValueRecord::TextValue(missing.c_str())}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrFileNotFound);
}

TEST_F(CommandsTest, GoToRecordClampsAndSucceeds) {
  OpenCommandDatabase(3);
  EXPECT_EQ(Call(commands::GetRecordCount).low, 3u);
  struct Case {
    int32_t number;
    int32_t current;
  };
  // Numbers count from 1, so n goes to record n-1. For example, 2 goes to 1, and 9 past the three
  // records goes to the last record, 2. Zero, negatives and INT32_MIN go to record 0. Every case
  // still succeeds.
  for (const Case c : {Case{0, 0}, Case{-5, 0}, Case{1, 0}, Case{2, 1}, Case{9, 2}, Case{INT32_MIN, 0}}) {
    EXPECT_EQ(Call(commands::GoToRecord, {ValueRecord::Integer(c.number)}).low, 1u) << c.number;
    EXPECT_EQ(CurrentRecord(*CurrentDatabase()), c.current) << c.number;
  }
  // With three records the last is record 3 - 1 = 2.
  EXPECT_EQ(Call(commands::GoToLastRecord).low, 1u);
  EXPECT_EQ(CurrentRecord(*CurrentDatabase()), 2);
}

TEST_F(CommandsTest, WriteFieldConvertsNumbersAndRefusesOtherKinds) {
  OpenCommandDatabase(1);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(2), ValueRecord::Integer(42)}).low, 1u);
  // A text is refused even when it reads as a number. The 42 written before stays, as the next
  // read shows.
  EXPECT_EQ(Call(commands::WriteField, {ValueRecord::Integer(2), ValueRecord::TextValue("7")}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrValueKind);
  EXPECT_EQ(Call(commands::ReadField, {ValueRecord::Integer(2)}).Int(), 42);
  // An integer into a double field is stored as the double; a double into an
  // integer field is truncated toward zero.
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::TextValue("价格"), ValueRecord::Integer(-3)}).low, 1u);
  // Read by number 3 after writing by name "价格": both designators reach the same field.
  ValueRecord price = Call(commands::ReadField, {ValueRecord::Integer(3)});
  EXPECT_EQ(price.tag, runtime::TagDouble);
  EXPECT_EQ(price.Double(), -3.0);
  // Truncation toward zero gives -2, not -3 as rounding down would.
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(2), ValueRecord::DoubleValue(-2.9)}).low, 1u);
  EXPECT_EQ(Call(commands::ReadField, {ValueRecord::Integer(2)}).Int(), -2);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(2), ValueRecord::DoubleValue(1e300)}).low, 1u);
  // Logic takes only logic.
  EXPECT_EQ(Call(commands::WriteField, {ValueRecord::Integer(4), ValueRecord::Integer(1)}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrValueKind);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(4), ValueRecord::Bool(true)}).low, 1u);
  ValueRecord mark = Call(commands::ReadField, {ValueRecord::Integer(4)});
  EXPECT_EQ(mark.tag, runtime::TagBool);
  EXPECT_EQ(mark.low, 1u);
  // A field that does not exist.
  EXPECT_EQ(Call(commands::WriteField, {ValueRecord::Integer(6), ValueRecord::Integer(1)}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrNoSuchField);
}

TEST_F(CommandsTest, TextsByNameAndOmittedValues) {
  OpenCommandDatabase(1);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::TextValue("名称"), ValueRecord::TextValue("图片")}).low, 1u);
  // 700 bytes, more than one 512-byte block of the auxiliary file, so the memo needs a chain of
  // blocks.
  const std::string memo(700, 'x');
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(5), ValueRecord::TextValue(memo.c_str())}).low, 1u);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(2), ValueRecord::Integer(5)}).low, 1u);
  ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(4), ValueRecord::Bool(true)}).low, 1u);
  EXPECT_EQ(ReadText(ValueRecord::TextValue("名称")), "图片");
  EXPECT_EQ(ReadText(ValueRecord::DoubleValue(5.7)), memo);  // a double designator is truncated
  // With the value left out the count is 1. Each field then takes its kind's empty value: empty
  // text, 0, 0.0, false and an empty memo.
  for (int field = 1; field <= 5; ++field) {
    ASSERT_EQ(Call(commands::WriteField, {ValueRecord::Integer(field)}).low, 1u) << field;
  }
  EXPECT_EQ(ReadText(ValueRecord::Integer(1)), "");
  EXPECT_EQ(Call(commands::ReadField, {ValueRecord::Integer(1)}).Pointer(), nullptr);  // the empty text is null
  EXPECT_EQ(Call(commands::ReadField, {ValueRecord::Integer(2)}).Int(), 0);
  EXPECT_EQ(Call(commands::ReadField, {ValueRecord::Integer(4)}).low, 0u);
  EXPECT_EQ(ReadText(ValueRecord::Integer(5)), "");
}

TEST_F(CommandsTest, ReadFieldOnAnEmptyDatabaseGivesTheEmptyValue) {
  OpenCommandDatabase(0);
  // On a database with no records GoToLastRecord still reports success.
  EXPECT_EQ(Call(commands::GoToLastRecord).low, 1u);
  // Unlike a missing field, a missing record does not end the program. ReadField gives the double
  // field's empty value (all bits zero) and leaves ErrSeek as the last error.
  ValueRecord value = Call(commands::ReadField, {ValueRecord::Integer(3)});
  EXPECT_EQ(value.tag, runtime::TagDouble);
  EXPECT_EQ(value.Bits(), 0u);
  EXPECT_EQ(LastErrorCode(), ErrSeek);
  // Writing, in contrast, fails outright with ErrNoCurrentRecord.
  EXPECT_EQ(Call(commands::WriteField, {ValueRecord::Integer(1), ValueRecord::TextValue("a")}).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrNoCurrentRecord);
}

TEST_F(CommandsTest, OpenDatabaseArguments) {
  ASSERT_EQ(Create(Path("库.kdb"), CommandFields(), "pw"), Ok);
  const std::string name = Path("库.kdb");
  std::vector<ValueRecord> args(6);
  args[0] = ValueRecord::TextValue(name.c_str());
  args[1] = ValueRecord::TextValue("库别名");
  args[2] = ValueRecord::Bool(true);
  args[3] = ValueRecord::Integer(9);  // any other share mode is exclusive
  args[5] = ValueRecord::TextValue("wrong");
  // With the wrong password nothing opens. The same argument records are reused below with only
  // the password changed.
  EXPECT_EQ(Call(commands::OpenDatabase, args).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrPassword);
  args[5] = ValueRecord::TextValue("pw");
  ASSERT_EQ(Call(commands::OpenDatabase, args).low, 1u);
  // A successful open sets the last error code back to Ok.
  EXPECT_EQ(LastErrorCode(), Ok);
  EXPECT_EQ(Alias(*CurrentDatabase()), "库别名");
  // Read-only: appending fails. Exclusive: another open is a sharing violation.
  EXPECT_EQ(Call(commands::AddRecord).low, 0u);
  // The exclusive open holds the file, so even a plain read with DenyNone sharing is refused.
  platform::FileFailure failure;
  EXPECT_FALSE(platform::File::Open(name, platform::FileAccess::Read, platform::ShareMode::DenyNone, &failure));
  EXPECT_EQ(failure, platform::FileFailure::SharingViolation);
}

TEST_F(CommandsTest, IndexNamesFromTextsAndTextArrays) {
  ASSERT_EQ(Create(Path("库.kdb"), CommandFields(), ""), Ok);
  const std::string name = Path("库.kdb");
  // Eleven names in all: one text and an array of ten with two empty elements.
  void* array = runtime::NewArray(12, sizeof(char*));
  auto** elements = static_cast<char**>(runtime::ArrayElements(array));
  for (int i = 0; i < 12; ++i) elements[i] = i % 6 == 5 ? nullptr : runtime::NewText("i" + std::to_string(i));
  std::vector<ValueRecord> args(8);
  args[0] = ValueRecord::TextValue(name.c_str());
  args[6] = ValueRecord::TextValue("甲");
  args[7] = ValueRecord::Pointer(runtime::TagText | runtime::TagArrayFlag, array);
  EXPECT_EQ(Call(commands::OpenDatabase, args).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrTooManyIndexes);
  // Blanking i0 leaves ten non-empty names, so empty texts are not counted either. None of the ten
  // index files exists, so the open fails on the first index it tries.
  elements[0][0] = 0;  // now ten non-empty names: they are looked for
  EXPECT_EQ(Call(commands::OpenDatabase, args).low, 0u);
  EXPECT_EQ(LastErrorCode(), ErrOpenIndex);
  // Frees the array together with the texts in its elements.
  runtime::FreePointerArray(array);
}

// Answers the password prompt from a script and records its message lines.
struct ScriptedPrompt {
  static inline std::vector<std::string> answers;  // "!" cancels
  static inline std::vector<std::string> messages;
  // Each call takes the answer at its own position. Running out of answers cancels just as "!"
  // does, and a cancelled ask leaves the password unset.
  static bool Answer(int, const std::string& messageLine, std::string* password) {
    messages.push_back(messageLine);
    if (messages.size() > answers.size() || answers[messages.size() - 1] == "!") return false;
    *password = answers[messages.size() - 1];
    return true;
  }
};

TEST_F(CommandsTest, PromptModeAsksUpToThreeTimes) {
  ASSERT_EQ(Create(Path("库.kdb"), CommandFields(), "Pel1Vo2Ka3Mirn4Tu"), Ok);
  ASSERT_EQ(Create(Path("明.kdb"), CommandFields(), ""), Ok);
  commands::SetPasswordPrompt(ScriptedPrompt::Answer);
  // Opens through the command with the password "?"; gives the open's code.
  const auto openAsking = [&](const std::string& file) {
    const std::string name = Path(file);
    std::vector<ValueRecord> args(6);
    args[0] = ValueRecord::TextValue(name.c_str());
    args[5] = ValueRecord::TextValue("?");
    Call(commands::OpenDatabase, args);
    return LastErrorCode();
  };
  struct Case {
    std::vector<std::string> answers;
    bool opens;
    size_t asked;
  };
  // Traced case by case: "!" cancels on the first ask, so the open fails after one. Three wrong
  // answers exhaust the three asks. A right third answer opens even after an empty one. "!" on the
  // second ask stops there.
  const Case cases[] = {
      {{"!"}, false, 1},
      {{"a", "b", "c"}, false, 3},
      {{"a", "", "Pel1Vo2Ka3Mirn4Tu"}, true, 3},
      {{"a", "!"}, false, 2},
  };
  for (const Case& c : cases) {
    ScriptedPrompt::answers = c.answers;
    ScriptedPrompt::messages.clear();
    EXPECT_EQ(openAsking("库.kdb"), c.opens ? Ok : ErrPassword);
    EXPECT_EQ(ScriptedPrompt::messages.size(), c.asked);
    CloseAll();
  }
  // These messages are from the last case, which asked twice: the first ask shows no message, the
  // second says two chances remain.
  EXPECT_EQ(ScriptedPrompt::messages[0], "");
  EXPECT_EQ(ScriptedPrompt::messages[1], "密码错误，您还有 2 次重新输入的机会。");
  // No case kept its messages through a third ask, so the one-chance line is checked through
  // PasswordMessageLine directly.
  EXPECT_EQ(PasswordMessageLine(2), "密码错误，您还有 1 次重新输入的机会。");
  // The memo field's auxiliary file opens with the entered password too.
  ScriptedPrompt::answers = {"Pel1Vo2Ka3Mirn4Tu"};
  ScriptedPrompt::messages.clear();
  ASSERT_EQ(openAsking("库.kdb"), Ok);
  ASSERT_EQ(AddRecord(*CurrentDatabase()), Ok);
  const std::string memo(600, 'q');
  // The engine call counts fields from 0, so 4 is the memo field that the command reads as number
  // 5. The length includes the closing NUL.
  ASSERT_EQ(WriteField(*CurrentDatabase(), 4, reinterpret_cast<const uint8_t*>(memo.c_str()), memo.size() + 1), Ok);
  EXPECT_EQ(ReadText(ValueRecord::Integer(5)), memo);
  // A plain database opens in prompt mode without asking.
  ScriptedPrompt::messages.clear();
  EXPECT_EQ(openAsking("明.kdb"), Ok);
  EXPECT_TRUE(ScriptedPrompt::messages.empty());
  CloseAll();
  // Without a prompt nobody can be asked: the encrypted database stays shut,
  // the plain one opens.
  commands::SetPasswordPrompt(nullptr);
  EXPECT_EQ(openAsking("库.kdb"), ErrPassword);
  EXPECT_EQ(openAsking("明.kdb"), Ok);
}

using CommandsDeathTest = CommandsTest;

TEST_F(CommandsDeathTest, ReadFieldEndsTheProgramWithoutDatabaseOrField) {
  // The threadsafe style runs each death test in a freshly started copy of the test program, so
  // the parent's open databases do not carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string noDatabase = reinterpret_cast<const char*>(u8"未指定当前数据库或者指定数据库未打开");
  // Each expectation needs exit code 255 and the quoted message in the child's error output.
  EXPECT_EXIT(Call(commands::ReadField, {ValueRecord::Integer(1)}), ::testing::ExitedWithCode(255), noDatabase);
  OpenCommandDatabase(1);
  const std::string noField = reinterpret_cast<const char*>(u8"指定字段不存在");
  EXPECT_EXIT(Call(commands::ReadField, {ValueRecord::Integer(6)}), ::testing::ExitedWithCode(255), noField);
  // Number 0 lies below the first field, so it counts as a missing field just like 6.
  EXPECT_EXIT(Call(commands::ReadField, {ValueRecord::Integer(0)}), ::testing::ExitedWithCode(255), noField);
  EXPECT_EXIT(Call(commands::ReadField, {ValueRecord::TextValue("没有")}), ::testing::ExitedWithCode(255), noField);
  const std::string code11 = reinterpret_cast<const char*>(u8"错误代码：11");
  // A logic designator is neither a name nor a number. The runtime error report then shows error
  // code 11 instead of the missing-field message.
  EXPECT_EXIT(Call(commands::ReadField, {ValueRecord::Bool(true)}), ::testing::ExitedWithCode(255), code11);
}

}  // namespace
}  // namespace database::testing
