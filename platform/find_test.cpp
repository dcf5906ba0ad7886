// Directory searches: wildcards, attribute bits, "." and "..", GBK names.
#include "platform/find.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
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

}  // namespace
}  // namespace platform
