// File, INI-file, directory-search and message-box commands.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/test_directory.h"
#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

// Text arguments borrow their bytes: the string must outlive the call.
ValueRecord T(const std::string& s) { return ValueRecord::TextValue(s.c_str()); }
// String literals last for the whole program, so records made from them need no owner.
ValueRecord T(const char* s) { return ValueRecord::TextValue(s); }

// Copies the result text and then frees the runtime copy; a null text gives "".
std::string TakeText(const ValueRecord& r) {
  std::string s = TextOrEmpty(r.TextPointer());
  RuntimeFree(r.TextPointer());
  return s;
}

// Each test gets a fresh directory; Write uses its native path, while the commands under test get
// its GBK form with backslashes.
class FileCommands : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir.Native() + "/" + name, std::ios::binary) << content;
  }
  platform::testing::TestDirectory dir;
  // Declared after dir, so dir is already built when this path is formed from it.
  std::string ini = dir.Gbk() + "\\配置.ini";
};

TEST_F(FileCommands, IniReadTrimsAndRefusesBlankNames) {
  // The file name is given as UTF-8 for the native write, while ini names the same file in GBK for
  // the command.
  Write(reinterpret_cast<const char*>(u8"配置.ini"), "[常用图片]\r\n项目文本=猫\r\n");
  std::string file = ini, blank = "  ", section = "常用图片", key = "项目文本", dflt = "默认";
  struct Case {
    std::string file, section, key;
    bool withDefault;
    const char* expected;
  } cases[] = {
      {file, section, key, false, "猫"},
      {" \t" + file, "\x01 " + section, " " + key, false, "猫"},  // leading blanks and control bytes go
      {file, section, "其他", true, "默认"},
      {file, blank, key, true, ""},  // a blank section gives the empty text even with a default
      {file, section, "", true, ""},
      {"", section, key, true, ""},
  };
  for (const Case& c : cases) {
    // A case without a default leaves the fourth argument as an empty record, which reads as "".
    ValueRecord args[] = {T(c.file), T(c.section), T(c.key), c.withDefault ? T(dflt) : ValueRecord()};
    ValueRecord r = CallCommand(IniReadText, 4, args);
    // Where the expected text is empty, the command must give a null text rather than an empty
    // one.
    if (*c.expected == '\0') {
      EXPECT_EQ(r.TextPointer(), nullptr) << c.section << "|" << c.key;
    }
    EXPECT_EQ(TakeText(r), c.expected);
  }
}

TEST_F(FileCommands, IniWriteDeletesKeysAndSectionsAndListsSectionsInOrder) {
  auto write = [&](std::vector<ValueRecord> args) {
    // Returns the low word of the result, which holds 1 or 0.
    return CallCommand(IniWriteText, static_cast<int>(args.size()), args.data()).low;
  };
  std::string key = "项目文本";
  // Sections are written in the order 乙, 甲, 丙, and the listing below must keep that order.
  EXPECT_EQ(write({T(ini), T("乙"), T(key), T("b")}), 1u);
  EXPECT_EQ(write({T(ini), T("甲"), T(key), T("a")}), 1u);
  EXPECT_EQ(write({T(ini), T("丙"), T(key), T("c")}), 1u);
  EXPECT_EQ(write({T(ini), T("甲"), T(key)}), 1u);        // value left out: the key goes
  EXPECT_EQ(write({T(ini), T("丙")}), 1u);                 // key left out: the section goes
  ValueRecord read[] = {T(ini), T("甲"), T(key), T("gone")};
  // With its key removed, the read falls back to the default.
  EXPECT_EQ(TakeText(CallCommand(IniReadText, 4, read)), "gone");

  ValueRecord list[] = {T(ini)};
  ValueRecord r = CallCommand(IniSectionNames, 1, list);
  // 丙 was removed, and 甲 lost its only key but remains, so two sections are listed in the order
  // they were written.
  ASSERT_EQ(ArrayElementCount(r.Pointer()), 2u);
  char** names = static_cast<char**>(ArrayElements(r.Pointer()));
  EXPECT_STREQ(names[0], "乙");
  EXPECT_STREQ(names[1], "甲");
  FreePointerArray(r.Pointer());

  std::string none = dir.Gbk() + "/none.ini";
  ValueRecord missing[] = {T(none)};
  r = CallCommand(IniSectionNames, 1, missing);
  ASSERT_NE(r.Pointer(), nullptr);  // an array of 0 elements, not a null array
  EXPECT_EQ(static_cast<uint32_t*>(r.Pointer())[0], 1u);
  EXPECT_EQ(static_cast<uint32_t*>(r.Pointer())[1], 0u);
  RuntimeFree(r.Pointer());
}

