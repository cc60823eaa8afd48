#pragma once
#include <cstdint>
#include <filesystem>

namespace vx::platform {

// What shows that a file has changed on disk: which file the name finds (its device and
// inode: an editor that saves by renaming makes a new one), its size and the time it was last
// written. A name that finds nothing has the stamp of a missing file.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t writtenNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;

  static FileStamp of(const std::filesystem::path& path);
};

}  // namespace vx::platform
