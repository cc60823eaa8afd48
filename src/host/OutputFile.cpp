/*
 * Opens files through POSIX descriptors, wraps them in a stdio stream and settles what becomes of
 * them on failure. Whether the file was created here is found while opening and kept with its
 * device and inode, which close and abandon consult before removing anything. Both leave the
 * stream null, so the destructor closes only a file that was never finished, and it neither
 * reports an error nor removes the file.
 */
#include "host/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace vx::host {

namespace {

std::string reason(int error) {
  // With O_NOFOLLOW a link as the last part of the path fails with ELOOP, and a pipe without a
  // reader, opened with O_NONBLOCK, with ENXIO; the system's own messages would not make that
  // plain.
  if (error == ELOOP) return "it is a symbolic link";
  if (error == ENXIO) return "nothing reads the pipe";
  return std::system_category().message(error);
}

// A descriptor for writing: a new file, or what is there already. -1 with errno set.
int openForWriting(const std::filesystem::path& path, bool& created) {
  constexpr int kCommon = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_EXCL makes creating the file and knowing that it is new a single step. A link, even a
    // dangling one, counts as existing and is then refused by the second open. If the name
    // vanishes between the two opens, the loop tries again, up to 8 times.
    int fd = ::open(path.c_str(), kCommon | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
    // O_NONBLOCK: a pipe without a reader fails at once instead of waiting for one.
    fd = ::open(path.c_str(), kCommon | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
    if (fd < 0) return -1;
    struct stat status {};
    // Only a regular file is emptied. O_NONBLOCK served the open alone; left on, a full pipe would
    // make later writes fail instead of wait.
    if (::fstat(fd, &status) != 0 || (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      // Closing may overwrite errno, which the caller reads for the message.
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
  return -1;
}

}  // namespace

platform::Expected<OutputFile> OutputFile::open(const std::filesystem::path& path) {
  bool created = false;
  const int fd = openForWriting(path, created);
  if (fd < 0) return platform::Error{"cannot write " + path.string() + ": " + reason(errno)};
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    if (created) ::unlink(path.c_str());
    return platform::Error{"cannot write " + path.string() + ": " + reason(error)};
  }
  return OutputFile(path, stream, created);
}

OutputFile::OutputFile(std::filesystem::path path, std::FILE* stream, bool created)
    : path_(std::move(path)), stream_(stream), created_(created) {
  struct stat status {};
  if (created_ && ::fstat(::fileno(stream_), &status) == 0) {
    device_ = status.st_dev;
    inode_ = status.st_ino;
  }
}

// The source is left with a null stream, so its destructor does not close the file under the new
// owner.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), stream_(std::exchange(other.stream_, nullptr)), created_(other.created_),
      device_(other.device_), inode_(other.inode_) {}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

platform::Expected<void> OutputFile::close() {
  if (stream_ == nullptr) return {};
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // Kept before fclose, which runs even after a failed flush, to release the descriptor, and may
  // change errno.
  const int error = errno;
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  if (written && closed) return {};
  const platform::Error failed = failure(reason(written ? errno : error));
  removeIfCreated();
  return failed;
}

platform::Error OutputFile::abandon(std::string_view why) {
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  removeIfCreated();
  return failure(why);
}

platform::Error OutputFile::failure(std::string_view why) const {
  return platform::Error{"cannot write " + path_.string() + ": " + std::string(why)};
}

// Only while the name still holds the file this run created.
void OutputFile::removeIfCreated() {
  struct stat status {};
  if (created_ && ::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
    ::unlink(path_.c_str());
  created_ = false;
}

platform::Expected<void> writeOutputFile(const std::filesystem::path& path, std::string_view text) {
  auto file = OutputFile::open(path);
  if (!file) return file.error();
  // The stream buffers, so a full count does not yet mean the text is on disk; a later failure
  // shows in close().
  if (std::fwrite(text.data(), 1, text.size(), file->stream()) != text.size()) {
    const int error = errno;
    return file->abandon(reason(error));
  }
  return file->close();
}

}  // namespace vx::host
