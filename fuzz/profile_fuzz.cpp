// Reads an arbitrary INI file and writes into it. Input: the file's length as
// two bytes (little-endian), the file, then up to eight writes, each a section,
// a key and a value ended by NUL bytes ("\x01" alone stands for a missing key
// or value). Every accepted write of a value must read back as the readers
// see it (blanks trimmed, matching quotes dropped), and the section-name list
// must fit the buffer it is made for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/profile.h"

namespace {

const std::string& File() {
  static const std::string file = fuzz::ScratchFolder("tavric-profile-fuzz") + "/f.ini";
  return file;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The value as a reader gets it back.
std::string AsRead(std::string value) {
  while (!value.empty() && IsBlank(value.back())) value.pop_back();
  size_t start = 0;
  while (start < value.size() && IsBlank(value[start])) ++start;
  value.erase(0, start);
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

void CheckSectionNames(size_t bufferSize) {
  size_t used = 1;
  for (const std::string& name : platform::GetPrivateProfileSectionNames(bufferSize, File())) used += name.size() + 1;
  if (bufferSize >= 2 && used > bufferSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t fileSize = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(fileSize));
  }
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 2 + fileSize; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  for (size_t bufferSize : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{204800}}) {
    CheckSectionNames(bufferSize);
  }
  for (const std::string& section : platform::GetPrivateProfileSectionNames(204800, File())) {
    platform::GetPrivateProfileString(section, "k", "default", 10240, File());
  }
  for (size_t i = 0; i + 3 <= words.size() && i < 24; i += 3) {
    const std::string& section = words[i];
    const char* key = words[i + 1] == "\x01" ? nullptr : words[i + 1].c_str();
    const char* value = words[i + 2] == "\x01" ? nullptr : words[i + 2].c_str();
    const bool written = platform::WritePrivateProfileString(section.c_str(), key, value, File());
    if (written && key && value) {
      const std::string expected = AsRead(value);
      if (expected.size() < 10239 &&
          platform::GetPrivateProfileString(section, key, expected + "?", 10240, File()) != expected) {
        std::abort();
      }
    }
    CheckSectionNames(static_cast<size_t>(i) + 3);
  }
  return 0;
}
