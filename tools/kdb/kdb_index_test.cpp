// kdb index and kdb check -i, and index files shared by two processes that
// append records and rewrite keys at the same time (child processes are the
// kdb binary and this test binary, whose IndexChildProcess test does its work
// only when the environment asks for it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "database/database.h"
#include "database/index/index_file.h"
#include "tools/kdb/kdb_test_support.h"
#include "database/lock_attempt.h"
#include "platform/gbk.h"
#include "platform/test_directory.h"

namespace {

using platform::Utf8ToGbk;

using kdbtest::Quote;
using kdbtest::Result;

// Drives the kdb binary through creating and checking indexes, and puts shared index files under
// load from two writer processes at once. KdbIndexTest builds a three-record database and makes a
// one-field index and a two-field index. It then shows that writes made with -i keep both indexes
// in step, that a write without -i leaves them stale, and how bad key fields and bad option values
// are refused. IndexChildProcess.AppendAndRewrite does its work only when KDB_INDEX_CHILD_FILE is
// set. The two-process test starts this binary twice with different seeds and then requires check
// to call both indexes sound.
class KdbIndexTest : public kdbtest::KdbToolTest {};

TEST_F(KdbIndexTest, IndexCommandAndCheckWithIndexes) {
  const std::string db = Quote(File("书.kdb"));
  ASSERT_EQ(Kdb("create " + db + " 名称:text:10 数量:int 备注:memo").status, 0);
  for (const char* pair : {"名称=b 数量=3", "名称=A 数量=1", "名称=a 数量=2"}) {
    ASSERT_EQ(Kdb("append " + db + " " + pair).status, 0);
  }
  Result made = Kdb("index " + db + " 名称 名称 --flags 1");
  ASSERT_EQ(made.status, 0) << made.err;
  // The index file takes the INDEXFILE name with a .KNX extension and sits beside the database;
  // its count matches the three records.
  EXPECT_EQ(made.out, File("名称.KNX") + ": 3 entries\n");
  // The composite key orders by 数量 first and 名称 second, and it uses the smallest page size the
  // option accepts.
  made = Kdb("index " + db + " 组合 数量,名称 --page-size 512 --order 2");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string withIndexes = " -i 名称 -i 组合";
  // Both writes name the two indexes with -i, so the engine updates them together with the record.
  EXPECT_EQ(Kdb("append " + db + withIndexes + " 名称=c 数量=0").status, 0);
  EXPECT_EQ(Kdb("set " + db + " 1" + withIndexes + " 名称=Z").status, 0);
  Result check = Kdb("check " + db + withIndexes);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "sound\n");

  // A key rewritten without the index open leaves it stale, and check says where.
  EXPECT_EQ(Kdb("set " + db + " 2 名称=Y").status, 0);
  check = Kdb("check " + db + withIndexes);
  // Each index reports its stale entry once, the total comes to 2 problems and the status is 1.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "名称: page 1: record 1 has another key\n组合: page 1: record 1 has another key\n2 problems\n");

  // An unknown key field is an engine error (field not found), so the status is 1 rather than 2.
  EXPECT_EQ(Kdb("index " + db + " x 没有").status, 1);
  // The engine refuses a memo field as a key with -42. Only the tail of the line is compared,
  // because the path at its start depends on the test folder.
  const std::string refused = Kdb("index " + db + " x 备注").err;
  const std::string reason =
      ": cannot make the index: error -42 索引所使用的字段不能为备注或者字节集类型 (memo and bytes fields cannot be keys)\n";
  EXPECT_EQ(refused.rfind("kdb: ", 0), 0u) << refused;
  ASSERT_GE(refused.size(), reason.size());
  EXPECT_EQ(refused.substr(refused.size() - reason.size()), reason);
  // A page size below 512, an order above 2 and a missing key list are all usage errors with
  // status 2.
  EXPECT_EQ(Kdb("index " + db + " x 名称 --page-size 256").status, 2);
  EXPECT_EQ(Kdb("index " + db + " x 名称 --order 3").status, 2);
  EXPECT_EQ(Kdb("index " + db + " x").status, 2);
}

