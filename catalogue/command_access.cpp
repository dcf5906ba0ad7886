// The runtime commands the handlers call, and the one caller of the libraries' commands by name.
#include "catalogue/command_access.h"

#include "platform/file.h"
#include "platform/gbk.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"
#include "window/command_tables.h"

namespace catalogue {

using runtime::ValueRecord;

// Looks the routine up by library and name only on the first call and keeps it in routine_, so
// later calls skip the table search. A name the table does not hold raises a runtime error that
// names the command.
ValueRecord LibraryCommand::Call(int count, ValueRecord* args) {
  if (!routine_) {
    int position = window::CommandPosition(library_, name_);
    if (position >= 0) routine_ = window::CommandRoutines(library_)[position];
    if (!routine_) {
      std::string message = std::string("命令不存在: ") + name_;
      runtime::RaiseRuntimeError(runtime::NoErrorCode, message.c_str());
    }
  }
  return runtime::CallLibraryCommand(library_, routine_, count, args);
}

// Both null and empty text become a null text value, not a pointer to an empty string.
ValueRecord TextArgument(const char* text) { return ValueRecord::TextValue(text && *text ? text : nullptr); }
ValueRecord TextArgument(const std::string& text) { return TextArgument(text.c_str()); }

// The runtime-allocated text is copied before it is freed, so the record passed in must own its
// text and cannot be used again afterwards.
std::string TakeText(ValueRecord value) {
  char* text = value.TextPointer();
  std::string bytes = runtime::TextOrEmpty(text);
  runtime::RuntimeFree(text);
  return bytes;
}

std::string ToText(int32_t number) {
  ValueRecord argument = ValueRecord::Integer(number);
  return TakeText(runtime::CallCommand(runtime::ToText, 1, &argument));
}

int32_t ToInteger(const char* text) {
  ValueRecord argument = ValueRecord::TextValue(text);
  return runtime::CallCommand(runtime::ToInteger, 1, &argument).Int();
}

int32_t FindTextIgnoringCase(const char* text, const char* sought) {
  // The third argument is left as a zero record, as for a left-out argument, and the fourth is set
  // to true. Unlike FindTextFromEnd, the texts are passed as given rather than through
  // TextArgument.
  ValueRecord args[4] = {ValueRecord::TextValue(text), ValueRecord::TextValue(sought), ValueRecord(),
                         ValueRecord::Bool(true)};
  return runtime::CallCommand(runtime::FindText, 4, args).Int();
}

int32_t FindTextFromEnd(const char* text, const char* sought) {
  ValueRecord args[2] = {TextArgument(text), TextArgument(sought)};
  return runtime::CallCommand(runtime::FindTextReverse, 2, args).Int();
}

// A GBK lead byte counts as two bytes only when a byte follows it, so a loop that steps by this
// length never passes the end. For example, in "A" followed by a two-byte character, i=0 gives 1
// and i=1 gives 2, and the loop stops at 3.
size_t CharacterLength(const std::string& text, size_t i) {
  return platform::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

int32_t ShowMessage(const char* text, int32_t flags, const char* caption) {
  // Without a caption the third record stays zero and only two arguments are counted, so the
  // runtime's default caption applies.
  ValueRecord args[3] = {ValueRecord::TextValue(text), ValueRecord::Integer(flags),
                         caption ? ValueRecord::TextValue(caption) : ValueRecord()};
  return runtime::CallCommand(runtime::ShowMessage, caption ? 3 : 2, args).Int();
}

std::string RunDirectory() { return TakeText(runtime::CallCommand(runtime::GetRunDirectory, 0, nullptr)); }

void* ReadFileBytes(const std::string& path) {
  ValueRecord argument = ValueRecord::TextValue(path.c_str());
  return runtime::CallCommand(runtime::ReadFileBytes, 1, &argument).Pointer();
}

bool CopyFileTo(const std::string& source, const std::string& target) {
  ValueRecord args[2] = {TextArgument(source), TextArgument(target)};
  return runtime::CallCommand(runtime::FileCopy, 2, args).Int() != 0;
}

bool DeleteFileNamed(const std::string& path) {
  ValueRecord argument = TextArgument(path);
  return runtime::CallCommand(runtime::FileDelete, 1, &argument).Int() != 0;
}

bool FileExists(const std::string& path) { return platform::FileExists(path); }

bool ReplaceFileWith(const std::string& fresh, const std::string& target) {
  return platform::ReplaceFile(fresh, target);
}

// The first FindFile call takes the pattern and fills the handle, and later calls pass nullptr to
// continue the same search. Each name is freed right after visit returns, so visit must copy any
// name it keeps. The handle is closed even when nothing matched.
void ForEachFile(const std::string& pattern, const std::function<void(const char* name)>& visit) {
  int32_t handle = 0;
  for (char* name = runtime::FindFile(pattern.c_str(), 0, 1, &handle); name;
       name = runtime::FindFile(nullptr, 0, 1, &handle)) {
    visit(name);
    runtime::RuntimeFree(name);
  }
  runtime::CloseFind(handle);
}

std::string IniRead(const std::string& file, const std::string& section, const char* key) {
  ValueRecord args[3] = {TextArgument(file), TextArgument(section), TextArgument(key)};
  return TakeText(runtime::CallCommand(runtime::IniReadText, 3, args));
}

bool IniWrite(const std::string& file, const std::string& section, const char* key, const char* value) {
  // A left-out key or value is a zero record, not the empty text.
  ValueRecord args[4] = {TextArgument(file), TextArgument(section), key ? ValueRecord::TextValue(key) : ValueRecord(),
                         value ? ValueRecord::TextValue(value) : ValueRecord()};
  return runtime::CallCommand(runtime::IniWriteText, 4, args).Int() != 0;
}

std::vector<std::string> IniSections(const std::string& file) {
  ValueRecord argument = TextArgument(file);
  void* array = runtime::CallCommand(runtime::IniSectionNames, 1, &argument).Pointer();
  std::vector<std::string> names;
  // The names are copied into strings before the runtime array is freed, so the returned vector
  // does not depend on that array.
  for (size_t i = 0; i < runtime::TextArrayCount(array); ++i) names.push_back(runtime::TextArrayAt(array, i));
  runtime::FreePointerArray(array);
  return names;
}

int32_t RegisterHotKey(uint32_t windowHandle, uint32_t targetHandle, int32_t modifiers, int32_t virtualKey) {
  // The static is built on the first call, so the lookup by name happens once per run, and later
  // calls reuse the cached routine. Both handles are passed as signed 32-bit integers, with their
  // bits unchanged.
  static LibraryCommand command(ExtendedFunctionLibrary, "HotKeyRegister");
  ValueRecord args[4] = {ValueRecord::Integer(static_cast<int32_t>(windowHandle)),
                         ValueRecord::Integer(static_cast<int32_t>(targetHandle)), ValueRecord::Integer(modifiers),
                         ValueRecord::Integer(virtualKey)};
  return command.Call(4, args).Int();
}

void OpenAddressInShell(const std::string& address) {
  // Like RegisterHotKey, this uses a static LibraryCommand, so a missing OpenAddress command
  // raises its error only when this is first called. The value the command returns is not used.
  static LibraryCommand command(ApplicationInterfaceLibrary, "OpenAddress");
  ValueRecord argument = TextArgument(address);
  command.Call(1, &argument);
}

}  // namespace catalogue