TEST_F(FileCommands, ReadFileBytes) {
  Write("a.bin", std::string("AB\0C", 4));
  Write("empty.bin", "");
  // Returns the result's pointer, which is null when nothing was read.
  auto read = [&](const std::string& name) {
    ValueRecord args[] = {T(name)};
    return CallCommand(ReadFileBytes, 1, args).Pointer();
  };
  void* bytes = read(dir.Gbk() + "\\a.bin");
  ASSERT_EQ(ByteSetLength(bytes), 4u);
  // All four bytes come back, including the zero at index 2.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ByteSetData(bytes)), 4), std::string("AB\0C", 4));
  RuntimeFree(bytes);
  // An empty name, a missing file and an empty file all give null.
  EXPECT_EQ(read(""), nullptr);
  EXPECT_EQ(read(dir.Gbk() + "\\missing.bin"), nullptr);
  EXPECT_EQ(read(dir.Gbk() + "\\empty.bin"), nullptr);
  // Another open that writes the file keeps it from being read.
  platform::FileFailure failure;
  // Opened for reading and writing with full sharing; ReadFileBytes refuses to share writing, so
  // its open fails while this handle is held.
  auto writer = platform::File::Open(dir.Gbk() + "/a.bin", platform::FileAccess::ReadWrite,
                                     platform::ShareMode::DenyNone, &failure);
  ASSERT_TRUE(writer);
  EXPECT_EQ(read(dir.Gbk() + "\\a.bin"), nullptr);
}

TEST_F(FileCommands, CopyMoveDelete) {
  Write("a.jpg", "data");
  auto call = [&](Command command, std::vector<ValueRecord> args) {
    return CallCommand(command, static_cast<int>(args.size()), args.data()).low;
  };
  std::string a = dir.Gbk() + "\\a.jpg", b = dir.Gbk() + "\\57.jpg";
  EXPECT_EQ(call(FileCopy, {T(a), T(b)}), 1u);
  EXPECT_EQ(call(FileCopy, {T(a), T(b)}), 1u);  // overwrites
  EXPECT_EQ(call(FileMove, {T(a), T(b)}), 0u);  // target exists
  // After the delete, the move succeeds and leaves nothing under the old name, so deleting that
  // name gives 0.
  EXPECT_EQ(call(FileDelete, {T(b)}), 1u);
  EXPECT_EQ(call(FileMove, {T(a), T(b)}), 1u);
  EXPECT_EQ(call(FileDelete, {T(a)}), 0u);
}

