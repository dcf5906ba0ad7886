// INI files: trimming, case, quotes, deletion, section order, the buffer limits,
// line ends, refused writes, files that are not regular, and concurrent writers.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/test_process.h"

namespace platform {
namespace {

class Profile : public ::testing::Test {
 protected:
  void WriteRaw(const std::string& content) {
    std::ofstream(dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini"), std::ios::binary) << content;
  }
  std::string ReadRaw() {
    std::ifstream in(dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Get(const std::string& section, const std::string& key, const std::string& def = "") {
    return GetPrivateProfileString(section, key, def, 10240, file);
  }
  std::string NativeFile() const { return dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini"); }
  testing::TestDirectory dir;
  std::string file = dir.Gbk() + "\\配置.ini";
};

TEST_F(Profile, ReadsTrimmedCaseInsensitiveValues) {
  WriteRaw("top=outside\r\n [ 常用 ] \r\n  项目文本 =  猫猫图  \r\nKey=\"quoted \"\n[Other]\nkey=second\n[常用]\n项目文本=dup\n");
  EXPECT_EQ(Get("常用", "项目文本"), "猫猫图");
  EXPECT_EQ(Get(" 常用", "项目文本 "), "猫猫图");
  EXPECT_EQ(Get("常用", "KEY"), "quoted ");
  EXPECT_EQ(Get("other", "Key"), "second");
  EXPECT_EQ(Get("other", "missing", "dflt  "), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(Get("nosection", "key", "d"), "d");
  EXPECT_EQ(Get("", "top", "d"), "d");  // lines before the first section belong to none
  // Four bytes hold three, and a two-byte character is never split.
  EXPECT_EQ(GetPrivateProfileString("常用", "项目文本", "", 4, file), "猫");
  EXPECT_EQ(GetPrivateProfileString("x", "y", "d", 10240, dir.Gbk() + "/none.ini"), "d");
}

TEST_F(Profile, WritesReplacesAndDeletes) {
  ASSERT_TRUE(WritePrivateProfileString("分类1", "项目文本", "风景", file));  // creates the file
  ASSERT_TRUE(WritePrivateProfileString("分类2", "项目文本", "人物", file));
  ASSERT_TRUE(WritePrivateProfileString("分类1", "other", " x ", file));
  ASSERT_TRUE(WritePrivateProfileString("分类1", "项目文本", "山水", file));
  EXPECT_EQ(ReadRaw(), "[分类1]\r\n项目文本=山水\r\nother= x \r\n[分类2]\r\n项目文本=人物\r\n");
  EXPECT_EQ(Get("分类1", "other"), "x");

  ASSERT_TRUE(WritePrivateProfileString("分类1", "other", nullptr, file));  // deletes the key
  EXPECT_EQ(Get("分类1", "other", "gone"), "gone");
  EXPECT_EQ(Get("分类1", "项目文本"), "山水");
  ASSERT_TRUE(WritePrivateProfileString("分类1", nullptr, nullptr, file));  // deletes the section
  EXPECT_EQ(ReadRaw(), "[分类2]\r\n项目文本=人物\r\n");
  EXPECT_TRUE(WritePrivateProfileString("absent", nullptr, nullptr, file));
  EXPECT_FALSE(WritePrivateProfileString("x", "y", "z", dir.Gbk() + "/no/such/dir.ini"));
}

TEST_F(Profile, SectionNamesInFileOrderWithinTheBuffer) {
  WriteRaw("[b]\nk=1\n[ A ]\n[中文]\n[b]\n");
  EXPECT_EQ(GetPrivateProfileSectionNames(204800, file), (std::vector<std::string>{"b", "A", "中文", "b"}));
  // "b\0A\0" fills 4 of 8 bytes; "中文" is cut to the 3 bytes left before the final NUL,
  // which hold one whole character and its NUL.
  EXPECT_EQ(GetPrivateProfileSectionNames(8, file), (std::vector<std::string>{"b", "A", "中"}));
  EXPECT_EQ(GetPrivateProfileSectionNames(6, file), (std::vector<std::string>{"b", "A"}));
  EXPECT_TRUE(GetPrivateProfileSectionNames(204800, dir.Gbk() + "/none.ini").empty());
  // Names that fill the room exactly leave nothing for the next one.
  WriteRaw("[a]\n[bcdefghijklmnopqrstuvwxyz]\n");
  EXPECT_EQ(GetPrivateProfileSectionNames(3, file), (std::vector<std::string>{"a"}));
  EXPECT_EQ(GetPrivateProfileSectionNames(4, file), (std::vector<std::string>{"a"}));
  EXPECT_EQ(GetPrivateProfileSectionNames(5, file), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Profile, LineEndsAndSectionNamesAsWindowsReadsThem) {
  struct Case {
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"[a]\rk=1\r[b]\rk=2\r", "b", "k", "2"},     // CR alone ends a line
      {"[a]\r\nk=1\n[b]\r\r\nk=2", "b", "k", "2"},  // mixed line ends, no final one
      {"[指揮]\nk=trail\n", "指揮", "k", "trail"},   // "揮" ends in the byte of "]"
      {"[揮]\nk=trail\n", "揮", "k", "trail"},
      {"[a]b]\nk=inner\n", "a]b", "k", "inner"},     // the name runs to the last "]"
      {"[ 分类 ] \nk=blank\n", "分类", "k", "blank"},
      {"[open\nk=unclosed\n", "open", "k", "unclosed"},
  };
  for (const Case& c : cases) {
    WriteRaw(c.content);
    EXPECT_EQ(Get(c.section, c.key, "none"), c.expected) << c.content;
  }
  WriteRaw("[指揮]\r[b]\r");
  EXPECT_EQ(GetPrivateProfileSectionNames(100, file), (std::vector<std::string>{"指揮", "b"}));
  // A write into a file with CR line ends finds its section and keeps the rest.
  WriteRaw("[a]\rk=1\r[b]\rk=2");
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "3", file));
  ASSERT_TRUE(WritePrivateProfileString("b", "n", "4", file));
  EXPECT_EQ(ReadRaw(), "[a]\rk=3\r[b]\rk=2\r\nn=4\r\n");
}

TEST_F(Profile, RefusesWritesThatWouldNotReadBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"s", "a=b", "v"},         // the key would end at "="
      {"s", "[t", "v"},          // the line would be a section header
      {"s", " [t]", "v"},
      {"s", "k", "v\r\n[x]\r\ny=z"},  // a value that starts new lines
      {"s", "k", "v\rw"},
      {"s", "k\nx", "v"},
      {"s\r\n[x]", "k", "v"},
      {"s\x81", "k", "v"},      // its last byte would take the "]" of the header
      {"s\n", nullptr, nullptr},
  };
  WriteRaw("[s]\r\nk=old\r\n");
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.key << " " << c.value;
  }
  EXPECT_EQ(ReadRaw(), "[s]\r\nk=old\r\n");
  // Writing again what was written finds it again and replaces it.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(WritePrivateProfileString("s]x", "k[", "a=b", file));
    ASSERT_TRUE(WritePrivateProfileString("s", "  key  ", " \"q\" ", file));
  }
  EXPECT_EQ(ReadRaw(), "[s]\r\nk=old\r\n  key  = \"q\" \r\n[s]x]\r\nk[=a=b\r\n");
  EXPECT_EQ(Get("s]x", "k["), "a=b");
  EXPECT_EQ(Get("s", "key"), "q");
}

// Pipes, devices and folders read as missing and are never written or
// replaced; a file beyond the size limit is not read and not rewritten.
TEST_F(Profile, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::string fifo = dir.Native() + "/fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir.Native() + "/folder.ini").c_str(), 0700), 0);
  for (const std::string& name : {dir.Gbk() + "/fifo.ini", std::string("/dev/zero"), dir.Gbk() + "/folder.ini"}) {
    EXPECT_EQ(GetPrivateProfileString("s", "k", "d", 100, name), "d") << name;
    EXPECT_TRUE(GetPrivateProfileSectionNames(100, name).empty()) << name;
  }
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir.Gbk() + "/fifo.ini"));
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir.Gbk() + "/folder.ini"));
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  WriteRaw("[s]\r\nk=v\r\n");
  EXPECT_EQ(Get("s", "k"), "v");
  ASSERT_EQ(truncate(NativeFile().c_str(), (16 << 20) + 1), 0);  // sparse: costs no disk
  EXPECT_EQ(Get("s", "k", "d"), "d");
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", file));
  ASSERT_EQ(stat(NativeFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (16 << 20) + 1);
}

