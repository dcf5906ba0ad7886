// The picture file of an import, copied before the catalogue is locked.
#include "catalogue/picture_copy.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/file.h"
#include "platform/find.h"
#include "platform/system.h"

namespace catalogue {
namespace {

constexpr const char* Prefix = ".import-";
constexpr const char* Suffix = ".tmp";

// The process number in ".import-PID-N.tmp", or 0 for another name.
uint32_t OwnerOf(const std::string& name) {
  const std::string prefix = Prefix, suffix = Suffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 10) return 0;
  for (size_t i = 0; i < middle.size(); ++i) {
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return 0;
  }
  const unsigned long long pid = std::strtoull(middle.substr(0, dash).c_str(), nullptr, 10);
  return pid > 0 && pid <= 0xFFFFFFFFull ? static_cast<uint32_t>(pid) : 0;
}

void RemoveLeftovers(const std::string& folder) {
  auto search = platform::DirectorySearch::Start(folder + "\\" + Prefix + "*" + Suffix);
  std::vector<std::string> leftovers;
  for (platform::FoundEntry entry; search && search->Next(&entry);) {
    const uint32_t owner = OwnerOf(entry.name);
    if (owner != 0 && (owner == platform::ProcessId() || !platform::ProcessExists(owner))) {
      leftovers.push_back(entry.name);
    }
  }
  // This process's own name may be left over only by a process before it of
  // the same number: a copy of this process is either placed or removed.
  for (const std::string& name : leftovers) platform::DeleteFile(folder + "\\" + name);
}

}  // namespace

PictureCopy::PictureCopy(const std::string& source, const std::string& catalogueFolder) {
  static std::atomic<unsigned> counter{0};
  RemoveLeftovers(catalogueFolder);
  for (int attempt = 0; attempt < 100 && !made_; ++attempt) {
    temporary_ = catalogueFolder + "\\" + Prefix + std::to_string(platform::ProcessId()) + "-" +
                 std::to_string(counter++) + Suffix;
    if (platform::FileExists(temporary_)) continue;
    made_ = platform::CopyToNewFile(source, temporary_);
    if (!made_) break;
  }
}

PictureCopy::~PictureCopy() {
  if (made_ && !placed_) platform::DeleteFile(temporary_);
}

PictureCopy::Placing PictureCopy::PlaceAs(const std::string& target) {
  if (!made_ || placed_) return Placing::Failed;
  // MoveFile never replaces what is at the target, a symbolic link included.
  placed_ = platform::MoveFile(temporary_, target);
  if (placed_) return Placing::Placed;
  return platform::FileExists(target) || platform::IsSymbolicLink(target) ? Placing::NameTaken : Placing::Failed;
}

}  // namespace catalogue
