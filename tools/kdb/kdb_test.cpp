// kdb as people use it, and databases shared by several processes: two
// appending processes, an exclusive open keeping another process out, and a
// process killed in the middle of appends. Child processes are the kdb binary
// and this test binary itself (the ChildProcess tests, which do their work
// only when the environment asks for it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "database/database.h"
#include "database/database_format.h"
#include "database/lock_attempt.h"
#include "platform/gbk.h"
#include "platform/little_endian.h"
#include "platform/test_directory.h"
#include "tools/kdb/kdb_test_support.h"

namespace {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

using kdbtest::Quote;
using kdbtest::Result;

// Tests kdb end to end by running the built binary through KdbToolTest's Kdb and Shell helpers and
// checking the exit status, stdout and stderr, exactly wherever the format matters. The
// single-process tests cover creation with every field type and error lines. They also cover
// case-insensitive file names, pipes, devices and malformed headers, the password prompt, damage
// reports, catalogue folders and their password settings, all-or-nothing value checking, text
// truncation and usage errors. The multi-process tests start this same binary with a gtest filter,
// and the ChildProcess tests skip unless KDB_TEST_CHILD_FILE is set. Some tests open databases in
// this process through the engine.
class KdbTest : public kdbtest::KdbToolTest {
 protected:
  void TearDown() override {
    KdbToolTest::TearDown();
    // Resets the engine's process-wide lock wait after each test, so a value set in this process
    // does not carry into the next test.
    database::SetWaitTime(0);
  }