TEST_F(Profile, WritesKeepPermissionsAndRefuseReadOnlyFiles) {
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", file));
  ASSERT_EQ(chmod(NativeFile().c_str(), 0604), 0);
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", file));
  struct stat st;
  ASSERT_EQ(stat(NativeFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  // A symbolic link stays a link to the rewritten file.
  const std::string link = dir.Native() + "/link.ini";
  ASSERT_EQ(symlink(NativeFile().c_str(), link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "3", dir.Gbk() + "/link.ini"));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Get("s", "k"), "3");
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(NativeFile().c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "4", file));
    EXPECT_EQ(Get("s", "k"), "3");
  }
  // No temporary file is left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Native())) ++entries;
  EXPECT_EQ(entries, 2u);
}

// Two writers of many keys each and a reader, all at once: every key of both
// writers survives, and the reader never sees a missing or partial file.
TEST_F(Profile, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  ASSERT_TRUE(WritePrivateProfileString("s", "fixed", "yes", file));
  constexpr int Keys = 200;
  std::atomic<bool> writing{true};
  std::atomic<int> badReads{0};
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < Keys; ++i) {
      WritePrivateProfileString("s", (prefix + std::to_string(i)).c_str(), std::to_string(i).c_str(), file);
    }
  };
  std::thread reader([&] {
    while (writing) {
      if (GetPrivateProfileString("s", "fixed", "", 10, file) != "yes") ++badReads;
    }
  });
  std::thread first(writer, "a"), second(writer, "b");
  first.join();
  second.join();
  writing = false;
  reader.join();
  EXPECT_EQ(badReads, 0);
  EXPECT_EQ(Get("s", "fixed"), "yes");
  int kept = 0;
  for (int i = 0; i < Keys; ++i) {
    kept += Get("s", "a" + std::to_string(i)) == std::to_string(i);
    kept += Get("s", "b" + std::to_string(i)) == std::to_string(i);
  }
  EXPECT_EQ(kept, 2 * Keys);
}

