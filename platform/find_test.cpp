// Directory searches: wildcards, attribute bits, "." and "..", GBK names.
#include "platform/find.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file.h"
#include "platform/test_directory.h"

namespace platform {
namespace {

TEST(Find, WildcardsCompareLettersWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true},      {"*.jpg", "A.JPG", true},  {"*.jpg", "a.jpeg", false},
      {"?.jpg", "图.jpg", true},   {"0??.jpg", "001.jpg", true}, {"*1*", "x1y", true},
      {"a*b*c", "aXbYc", true},    {"a*b*c", "aXbY", false},  {"图*", "图片.png", true},
      {"*", "", true},             {"?", "", false},          {"a**", "a", true},
      {"*片", "图片", true},       {"*片", "图片x", false},   {"*?*.png", "图片.png", true},
      {"*ab", "aab", true},        {"*a?c", "abcabdc", false}, {"*a?c*d", "abcabdcd", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // Many stars against a long name that almost matches: a backtracking matcher
  // would try every way to split the name among the stars and never finish.
  const std::string name(300, 'a');
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*", name));
}

TEST(Find, ListsEntriesWithAttributesInNameOrder) {
  testing::TestDirectory dir;
  FileFailure failure;
  File::Create(dir.Gbk() + "/b.jpg", false, &failure);
  File::Create(dir.Gbk() + "/图片.png", false, &failure);
  File::Create(dir.Gbk() + "/.hidden", false, &failure);
  CreateDirectory(dir.Gbk() + "\\sub");
  auto search = DirectorySearch::Start(dir.Gbk() + "\\*.*");
  ASSERT_TRUE(search);
  std::vector<std::pair<std::string, uint32_t>> found;
  FoundEntry entry;
  while (search->Next(&entry)) found.emplace_back(entry.name, entry.attributes);
  std::vector<std::pair<std::string, uint32_t>> expected = {
      {".", AttributeDirectory}, {"..", AttributeDirectory}, {".hidden", AttributeArchive | AttributeHidden},
      {"b.jpg", AttributeArchive}, {"sub", AttributeDirectory}, {"图片.png", AttributeArchive}};
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(search->Next(&entry));

  EXPECT_FALSE(DirectorySearch::Start(dir.Gbk() + "/*.gif"));
  EXPECT_FALSE(DirectorySearch::Start(dir.Gbk() + "/missing/*.*"));
}

// Names on disk that a GBK path cannot reach again are not found: "\" would
// become a separator (here leading out of the folder), a character outside GBK
// would become "?". Only names that open exactly their own file come back.
TEST(Find, SkipsNamesThatWouldOpenAnotherFile) {
  testing::TestDirectory dir;
  const std::string sub = dir.Native() + "/sub";
  ASSERT_TRUE(CreateDirectory(dir.Gbk() + "/sub"));
  FileFailure failure;
  ASSERT_TRUE(File::Create(dir.Gbk() + "/outside", false, &failure));
  for (const char* name : {"..\\..\\outside", "a\\b.jpg", reinterpret_cast<const char*>(u8"emoji-\U0001F600.jpg"),
                           reinterpret_cast<const char*>(u8"图片.jpg")}) {
    std::ofstream(sub + "/" + name) << "x";
  }
  std::vector<std::string> found;
  auto search = DirectorySearch::Start(dir.Gbk() + "/sub/*.*");
  ASSERT_TRUE(search);
  FoundEntry entry;
  while (search->Next(&entry)) found.push_back(entry.name);
  EXPECT_EQ(found, (std::vector<std::string>{".", "..", "图片.jpg"}));
  for (const std::string& name : found) EXPECT_TRUE(FileExists(dir.Gbk() + "/sub/" + name)) << name;
}

}  // namespace
}  // namespace platform