  // A file in the test folder in GBK, for the engine.
  std::string Gbk(const std::string& utf8Name) const { return Utf8ToGbk(File(utf8Name)); }
  // The command line that runs one ChildProcess test of this binary.
  std::string Child(const std::string& test, const std::string& file, int count) {
    // The path of the running binary, so the child runs the very tests built here.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter selects exactly one ChildProcess test, and the environment variables switch that
    // test from skipping to working.
    return "KDB_TEST_CHILD_FILE=" + Quote(file) + " KDB_TEST_CHILD_COUNT=" + std::to_string(count) + " " +
           Quote(self) + " --gtest_filter=ChildProcess." + test;
  }
};

TEST_F(KdbTest, CreateAppendSetDumpInfo) {
  const std::string db = Quote(File("图书.kdb"));
  // Writing 在库:7 gives the type by number; 7 is bool in the help's list. -p encrypts the file,
  // which info reports later.
  ASSERT_EQ(Kdb("create " + db + " -p 秘密 书名:text:6 数量:int 价格:double 封面:bytes 在库:7 备注:memo").status, 0);
  EXPECT_EQ(Kdb("create " + db + " 书名:text:6").status, 1);  // never overwritten
  // 书名 is text:6, so the five-character title is cut to 6 GBK bytes, three characters, as the dump
  // shows. The memo value contains double quotes, which dump escapes.
  Result added = Kdb("append " + db + " -p 秘密 书名=红楼梦全集 数量=-3 价格=0.1 封面=00FF7f 在库=true '备注=第\"一\"回'");
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "1\n");
  // An append with no values still adds a record; both record numbers and IDs start at 1.
  EXPECT_EQ(Kdb("append " + db + " -p 秘密").out, "2\n");
  // 在库=1 is the numeric spelling of true.
  ASSERT_EQ(Kdb("set " + db + " 2 -p 秘密 数量=7 在库=1").status, 0);
  Result dump = Kdb("dump " + db + " -p 秘密");
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Fields never written dump as empty text, 0 and empty bytes, while record 2's 数量 and 在库 come
  // from the set.
  EXPECT_EQ(dump.out,
            "{\"n\":1,\"id\":1,\"fields\":{\"书名\":\"红楼梦\",\"数量\":-3,\"价格\":0.1,\"封面\":\"00ff7f\",\"在库\":true,"
            "\"备注\":\"第\\\"一\\\"回\"}}\n"
            "{\"n\":2,\"id\":2,\"fields\":{\"书名\":\"\",\"数量\":7,\"价格\":0,\"封面\":\"\",\"在库\":true,\"备注\":\"\"}}\n");
  Result info = Kdb("info " + db + " -p 秘密");
  EXPECT_NE(info.out.find("records: 2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("encrypted: yes"), std::string::npos);
  EXPECT_EQ(Kdb("check " + db + " -p 秘密").out, "sound\n");
}

TEST_F(KdbTest, ErrorsNameTheFileTheOperationAndTheEngineCode) {
  const std::string path = File("库.kdb");
  const std::string db = Quote(path);
  ASSERT_EQ(Kdb("create " + db + " 名称:text:4 数量:int").status, 0);
  struct Case {
    std::string arguments;
    std::string output;  // the whole line, or its start when it ends in a blank
  };
  const std::string created = File("新.kdb");
  // The second case shows a name without an extension reported as NAME.KDB. The last case shows
  // create refusing an existing file with -2 rather than overwriting it.
  const Case cases[] = {
      {"dump " + Quote(File("没有.kdb")),
       "kdb: " + File("没有.kdb") + ": cannot open: error -3 指定文件未找到 (file not found)\n"},
      {"dump " + Quote(File("没有")),
       "kdb: " + File("没有") + ".KDB: cannot open: error -3 指定文件未找到 (file not found)\n"},
      {"dump " + db + " -p 密码",
       "kdb: " + path + ": cannot open: error -78 未提供数据库访问密码或提供了错误的密码 (no password, or a wrong one)\n"},
      {"append " + db + " 数量=abc", "kdb: " + path + ": value refused, nothing written: error -72 "},
      {"append " + db + " 重量=1",
       "kdb: " + path + ": value refused, nothing written: error -61 指定字段不存在 (no such field): 重量=1\n"},
      {"set " + db + " 9 数量=1", "kdb: " + path + ": cannot set: error -44 指定记录不存在 (no such record): record 9\n"},
      {"append " + db + " -i 没有", "kdb: " + path + ": cannot open: error -30 "},
      {"create " + Quote(created) + " 1名:int", "kdb: " + created + ": cannot create: error -18 "},
      {"create " + Quote(created) + " 名:int 名:long", "kdb: " + created + ": cannot create: error -20 "},
      {"create " + Quote(created) + " 名:text", "kdb: " + created + ": cannot create: error -19 "},
      {"create " + Quote(created) + " 名:float32", "kdb: " + created + ": cannot create: error -17 "},
      {"create " + db + " 名:int", "kdb: " + path + ": cannot create: error -2 创建数据库失败 (cannot create the database)\n"},
  };
  for (const Case& c : cases) {
    Result result = Kdb(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    // Expected text ending in a newline is compared as the whole line; otherwise only a prefix is
    // compared, so the engine message after the code is not fixed.
    if (c.output.back() == '\n') {
      EXPECT_EQ(result.err, c.output) << c.arguments;
    } else {
      EXPECT_EQ(result.err.rfind(c.output, 0), 0u) << c.arguments << "\n" << result.err;
    }
  }
  // The file starts like a database but is far too short for a header, so it is refused as not a
  // database file (-22).
  std::ofstream(File("坏.kdb")) << "PKDB and not much else";
  EXPECT_NE(Kdb("check " + Quote(File("坏.kdb"))).err.find("error -22"), std::string::npos);
}

TEST_F(KdbTest, DatabaseCopiedFromWindowsOpensWithItsNamesInAnotherCase) {
  ASSERT_EQ(Kdb("create " + Quote(File("Cat.kdb")) + " 名称:text:8 备注:memo").status, 0);
  ASSERT_EQ(Kdb("append " + Quote(File("Cat.kdb")) + " 名称=猫 备注=橘色").status, 0);
  // Only the .kdt file written beside the database is renamed, to upper case, while the database
  // keeps its own spelling.
  std::filesystem::rename(File("Cat.kdt"), File("Cat.KDT"));
  const std::string expected = "{\"n\":1,\"id\":1,\"fields\":{\"名称\":\"猫\",\"备注\":\"橘色\"}}\n";
  // Each spelling of the database name must find both files, whatever their case.
  for (const char* name : {"Cat.kdb", "CAT.KDB", "cat.Kdb"}) {
    Result dump = Kdb("dump " + Quote(File(name)));
    EXPECT_EQ(dump.status, 0) << name << ": " << dump.err;
    EXPECT_EQ(dump.out, expected) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(File("Cat.kdt")));  // nothing was created under the asked-for name
}

// Files that could make kdb wait for ever, read without end or write without
// bound are refused with a reason, and left as they were.
TEST_F(KdbTest, HostileFilesAreRefusedWithAReason) {
  // mkfifo runs through the shell, so this test needs a POSIX system.
  ASSERT_EQ(std::system(("mkfifo " + Quote(File("管道.kdb"))).c_str()), 0);
  std::filesystem::create_symlink("/dev/zero", File("零.kdb"));
  // 188 bytes: a header, one integer field, no records, and a record length of 2^31 - 1.
  std::vector<uint8_t> huge(188, 0);
  std::memcpy(huge.data(), "PKDB", 4);
  platform::WriteI32(&huge[database::database_format::VersionOffset], 0x00010000);
  platform::WriteI32(&huge[database::database_format::NextRecordIdOffset], 1);
  platform::WriteI32(&huge[database::database_format::RecordLengthOffset], 0x7FFFFFFF);
  platform::WriteI32(&huge[database::database_format::FieldCountOffset], 1);
  std::memcpy(&huge[116], "N", 1);
  // 3 is int in the help's field type numbering, which matches the single integer field.
  platform::WriteI32(&huge[116 + 20], 3);
  platform::WriteI32(&huge[116 + 24], 4);
  // The file is exactly 188 bytes. The size is checked again at the end, so no open may have grown
  // it.
  std::ofstream(File("巨.kdb"), std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), 188);
  // The same with a record of 2 bytes holding one logic field at offset 0, on
  // the record ID, and one such record.
  std::vector<uint8_t> shortRecord = huge;
  platform::WriteI32(&shortRecord[database::database_format::RecordCountOffset], 1);
  platform::WriteI32(&shortRecord[database::database_format::NextRecordIdOffset], 2);
  platform::WriteI32(&shortRecord[database::database_format::RecordLengthOffset], 2);
  // 7 is bool in the same numbering, the logic field the comment above describes.
  platform::WriteI32(&shortRecord[116 + 20], 7);
  platform::WriteI32(&shortRecord[116 + 24], 0);
  shortRecord.insert(shortRecord.end(), {1, 0});
  std::ofstream(File("短.kdb"), std::ios::binary)
      .write(reinterpret_cast<const char*>(shortRecord.data()), static_cast<std::streamsize>(shortRecord.size()));
  struct Case {
    std::string arguments;
    std::string output;
  };
  // The pipe gets kdb's regular-file message for both commands; the dump case checks the engine's
  // access-denied code that follows it.
  const Case cases[] = {
      {"append " + Quote(File("管道.kdb")), "is not a regular file"},
      {"dump " + Quote(File("管道.kdb")), "error -6"},
      {"dump " + Quote(File("零.kdb")), "is not a regular file"},
      {"append " + Quote(File("巨.kdb")), "error -22"},
      {"info " + Quote(File("巨.kdb")), "error -22"},
      {"check " + Quote(File("短.kdb")), "error -22"},
      {"dump " + Quote(File("短.kdb")), "error -22"},
  };
  for (const Case& c : cases) {
    Result result = Kdb(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find(c.output), std::string::npos) << c.arguments << "\n" << result.err;
  }
  // The unchanged size and the FIFO still in place show that the refusals wrote nothing.
  EXPECT_EQ(std::filesystem::file_size(File("巨.kdb")), 188u);
  EXPECT_TRUE(std::filesystem::is_fifo(File("管道.kdb")));
}

TEST_F(KdbTest, PromptModeIsAnsweredByTheEnvironment) {
  const std::string db = Quote(File("问.kdb"));
  ASSERT_EQ(Kdb("create " + db + " -p 秘密 数量:int").status, 0);
  const std::string kdb = KdbCommandLine();
  // The environment variable scripts the dialog's answers, one 'ok:TEXT' line each: the first
  // answer is wrong and the second is right.
  Result opened = Shell("TAVRIC_PASSWORD_DIALOG_ANSWERS=$(printf 'ok:错\nok:秘密') " + kdb + " info " + db + " -p '?'");
  EXPECT_EQ(opened.status, 0) << opened.err;
  // The first prompt has an empty message. After the wrong answer, the retry message states how
  // many tries remain.
  EXPECT_NE(opened.err.find("[password dialog] message: \n[password dialog] answer: ok\n"
                            "[password dialog] message: 密码错误，您还有 2 次重新输入的机会。\n"),
            std::string::npos)
      << opened.err;
  // Three wrong answers use up the tries before the correct fourth line is read, so the open fails
  // with -78.
  Result refused = Shell("TAVRIC_PASSWORD_DIALOG_ANSWERS=$(printf 'ok:a\nok:b\nok:c\nok:秘密') " + kdb + " info " + db + " -p '?'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("您还有 1 次"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("error -78"), std::string::npos) << refused.err;
}

TEST_F(KdbTest, CheckReportsDamage) {
  const std::string db = Quote(File("坏.kdb"));
  ASSERT_EQ(Kdb("create " + db + " 备注:memo").status, 0);
  // A 1200-byte memo takes more than one block, so record 1 owns a chain that record 2's chain can
  // be pointed into.
  ASSERT_EQ(Kdb("append " + db + " 备注=" + std::string(1200, 'x')).status, 0);
  ASSERT_EQ(Kdb("append " + db + " 备注=abc").status, 0);
  ASSERT_EQ(Kdb("check " + db).status, 0);
  // Record 2's chain pointed at record 1's second block; record 1 given ID 2.
  std::fstream file(File("坏.kdb"), std::ios::in | std::ios::out | std::ios::binary);
  // data is where record 1 begins. Its first four bytes, its ID, are overwritten with 2 below.
  const std::streamoff data = database::database_format::FieldTableOffset + 72;
  file.seekp(data + 8 + 4);
  const int32_t shared = 2;
  file.write(reinterpret_cast<const char*>(&shared), 4);
  file.seekp(data);
  file.write(reinterpret_cast<const char*>(&shared), 4);
  // Two extra bytes at the end give the size check something to report as well.
  file.seekp(0, std::ios::end);
  file.write("xx", 2);
  file.close();
  Result result = Kdb("check " + db);
  EXPECT_EQ(result.status, 1);
  // The expected problems are a duplicate ID, a block claimed by two chains, block 4 orphaned when
  // record 2's chain was redirected, and the file size.
  for (const char* problem : {"record 2 has the same ID 2 as record 1", "record 2, field 1: block 2 already belongs",
                              "block 4 is in no chain", "database file holds", "problems"}) {
    EXPECT_NE(result.out.find(problem), std::string::npos) << problem << "\n" << result.out;
  }
}

TEST_F(KdbTest, CatalogueUsesThePasswordSetting) {
  // catalogue creates the folder with a data subfolder, a category settings file and data.kdb.
  ASSERT_EQ(Kdb("catalogue " + Quote(File("目录"))).status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(File("目录/data")));
  // It starts with three categories, in the category file's own GBK form.
  EXPECT_EQ(kdbtest::ReadAll(File("目录/配置.ini")),
            Utf8ToGbk("[       表情       ]\r\n项目文本=       表情       \r\n[       动物       ]\r\n"
                      "项目文本=       动物       \r\n[       其他       ]\r\n项目文本=       其他       \r\n"));
  Result again = Kdb("catalogue " + Quote(File("目录")));
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "kdb: " + File("目录") + " already holds a catalogue (" + File("目录") +
                           "/data.kdb); nothing was changed\n");
  // The schema is inspected in this process with the built-in password: four text fields followed
  // by one bool.
  database::OpenOptions options;
  options.name = Gbk("目录/data.kdb");
  options.password = "Peq9Cu4Rn9Qier1Be";
  ASSERT_EQ(database::Open(options), database::Ok);
  const database::FieldTable& fields = database::Fields(*database::CurrentDatabase());
  ASSERT_EQ(fields.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[static_cast<size_t>(i)].type, database::FieldText);
  // Only minimum widths are checked, so the exact widths may vary.
  EXPECT_GE(fields[1].textWidth, 12);
  EXPECT_GE(fields[3].textWidth, 200);
  EXPECT_EQ(fields[4].type, database::FieldBool);
  // The setting replaces the built-in password.
  ASSERT_EQ(Kdb("catalogue " + Quote(File("二")), "TAVRIC_DB_PASSWORD=另一个").status, 0);
  // The built-in password no longer opens this database; the one from the environment does.
  EXPECT_EQ(Kdb("info " + Quote(File("二/data.kdb")) + " -p Peq9Cu4Rn9Qier1Be").status, 1);
  EXPECT_EQ(Kdb("info " + Quote(File("二/data.kdb")) + " -p 另一个").status, 0);
}

TEST_F(KdbTest, OneBadValueWritesNothing) {
  const std::string db = Quote(File("猫.kdb"));
  ASSERT_EQ(Kdb("create " + db + " name:text:8 common:bool age:int").status, 0);
  ASSERT_EQ(Kdb("append " + db + " name=橘 common=true age=3").status, 0);
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Each case has one unknown field, one bad value or one missing '=' among good values. The dump
  // afterwards shows that no case added a record or changed record 1.
  const Case cases[] = {
      {"append " + db + " name=花 colour=white", "error -61 指定字段不存在 (no such field): colour=white"},
      {"append " + db + " name=花 common=maybe", ": common=maybe"},
      {"append " + db + " name=花 age=notanumber", ": age=notanumber"},
      {"append " + db + " age=4 name=😀", "name=😀: the value holds a character that GBK cannot hold"},
      {"append " + db + " name", "error -71"},
      {"set " + db + " 1 age=5 name=花😀", "GBK cannot hold"},
      {"set " + db + " 1 age=5 common=maybe", ": common=maybe"},
  };
  for (const Case& c : cases) {
    Result result = Kdb(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
  // Still the one record, as it was.
  EXPECT_EQ(Kdb("dump " + db).out, "{\"n\":1,\"id\":1,\"fields\":{\"name\":\"橘\",\"common\":true,\"age\":3}}\n");
}

TEST_F(KdbTest, TextCutToItsWidthIsReported) {
  const std::string db = Quote(File("宽.kdb"));
  // number has width 3 and name has width 5; in GBK each Chinese character takes 2 bytes.
  ASSERT_EQ(Kdb("create " + db + " number:text:3 name:text:5").status, 0);
  struct Case {
    std::string value;
    std::string stored;
    bool warned;
  };
  // Cuts never split a character. 红楼梦 is 6 bytes, and width 5 keeps 4 of them, two characters.
  // a红楼梦 keeps 1 + 4 = 5 bytes.
  const Case cases[] = {
      {"number=12", "12", false},
      {"number=123", "123", false},  // the whole width, without the closing zero
      {"number=12345", "123", true},
      {"name=红楼梦", "红楼", true},  // never half a character
      {"name=a红楼梦", "a红楼", true},
  };
  for (const Case& c : cases) {
    Result result = Kdb("append " + db + " " + c.value);
    ASSERT_EQ(result.status, 0) << c.value << result.err;
    EXPECT_EQ(result.err.find("warning: " + c.value + " is cut to its field's width") != std::string::npos, c.warned)
        << c.value << "\n" << result.err;
    // The record just added is the dump's last line.
    const std::string dump = Kdb("dump " + db).out;
    // Searching backwards from size-2 skips the final newline, so the newline found is the one
    // that ends the line before the last.
    const std::string last = dump.substr(dump.rfind('\n', dump.size() - 2) + 1);
    EXPECT_NE(last.find("\"" + c.value.substr(0, c.value.find('=')) + "\":\"" + c.stored + "\""), std::string::npos)
        << c.value << "\n" << last;
  }
  // A refused append writes nothing, so it warns of no cut either.
  Result refused = Kdb("append " + db + " name=红楼梦 colour=red");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.find("warning"), std::string::npos) << refused.err;
}

TEST_F(KdbTest, NamesWithoutExtensionAreExplained) {
  // A name without an extension gets .KDB added, and create reports this on stderr.
  Result created = Kdb("create " + Quote(File("noext")) + " a:int");
  ASSERT_EQ(created.status, 0);
  EXPECT_NE(created.err.find("created " + File("noext") + ".KDB"), std::string::npos) << created.err;
  EXPECT_TRUE(std::filesystem::exists(File("noext.KDB")));
  EXPECT_EQ(Kdb("info " + Quote(File("noext"))).status, 0);  // opened as noext.KDB
  // 'copy' exists but the open looks for copy.KDB, so kdb warns before the engine reports file not
  // found (-3).
  std::filesystem::copy_file(File("noext.KDB"), File("copy"));
  Result copied = Kdb("info " + Quote(File("copy")));
  EXPECT_EQ(copied.status, 1);
  EXPECT_NE(copied.err.find("has no extension, so it is opened as " + File("copy") + ".KDB, which does not exist"),
            std::string::npos)
      << copied.err;
  EXPECT_NE(copied.err.find("error -3"), std::string::npos);
}

TEST_F(KdbTest, CatalogueFolderStandsForItsDatabase) {
  ASSERT_EQ(Kdb("catalogue " + Quote(File("目录"))).status, 0);
  const std::string folder = Quote(File("目录"));
  // The folder name alone opens 目录/data.kdb with the catalogue password, and the field names come
  // from the catalogue's own schema.
  Result added = Kdb("append " + folder + " number=1 fileName=1.jpg description=猫");
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(Kdb("info " + Quote(File("目录/data.kdb")) + " -p Peq9Cu4Rn9Qier1Be").status, 0);
  // The password setting of the settings file is used for the folder, unless -p is given.
  std::filesystem::create_directories(File(".config/tavric"));
  // Written under the test folder, which serves as the home folder here, matching the help's
  // ~/.config path.
  std::ofstream(File(".config/tavric/tavric.ini")) << "[catalogue]\npassword = 自己的\n";
  ASSERT_EQ(Kdb("catalogue " + Quote(File("自己"))).status, 0);
  EXPECT_EQ(Kdb("dump " + Quote(File("自己"))).status, 0);
  // With -p the given password is used even for a folder, so the built-in password fails on 自己.
  EXPECT_EQ(Kdb("dump " + Quote(File("自己")) + " -p Peq9Cu4Rn9Qier1Be").status, 1);
  EXPECT_EQ(Kdb("dump " + Quote(File("自己/data.kdb")) + " -p 自己的").status, 0);
  // 目录 was created with the built-in password before the settings file existed, so the new setting
  // cannot open it.
  EXPECT_EQ(Kdb("dump " + folder).status, 1);  // made with the built-in password
  // The environment variable wins over the file.
  Result dump = Kdb("dump " + folder, "TALLQA_OU_VGDCYAQI=Hqe1Tq2Rn2Itpx4Rq");
  EXPECT_NE(dump.out.find("\"description\":\"猫\""), std::string::npos) << dump.err;
}

TEST_F(KdbTest, HelpVersionAndUsageErrors) {
  Result help = Kdb("--help");
  EXPECT_EQ(help.status, 0);
  // These pieces come from the long help text, including the generated command list.
  for (const char* piece : {"10 text:WIDTH", "7 bool", "true, false, 1 or 0", "catalogue", "kdb append"}) {
    EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(Kdb("--version").out.rfind("kdb ", 0), 0u);
  // A command followed by --help prints only that command's usage line, with status 0.
  EXPECT_EQ(Kdb("append --help").out.rfind("usage: kdb append FILE", 0), 0u);
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"", "a command is needed"},
      {"frobnicate", "unknown command frobnicate"},
      {"dump", "one file is needed"},
      {"dump x.kdb -z", "unknown option -z"},
      {"dump x.kdb -p", "option -p needs a value"},
  };
  for (const Case& c : cases) {
    Result result = Kdb(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    // Usage errors write nothing to stdout.
    EXPECT_TRUE(result.out.empty()) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
}

// ---- Several processes ----

// Appends KDB_TEST_CHILD_COUNT records (0: until killed) to the database
// KDB_TEST_CHILD_FILE (UTF-8), each with its ID written into field 数量.
TEST(ChildProcess, Append) {
  const char* file = std::getenv("KDB_TEST_CHILD_FILE");
  if (!file) GTEST_SKIP() << "does its work only as a child process of another test";
  const int count = std::atoi(std::getenv("KDB_TEST_CHILD_COUNT"));
  // -1 makes this process wait for the sibling's locks without a time limit.
  database::SetWaitTime(-1);
  database::OpenOptions options;
  options.name = Utf8ToGbk(file);
  ASSERT_EQ(database::Open(options), database::Ok);
  database::Database& db = *database::CurrentDatabase();
  // Both children start appending at the same moment: when the go file appears.
  const std::string go = std::string(file) + ".go";
  // Capped at 30 seconds, so a child whose go file never appears still runs to the end instead of
  // hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(go) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A count of 0 means no limit, and the process is then stopped from outside.
  for (int i = 0; count == 0 || i < count; ++i) {
    ASSERT_EQ(database::AddRecord(db), database::Ok);
    int32_t id = 0;
    // The ID is read right after AddRecord and written into the record's own field, so the parent
    // can check each record against the ID it was given.
    ASSERT_EQ(database::ReadRecordId(db, &id), database::Ok);
    ASSERT_EQ(database::WriteField(db, 1, reinterpret_cast<const uint8_t*>(&id), 4), database::Ok);
  }
}

TEST_F(KdbTest, TwoProcessesAppendingAtOnce) {
  const std::string db = File("共享.kdb");
  ASSERT_EQ(Kdb("create " + Quote(db) + " 名称:text:10 数量:int").status, 0);
  // Both children start in the background, and the shell sleeps 0.3 s to give both time to open
  // the database. touch then releases them together.
  Result both = Shell(Child("Append", db, 500) + " & " + Child("Append", db, 500) + " & sleep 0.3; touch " +
                     Quote(db + ".go") + "; wait");
  ASSERT_EQ(both.status, 0) << both.out << both.err;
  EXPECT_EQ(both.out.find("FAILED"), std::string::npos) << both.out;
  database::OpenOptions options;
  options.name = Utf8ToGbk(db);
  options.readOnly = true;
  ASSERT_EQ(database::Open(options), database::Ok);
  database::Database& shared = *database::CurrentDatabase();
  int32_t count = 0;
  ASSERT_EQ(database::RecordCount(shared, &count), database::Ok);
  // 500 + 500 records, so no append was lost.
  EXPECT_EQ(count, 1000);
  std::set<int32_t> ids;
  for (int32_t i = 0; i < count; ++i) {
    ASSERT_EQ(database::GoTo(shared, i), database::Ok);
    int32_t id = 0;
    std::vector<uint8_t> written;
    ASSERT_EQ(database::ReadRecordId(shared, &id), database::Ok);
    ASSERT_EQ(database::ReadField(shared, 1, &written), database::Ok);
    // Field 1 of each record equals that record's own ID, so neither process wrote into a record
    // the other had added.
    EXPECT_EQ(std::memcmp(written.data(), &id, 4), 0) << "record " << i + 1;
    ids.insert(id);
  }
  // Together with 1000 unique values, the highest ID being 1000 shows IDs were handed out without
  // repeats.
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_EQ(*ids.rbegin(), 1000);
  EXPECT_EQ(Kdb("check " + Quote(db)).out, "sound\n");
}

TEST_F(KdbTest, ExclusiveOpenKeepsOtherProcessesOut) {
  const std::string db = File("独占.kdb");
  ASSERT_EQ(Kdb("create " + Quote(db) + " 数量:int").status, 0);
  database::OpenOptions options;
  options.name = Utf8ToGbk(db);
  // This process holds the file exclusively, so kdb runs with -w 0 get a sharing violation (-12)
  // immediately.
  options.share = platform::ShareMode::Exclusive;
  ASSERT_EQ(database::Open(options), database::Ok);
  for (const char* command : {"dump ", "append "}) {
    Result result = Kdb(command + Quote(db) + " -w 0");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("error -12 访问文件时产生共享冲突 (sharing violation"), std::string::npos) << result.err;
  }
  // With a wait time the other process gets in once the file is closed.
  ASSERT_EQ(database::AddRecord(*database::CurrentDatabase()), database::Ok);
  Result waiting;
  std::thread other([&] { waiting = Kdb("append " + Quote(db) + " -w 30000"); });
  // Half a second lets the other kdb start and begin waiting before the file is closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Closing releases the exclusive hold, and the waiting kdb, allowed 30 s, then gets in.
  database::CloseAll();
  other.join();
  EXPECT_EQ(waiting.status, 0) << waiting.err;
  EXPECT_EQ(waiting.out, "2\n");
  EXPECT_EQ(Kdb("check " + Quote(db)).out, "sound\n");
}

TEST_F(KdbTest, KilledAppenderLeavesARepairableFile) {
  const std::string db = File("中断.kdb");
  ASSERT_EQ(Kdb("create " + Quote(db) + " -p 密 名称:text:300 数量:int").status, 0);
  // The child appends until it is killed; the kill lands at a random point of
  // an append or a field write.
  const std::string child = "KDB_TEST_CHILD_FILE=" + Quote(db) + " KDB_TEST_CHILD_COUNT=0 " +
                            Quote(std::filesystem::read_symlink("/proc/self/exe").string()) +
                            " --gtest_filter=ChildProcess.AppendEncrypted";
  // Killed once it has appended some records (the file has grown past 20 of
  // them), however slowly it started: it is given up to a minute.
  const std::string grown = "[ $(stat -c %s " + Quote(db) + " 2>/dev/null || echo 0) -gt $((260 + 20 * 308)) ]";
  // The loop checks the file size every 50 ms for up to 60 s, then waits 0.1 s more so the kill
  // lands in the middle of work. kill -9 gives the engine no chance to finish, and the final true
  // keeps the shell status 0 whatever wait returns.
  Result killed = Shell(child + " & pid=$!; end=$(($(date +%s) + 60)); while [ $(date +%s) -lt $end ]; do " + grown +
                        " && break; sleep 0.05; done; sleep 0.1; kill -9 $pid; wait $pid; true");
  ASSERT_EQ(killed.status, 0);
  database::OpenOptions options;
  options.name = Utf8ToGbk(db);
  options.password = Utf8ToGbk("密");
  // The killed file must still open with its password and hold at least one record.
  ASSERT_EQ(database::Open(options), database::Ok);
  int32_t count = 0;
  ASSERT_EQ(database::RecordCount(*database::CurrentDatabase(), &count), database::Ok);
  EXPECT_GT(count, 0);
  database::CloseAll();
  // After that open and close in this process, check must find no problems at all.
  Result check = Kdb("check " + Quote(db) + " -p 密");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "sound\n");
}

// As Append, on a database encrypted with the password 密.
TEST(ChildProcess, AppendEncrypted) {
  const char* file = std::getenv("KDB_TEST_CHILD_FILE");
  if (!file) GTEST_SKIP() << "does its work only as a child process of another test";
  database::SetWaitTime(-1);
  database::OpenOptions options;
  options.name = Utf8ToGbk(file);
  options.password = Utf8ToGbk("密");
  ASSERT_EQ(database::Open(options), database::Ok);
  database::Database& db = *database::CurrentDatabase();
  // 299 bytes plus the terminating zero fill the 300-byte text field exactly.
  const std::string name(299, 'n');
  // The loop has no exit and runs until the parent test kills the process.
  for (;;) {
    ASSERT_EQ(database::AddRecord(db), database::Ok);
    ASSERT_EQ(database::WriteField(db, 0, reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1), database::Ok);
  }
}

}  // namespace
