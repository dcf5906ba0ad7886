// Files of the fuzz targets: a scratch folder of each target's own under the
// temporary directory, and whole files written from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The temporary directory's folder `name`, made on first use.
inline std::string ScratchFolder(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path);
  return path.string();
}

// Replaces the file at `path` with `size` bytes of `data`.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