TEST_F(FileCommands, FindFileSkipsDirectoriesAndClosesAtTheEnd) {
  // Two files and a subdirectory, so the files-only search must leave out "sub" and the dot
  // entries.
  Write("001.jpg", "x");
  Write("002.gif", "x");
  platform::CreateDirectory(dir.Gbk() + "/sub");
  int32_t handle = 0;
  std::vector<std::string> found;
  std::string pattern = dir.Gbk() + "\\*.*";
  // The first call passes the pattern to start the search; later calls pass "" to continue through
  // the same handle, and each returned name is freed.
  for (char* name = FindFile(pattern.c_str(), 0, 1, &handle); name; name = FindFile("", 0, 1, &handle)) {
    found.push_back(name);
    EXPECT_NE(handle, 0);
    RuntimeFree(name);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"001.jpg", "002.gif"}));
  // After the last entry the handle was reset to 0, so continuing again finds no search.
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(FindFile("", 0, 1, &handle), nullptr);
  CloseFind(handle);

  // The attribute mask: directories only (".", ".." and "sub").
  found.clear();
  // With filesOnly 0, the mask alone decides which entries pass.
  for (char* name = FindFile(pattern.c_str(), 0x10, 0, &handle); name; name = FindFile("", 0x10, 0, &handle)) {
    found.push_back(name);
    RuntimeFree(name);
  }
  EXPECT_EQ(found, (std::vector<std::string>{".", "..", "sub"}));
  // Mask 0 accepts only entries without attributes; files here have the archive bit.
  char* none = FindFile(pattern.c_str(), 0, 0, &handle);
  // That search ran to its end without a match, so handle is 0 again.
  EXPECT_EQ(none, nullptr);
  // A new pattern closes the search that was open.
  char* first = FindFile(pattern.c_str(), 0, 1, &handle);
  int32_t open = handle;
  RuntimeFree(first);
  // Starting the *.gif search through the same handle closes the first search and issues a new,
  // larger handle number.
  RuntimeFree(FindFile((dir.Gbk() + "\\*.gif").c_str(), 0, 1, &handle));
  EXPECT_NE(handle, open);
  // Closes the *.gif search, which is still open after returning its first name.
  CloseFind(handle);
}

// Filled in by the hook: the last request it saw and the answer it gives back.
platform::MessageBoxRequest lastBox;
int nextAnswer = platform::IdOk;

TEST(ShowMessage, FlagsCaptionAndButtonNumbers) {
  // The hook takes the place of the real box, so every call returns nextAnswer at once.
  platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) {
    lastBox = r;
    return nextAnswer;
  });
  // The number 12 is shown as the text "12"; the flags argument 4 reaches the request as 0x2004,
  // with the task-modal bit added.
  ValueRecord yesNo[] = {ValueRecord::Integer(12), ValueRecord::Integer(4)};
  nextAnswer = platform::IdYes;
  // The platform's answer is mapped to the command's button number: yes gives 5 and no gives 6.
  EXPECT_EQ(CallCommand(ShowMessage, 2, yesNo).low, 5u);
  nextAnswer = platform::IdNo;
  EXPECT_EQ(CallCommand(ShowMessage, 2, yesNo).low, 6u);
  EXPECT_EQ(lastBox.text, "12");
  // With no caption given, the default caption is used, and the owner is 0.
  EXPECT_EQ(lastBox.caption, "信息：");
  EXPECT_EQ(lastBox.flags, 0x2004u);  // task-modal added
  EXPECT_EQ(lastBox.owner, 0u);

  void* bytes = NewByteSet("AB", 2);
  ValueRecord systemModal[] = {ValueRecord::BytesValue(bytes), ValueRecord::Integer(0x1000), T("标题"),
                               ValueRecord::Integer(77)};
  nextAnswer = 99;
  // Since 0x1000 is already among the flags, nothing is added; an unknown answer (99) maps to 0,
  // and the fourth argument becomes the owner.
  EXPECT_EQ(CallCommand(ShowMessage, 4, systemModal).low, 0u);
  EXPECT_EQ(lastBox.flags, 0x1000u);
  EXPECT_EQ(lastBox.text, "");  // a byte set has no message form
  EXPECT_EQ(lastBox.caption, "标题");
  EXPECT_EQ(lastBox.owner, 77u);
  RuntimeFree(bytes);
  // The hook is cleared so later tests get the normal box.
  platform::SetMessageBoxHook(nullptr);
}

TEST(ConversionCommands, ToTextAndToInteger) {
  ValueRecord args[] = {ValueRecord::DoubleValue(2.5)};
  // 2.5 converts to "2.5" and truncates to the integer 2.
  EXPECT_EQ(TakeText(CallCommand(ToText, 1, args)), "2.5");
  EXPECT_EQ(CallCommand(ToInteger, 1, args).Int(), 2);
  // The run-directory command returns the same text as ProgramDirectory.
  EXPECT_EQ(TakeText(CallCommand(GetRunDirectory, 0, nullptr)), ProgramDirectory());
}

}  // namespace
}  // namespace runtime
