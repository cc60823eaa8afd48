#include "platform/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/DosNames.h"

namespace vx::platform {

std::optional<BinaryFile> BinaryFile::open(const DosNames& names, std::string_view dosName) {
  std::optional<std::filesystem::path> path = names.findExisting(dosName);
  if (!path) return std::nullopt;
  int descriptor = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(descriptor);
    return std::nullopt;
  }
  return BinaryFile(descriptor, uint64_t(status.st_size));
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_), window_(std::move(other.window_)),
      windowStart_(other.windowStart_), windowLength_(std::exchange(other.windowLength_, 0)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
    window_ = std::move(other.window_);
    windowStart_ = other.windowStart_;
    windowLength_ = std::exchange(other.windowLength_, 0);
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

size_t BinaryFile::read(uint64_t offset, std::span<uint8_t> destination) {
  if (offset >= size_) return 0;
  size_t count = size_t(std::min<uint64_t>(destination.size(), size_ - offset));
  if (count == 0) return 0;
  if (count > kWindowSize) return readAt(offset, destination.data(), count);
  if (!inWindow(offset, count)) moveWindow(offset, count);
  // The file may have shrunk since it was opened: the window then ends early.
  if (offset < windowStart_ || offset - windowStart_ >= windowLength_) return 0;
  const size_t at = size_t(offset - windowStart_);
  count = std::min(count, windowLength_ - at);
  std::memcpy(destination.data(), window_.get() + at, count);
  return count;
}

bool BinaryFile::inWindow(uint64_t offset, size_t count) const {
  return offset >= windowStart_ && offset + count <= windowStart_ + windowLength_;
}

// A read behind the window puts the window's end at the read's end, so that the reads that
// walk on backwards come from it; any other read starts the window.
void BinaryFile::moveWindow(uint64_t offset, size_t count) {
  const uint64_t end = offset + count;
  if (offset >= windowStart_)
    windowStart_ = offset;
  else
    windowStart_ = end > kWindowSize ? end - kWindowSize : 0;
  if (!window_) window_ = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize);
  windowLength_ = readAt(windowStart_, window_.get(), size_t(std::min<uint64_t>(kWindowSize, size_ - windowStart_)));
}

size_t BinaryFile::readAt(uint64_t offset, uint8_t* destination, size_t count) const {
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(descriptor_, destination + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end of the file, or a read error: the rest stays as it was
    done += size_t(got);
  }
  return done;
}

}  // namespace vx::platform
