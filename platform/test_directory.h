// A temporary directory for tests, removed with everything in it at the end of scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/gbk.h"

namespace platform::testing {

class TestDirectory {
 public:
  // The name holds Chinese characters so that every test also crosses the GBK/UTF-8 edge.
  TestDirectory() {
    std::string pattern = std::filesystem::temp_directory_path().string() +
                          reinterpret_cast<const char*>(u8"/tavric-测试-XXXXXX");
    native_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TestDirectory() {
    std::error_code ignored;
    if (!native_.empty()) std::filesystem::remove_all(native_, ignored);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::string& Native() const { return native_; }  // UTF-8
  std::string Gbk() const { return Utf8ToGbk(native_); }

 private:
  std::string native_;
};

}  // namespace platform::testing