// Writers killed in the middle of a write leave their temporary files; the
// next write removes those of processes that are gone, and only those.
TEST_F(Profile, AWriteRemovesTheLeftoversOfKilledWriters) {
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "0", file));
  auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Native())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".ini-")) names.push_back(name);
    }
    return names;
  };
  // Writers killed at random points of writing a large file.
  const std::string big(200000, 'v');
  for (int kill = 0; kill < 30; ++kill) {
    testing::ChildProcess writer([&](testing::ChildProcess& self) {
      self.SignalReady();
      for (int i = 0;; ++i) WritePrivateProfileString("s", "big", (big + std::to_string(i)).c_str(), file);
      return 0;
    });
    ASSERT_TRUE(writer.WaitReady());
    Sleep(1 + kill % 7);
  }  // each killed as it goes out of scope
  // Leftovers named as a killed writer names them, by a process that is gone,
  // by this process's number, and by a live process; and names of other kinds.
  testing::ChildProcess gone([](testing::ChildProcess&) { return 0; });
  const std::string gonePid = std::to_string((gone.Wait(), gone.Pid()));
  testing::ChildProcess alive([](testing::ChildProcess& self) {
    self.SignalReady();
    Sleep(60000);
    return 0;
  });
  ASSERT_TRUE(alive.WaitReady());
  const std::string ownPid = std::to_string(getpid()), alivePid = std::to_string(alive.Pid());
  const std::vector<std::string> removed = {".ini-" + gonePid + "-0.tmp", ".ini-" + gonePid + "-17.tmp",
                                            ".ini-" + ownPid + "-3.tmp"};
  const std::vector<std::string> kept = {".ini-" + alivePid + "-0.tmp", ".ini-" + gonePid + ".tmp",
                                         ".ini-x-0.tmp", ".ini-" + gonePid + "-0.tmpx", "ini-" + gonePid + "-0.tmp"};
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names) std::ofstream(dir.Native() + "/" + name) << "half";
  }
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", file));
  EXPECT_EQ(Get("s", "k"), "1");
  std::vector<std::string> left = temporaries();
  std::vector<std::string> expected;
  for (const std::string& name : kept) {
    if (name.starts_with(".ini-")) expected.push_back(name);
  }
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.Native() + "/" + name)) << name;
}

}  // namespace
}  // namespace platform
