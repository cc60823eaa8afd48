#include "platform/ScriptCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

namespace vx::platform {

namespace {

constexpr const char* kPrivatePrefix = "voranex-";

std::string reason(int error) {
  return std::system_category().message(error);
}

bool isCopyName(std::string_view name) {
  if (name.size() < 9 || name.substr(0, 4) != "Temp" || name.substr(name.size() - 4) != ".tmp")
    return false;
  std::string_view digits = name.substr(4, name.size() - 8);
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> entriesOf(int directory) {
  std::vector<std::string> names;
  int fd = dup(directory);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return names;
  }
  rewinddir(dir);  // the duplicate shares the directory's read position
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

// A stale entry at a copy's name goes when it is a symbolic link (removed, never followed) or
// a copy this user made: a plain file of his with a single name. Anything else stays.
bool removeIfStale(int directory, const std::string& name) {
  struct stat st {};
  if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  bool ours =
      S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1);
  return ours && unlinkat(directory, name.c_str(), 0) == 0;
}

void removeStaleCopies(int directory) {
  for (const std::string& name : entriesOf(directory))
    if (isCopyName(name)) removeIfStale(directory, name);
}

bool sameEntry(int directory, const std::string& name, int fd) {
  struct stat byName {
  }, byFd{};
  return fstatat(directory, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

std::string randomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[pick(device)];
  return suffix;
}

// A slice at a time, `step` called between the slices.
bool writeAll(int fd, std::string_view text, const std::function<void()>& step) {
  constexpr size_t kSlice = 1u << 20;
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), std::min(text.size(), kSlice));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(size_t(n));
    if (step && !text.empty()) step();
  }
  return true;
}

}  // namespace

std::string ScriptCopies::copyName(int number) {
  return "Temp" + std::to_string(number) + ".tmp";
}

std::string ScriptCopies::shownName(int number) const {
  return tempName_ + "/" + (privateName_.empty() ? "" : privateName_ + "/") + copyName(number);
}

ScriptCopies::~ScriptCopies() {
  while (!written_.empty()) remove(written_.begin()->first);
  if (!privateName_.empty()) unlinkat(tempFd_, privateName_.c_str(), AT_REMOVEDIR);
  if (areaFd_ >= 0 && areaFd_ != tempFd_) close(areaFd_);
  if (tempFd_ >= 0) close(tempFd_);
}

bool ScriptCopies::create(int number, std::string_view text, std::string& error) {
  if (!openArea(number, error)) return false;
  const std::string name = copyName(number);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(areaFd_, name.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST && removeIfStale(areaFd_, name))
    fd = openat(areaFd_, name.c_str(), kFlags, 0600);
  if (fd < 0) {
    error = "cannot create " + shownName(number) + ": " + reason(errno);
    return false;
  }
  written_[number] = fd;  // from now on deleted at the end, however the copy ends (a stop between slices)
  if (!writeAll(fd, text, step_)) {
    error = "cannot write " + shownName(number) + ": " + reason(errno);
    remove(number);
    return false;
  }
  return true;
}

void ScriptCopies::remove(int number) {
  auto it = written_.find(number);
  if (it == written_.end()) return;
  const std::string name = copyName(number);
  if (sameEntry(areaFd_, name, it->second)) unlinkat(areaFd_, name.c_str(), 0);
  close(it->second);
  written_.erase(it);
}

bool ScriptCopies::openArea(int number, std::string& error) {
  if (areaFd_ >= 0) return true;
  int fd = openTempDirectory(error);
  if (fd < 0) {
    error = "cannot create " + shownName(number) + ": " + error;
    return false;
  }
  if (refuseUntrusted(fd, error)) {
    close(fd);
    return false;
  }
  tempFd_ = fd;
  removeStalePrivateAreas();
  if (flock(tempFd_, LOCK_EX | LOCK_NB) == 0) {
    removeStaleCopies(tempFd_);
    areaFd_ = tempFd_;
    return true;
  }
  // Held by a live instance (or locks are not to be had here): a directory of our own.
  if (makePrivateArea(error)) return true;
  close(tempFd_);
  tempFd_ = -1;
  return false;
}

// The temp directory as found by its DOS name, created when there is none.
int ScriptCopies::openTempDirectory(std::string& error) {
  auto found = names_.findExisting("temp");
  std::filesystem::path path = found ? *found : names_.root() / "temp";
  tempName_ = path.filename().string();
  if (!found && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    error = reason(errno);
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = reason(errno);
  return fd;
}

bool ScriptCopies::refuseUntrusted(int directory, std::string& error) const {
  struct stat st {};
  if (fstat(directory, &st) != 0) {
    error = "cannot use " + tempName_ + ": " + reason(errno);
    return true;
  }
  if (st.st_uid != geteuid()) {
    error = "cannot use " + tempName_ + ": it belongs to another user";
    return true;
  }
  if ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0) {
    error = "cannot use " + tempName_ + ": every user may write to it and it is not sticky";
    return true;
  }
  return false;
}

bool ScriptCopies::makePrivateArea(std::string& error) {
  constexpr int kAttempts = 64;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = kPrivatePrefix + randomSuffix();
    if (mkdirat(tempFd_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      error = "cannot create " + tempName_ + "/" + name + ": " + reason(errno);
      return false;
    }
    int fd = openat(tempFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Until it is locked, another instance may take the new directory for a stale one and
    // remove it: it counts as ours once locked and still in place. (Where the file system has
    // no locks it is used unlocked, and so never taken for stale.)
    bool takenMeanwhile = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (takenMeanwhile || !sameEntry(tempFd_, name, fd)) {
      close(fd);
      continue;
    }
    areaFd_ = fd;
    privateName_ = name;
    return true;
  }
  error = "cannot create a private directory in " + tempName_;
  return false;
}

// A private directory whose lock can be taken belongs to no live instance: its copies and the
// directory go. One that still holds anything else stays.
void ScriptCopies::removeStalePrivateAreas() const {
  for (const std::string& name : entriesOf(tempFd_)) {
    if (name.rfind(kPrivatePrefix, 0) != 0) continue;
    int fd = openat(tempFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeStaleCopies(fd);
      unlinkat(tempFd_, name.c_str(), AT_REMOVEDIR);
    }
    close(fd);
  }
}

}  // namespace vx::platform
