// The fatal runtime error report, the exit routines and the end of the program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/system.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

const char* const errorMessages[] = {
    "数组成员引用下标超出定义范围",
    "未得到所需要的数值型数据",
    "引用数组成员时维数不为1且不等于该数组目前所具有的维数",
    "数组成员引用下标必须大于等于1",
    "数据或数组类型不匹配",
    "调用DLL命令后发现堆栈错误",
    "子语句参数未返回数据或者返回了非系统基本类型或数组型数据",
    "被比较数据只能使用等于或不等于命令比较",
    "“多项选择”命令的索引值参数小于零或超出了所提供参数表范围",
    "“重定义数组”命令的数组维定义参数值必须大于零或单维时大于等于零",
    "所提供参数的数据类型不符合要求",
};
static_assert(sizeof errorMessages / sizeof errorMessages[0] == ErrorArgumentType);

std::vector<ExitRoutine>& ExitRoutines() {
  static std::vector<ExitRoutine> routines;
  return routines;
}

bool reporting = false;
bool exiting = false;

}  // namespace

const char* RuntimeErrorMessage(int code) {
  if (code < 1 || code > static_cast<int>(sizeof errorMessages / sizeof errorMessages[0])) return nullptr;
  return errorMessages[code - 1];
}

std::string RuntimeErrorReport(int code, const char* message) {
  std::string text = "运行时出错!\r\n\r\n";
  if (code != NoErrorCode) text += "错误代码：" + std::to_string(code) + "\r\n\r\n";
  if ((!message || !*message) && code != NoErrorCode) message = RuntimeErrorMessage(code);
  if (message && *message) text += std::string("错误信息：") + message + "\r\n";
  return text;
}

void RaiseRuntimeError(int code, const char* message) {
  // An error raised while the report is up or the program is ending ends it at once.
  if (!reporting && !exiting) {
    reporting = true;
    platform::ShowMessageBox({0, RuntimeErrorReport(code, message), "错误", platform::MbIconStop | platform::MbOk});
  }
  ExitProgram(-1);
}

void RegisterExitRoutine(ExitRoutine routine) {
  std::vector<ExitRoutine>& routines = ExitRoutines();
  if (!routine || std::find(routines.begin(), routines.end(), routine) != routines.end()) return;
  routines.push_back(routine);
}

void ExitProgram(int exitCode) {
  if (!exiting) {
    exiting = true;
    // The routines run in the order they were added; the window runtime adds
    // its own (unloading every window) first, so windows go before the
    // application's clean-up. One registered while exiting still runs.
    std::vector<ExitRoutine>& routines = ExitRoutines();
    for (size_t i = 0; i < routines.size(); ++i) routines[i]();
    routines.clear();
  }
  platform::ExitProcess(exitCode);
}

}  // namespace runtime
