/*
 * Takes the stamp from one stat call, which follows symbolic links; any failure, not just a
 * missing name, gives the default stamp.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace vx::platform {

FileStamp FileStamp::of(const std::filesystem::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {true, uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace vx::platform