// Appends records and rewrites keys of random records; the database and its
// two indexes are named by the environment.
TEST(IndexChildProcess, AppendAndRewrite) {
  const char* file = std::getenv("KDB_INDEX_CHILD_FILE");
  // In an ordinary test run this variable is unset, so the test skips instead of touching any
  // file.
  if (!file) GTEST_SKIP() << "does its work only as a child process of another test";
  // The parent sets the count and the seed along with the file name.
  const int count = std::atoi(std::getenv("KDB_INDEX_CHILD_COUNT"));
  std::mt19937 random(static_cast<uint32_t>(std::atoi(std::getenv("KDB_INDEX_CHILD_SEED"))));
  // -1 is the no-limit wait from the help text, so contention with the sibling process blocks
  // rather than failing.
  database::SetWaitTime(-1);
  database::OpenOptions options;
  options.name = Utf8ToGbk(file);
  options.indexNames = {Utf8ToGbk("名称"), Utf8ToGbk("数量")};  // literals here are UTF-8
  ASSERT_EQ(database::Open(options), database::Ok);
  database::Database& db = *database::CurrentDatabase();
  for (int i = 0; i < count; ++i) {
    int32_t records = 0;
    ASSERT_EQ(database::RecordCount(db, &records), database::Ok);
    // Roughly one pass in three appends (random() % 3 == 0), and every pass appends while the
    // database is empty. Otherwise GoTo makes a random record current, an index from 0 to
    // records-1.
    if (records == 0 || random() % 3 == 0) {
      ASSERT_EQ(database::AddRecord(db), database::Ok);
    } else {
      ASSERT_EQ(database::GoTo(db, static_cast<int32_t>(random() % static_cast<uint32_t>(records))), database::Ok);
    }
    // The name is 1 to 3 copies of one letter from 'a' to 'd' and the number is 0 to 4, so keys
    // repeat and change often in both indexes.
    const std::string name(1 + random() % 3, static_cast<char>('a' + random() % 4));
    const int32_t number = static_cast<int32_t>(random() % 5);
    // size + 1 includes the terminating zero, at most 4 bytes, which is the width the parent gives
    // 名称 with text:4.
    ASSERT_EQ(database::WriteField(db, 0, reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1),
              database::Ok);
    ASSERT_EQ(database::WriteField(db, 1, reinterpret_cast<const uint8_t*>(&number), 4), database::Ok);
  }
}

TEST_F(KdbIndexTest, TwoProcessesAppendingAndRewritingKeysLeaveSoundIndexes) {
  const std::string db = File("共享.kdb");
  ASSERT_EQ(Kdb("create " + Quote(db) + " 名称:text:4 数量:int").status, 0);
  ASSERT_EQ(Kdb("index " + Quote(db) + " 名称 名称 --page-size 512").status, 0);
  ASSERT_EQ(Kdb("index " + Quote(db) + " 数量 数量,名称 --page-size 512").status, 0);
  // /proc/self/exe resolves to this test binary on Linux, so the children run the same code that
  // was built here.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  auto child = [&](int seed) {
    return "KDB_INDEX_CHILD_FILE=" + Quote(db) + " KDB_INDEX_CHILD_COUNT=3000 KDB_INDEX_CHILD_SEED=" +
           std::to_string(seed) + " " + Quote(self) + " --gtest_filter=IndexChildProcess.AppendAndRewrite";
  };
  // A bare wait returns 0 whatever the children's status, so failures are detected from the gtest
  // output checked below.
  Result both = Shell(child(1) + " & " + child(2) + " & wait");
  ASSERT_EQ(both.status, 0) << both.out << both.err;
  EXPECT_EQ(both.out.find("FAILED"), std::string::npos) << both.out;
  // At least one child must report a pass; a skipped run would print 0 passed tests instead.
  EXPECT_NE(both.out.find("[  PASSED  ] 1 test"), std::string::npos) << both.out;
  Result check = Kdb("check " + Quote(db) + " -i 名称 -i 数量");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "sound\n");
}

}  // namespace
