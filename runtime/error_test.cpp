// The fatal runtime error report and the end of the program, checked in child processes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/commands.h"
#include "runtime/requests.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// The message box prints itself to stderr as UTF-8 when answered through the environment.
const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Uses the threadsafe death-test style, in which each child re-runs the test binary from the
// start, and sets the message-box answer so the report box returns at once.
class RuntimeError : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child inherits this variable, so its box answers without waiting and prints itself to
    // stderr, where the death tests match it.
    setenv("TAVRIC_MESSAGE_BOX_ANSWER", "1", 1);
  }
  // Cleared so the answer does not carry over into later tests of the binary.
  void TearDown() override { unsetenv("TAVRIC_MESSAGE_BOX_ANSWER"); }
};

TEST_F(RuntimeError, ReportText) {
  // Code 4 with no message takes the message from the table.
  EXPECT_EQ(RuntimeErrorReport(ErrorSubscriptBelowOne, nullptr),
            "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n");
  EXPECT_EQ(RuntimeErrorReport(NoErrorCode, "不能整除于零"), "运行时出错!\r\n\r\n错误信息：不能整除于零\r\n");
  // A given message replaces the table text, and the code line is still shown.
  EXPECT_EQ(RuntimeErrorReport(ErrorStackAfterDllCall, "自己的"),
            "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：自己的\r\n");
  // An unknown code such as 99 has no table text, so the report shows only the code line.
  EXPECT_EQ(RuntimeErrorReport(99, nullptr), "运行时出错!\r\n\r\n错误代码：99\r\n\r\n");
  EXPECT_EQ(RuntimeErrorMessage(NoErrorCode), nullptr);
  EXPECT_STREQ(RuntimeErrorMessage(ErrorArgumentType), "所提供参数的数据类型不符合要求");
}

TEST_F(RuntimeError, ShowsTheReportAndExitsWith255) {
  // RaiseRuntimeError exits with -1, and an exit status keeps only its low 8 bits, so the parent
  // sees 255; the expected stderr is the box's caption, flags and report text.
  EXPECT_EXIT(RaiseRuntimeError(ErrorSubscriptBelowOne, nullptr), ::testing::ExitedWithCode(255),
              Utf8(u8"caption: 错误\n\\[message box\\] flags: 0x10\n\\[message box\\] text: 运行时出错!\r\n\r\n"
                   u8"错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n\n"));
}

// Each routine writes its name, so the child's stderr records the order in which the routines ran.
void ExitRoutineA() { std::fputs("exit A\n", stderr); }
void ExitRoutineB() { std::fputs("exit B\n", stderr); }

TEST_F(RuntimeError, ExitProgramRunsExitRoutinesOnceInTheOrderAdded) {
  // A is registered twice but listed once, and the $ anchor shows nothing is printed after B, so
  // each routine runs exactly once.
  EXPECT_EXIT(
      {
        RegisterExitRoutine(ExitRoutineA);
        RegisterExitRoutine(ExitRoutineB);
        RegisterExitRoutine(ExitRoutineA);
        ExitProgram(3);
      },
      ::testing::ExitedWithCode(3), "exit A\nexit B\n$");
  // The box is shown first (its answer line appears), and then the exit runs the registered
  // routine.
  EXPECT_EXIT(
      {
        RegisterExitRoutine(ExitRoutineA);
        RaiseRuntimeError(NoErrorCode, "x");
      },
      ::testing::ExitedWithCode(255), "answer: 1\nexit A\n");
}

TEST_F(RuntimeError, ZeroDivisorsEndTheProgram) {
  // The zero is the third operand, so the program ends even though dividing 100 by 3 succeeds.
  ValueRecord divide[] = {ValueRecord::DoubleValue(100), ValueRecord::DoubleValue(3), ValueRecord::Integer(0)};
  EXPECT_EXIT(CallCommand(IntegerDivide, 3, divide), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：不能整除于零\r\n"));
  ValueRecord remainder[] = {ValueRecord::DoubleValue(7), ValueRecord::DoubleValue(0)};
  EXPECT_EXIT(CallCommand(Remainder, 2, remainder), ::testing::ExitedWithCode(255),
              Utf8(u8"text: 运行时出错!\r\n\r\n错误信息：不能求余数于零\r\n"));
}

TEST_F(RuntimeError, RequestsOfTheExtensionLibraries) {
  // The program file name is the name of the test binary.
  EXPECT_STREQ(reinterpret_cast<const char*>(RuntimeRequest(RequestProgramFileName, 0, 0)), "runtime_tests");
  // The block is allocated, resized and freed through the request interface; the test passes as
  // long as none of these ends the process.
  void* block = reinterpret_cast<void*>(RuntimeRequest(RequestAllocate, 16, 0));
  block = reinterpret_cast<void*>(RuntimeRequest(RequestRealloc, reinterpret_cast<uintptr_t>(block), 32));
  RuntimeRequest(RequestFree, reinterpret_cast<uintptr_t>(block), 0);
  EXPECT_EQ(RuntimeRequest(RequestFindUnit, 0x52010001, 0), 0u);  // no window runtime here
  EXPECT_EXIT(RuntimeRequest(RequestFindUnitOrFail, 0x52010001, 0x16000001), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：指定窗口或窗口组件不存在或尚未载入\r\n"));
  // Exiting through the request ends with code 0 and writes nothing to stderr.
  EXPECT_EXIT(RuntimeRequest(RequestExitProgram, 0, 0), ::testing::ExitedWithCode(0), "");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(RuntimeError, ExhaustedMemoryNamesTheSize) {
  // A request for 2^62 bytes cannot be met, and the report names the exact byte count; this test
  // is left out when the address sanitizer is built in.
  EXPECT_EXIT(RuntimeAlloc(static_cast<size_t>(1) << 62), ::testing::ExitedWithCode(255),
              Utf8(u8"错误信息：分配 4611686018427387904 字节内存失败!\r\n"));
}
#endif

TEST(Arithmetic, DivisionAndRemainder) {
  // IntegerDivide truncates toward zero (-7/2 gives -3) and works left to right (100/3 is 33, then
  // 33/4 is 8); Remainder takes the sign of the dividend (-7 rem 2 is -1) and keeps fractions (7.5
  // rem 2 is 1.5); a single operand comes back unchanged.
  struct Case {
    Command command;
    std::vector<double> operands;
    double result;
  } cases[] = {
      {IntegerDivide, {7, 2}, 3},      {IntegerDivide, {-7, 2}, -3}, {IntegerDivide, {100, 3, 4}, 8},
      {IntegerDivide, {5.5}, 5.5},     {IntegerDivide, {7, -2}, -3}, {Remainder, {-7, 2}, -1},
      {Remainder, {7, -2}, 1},         {Remainder, {7.5, 2}, 1.5},   {Remainder, {100, 7, 3}, 2},
  };
  for (const Case& c : cases) {
    std::vector<ValueRecord> args;
    for (double d : c.operands) args.push_back(ValueRecord::DoubleValue(d));
    // The actual operand count is passed, so these commands see every operand they were given.
    ValueRecord r = CallCommand(c.command, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(r.Double(), c.result) << c.operands[0];
  }
  ValueRecord mixed[] = {ValueRecord::Integer(9), ValueRecord::Byte(2)};
  // Integer and byte operands are accepted, and the result is still read as a double: 9 over 2
  // truncates to 4.
  EXPECT_EQ(CallCommand(IntegerDivide, 2, mixed).Double(), 4);
}

}  // namespace
}  // namespace runtime
