// Files of the fuzz targets: a scratch folder of each target's own under the
// temporary directory, and whole files written from the fuzzer's bytes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The temporary directory's folder `name`-PID, made on first use and removed
// when the process ends: each process of a target has its own, so that two
// runs at once (CI's corpus run beside a long run, libFuzzer's -jobs) never
// write each other's files. A target has one: the first name asked for names it.
inline std::string ScratchFolder(const std::string& name) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static Folder folder{std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))};
  std::filesystem::create_directories(folder.path);
  return folder.path.string();
}

// Replaces the file at `path` with `size` bytes of `data`.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
