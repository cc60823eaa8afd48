#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/LargePages.h"

namespace vx::platform {

namespace {

constexpr size_t kSlice = 1u << 20;

// Closes the descriptor however the read ends (a stop thrown by the step included).
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string tooLarge(uint64_t mostBytes) {
  return "it holds more than " + std::to_string(mostBytes >> 20) + " MiB";
}

}  // namespace

std::string reasonOf(int error) {
  if (error == ENOENT) return "no such file";
  return std::system_category().message(error);
}

Expected<std::string> readRegularFile(const std::filesystem::path& path, uint64_t mostBytes, const SliceStep& step) {
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return Error{reasonOf(errno)};
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return Error{reasonOf(errno)};
  if (S_ISDIR(status.st_mode)) return Error{"it is a directory"};
  if (!S_ISREG(status.st_mode)) return Error{"not a regular file"};
  if (uint64_t(status.st_size) > mostBytes) return Error{tooLarge(mostBytes)};
  std::string text;
  text.reserve(size_t(status.st_size));
  preferLargePages(text);
  const auto slice = std::make_unique_for_overwrite<char[]>(kSlice);
  // Up to the end, which a file that grows meanwhile moves on: the limit holds all the same.
  for (;;) {
    const ssize_t got = ::read(file.fd, slice.get(), kSlice);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{reasonOf(errno)};
    if (got == 0) break;
    if (uint64_t(got) > mostBytes - std::min<uint64_t>(mostBytes, text.size())) return Error{tooLarge(mostBytes)};
    text.append(slice.get(), size_t(got));
    if (step) step();
  }
  return text;
}

}  // namespace vx::platform
