#include "platform/ScriptCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

namespace vx::platform {

namespace {

constexpr std::string_view kPrivatePrefix = "voranex-";
constexpr size_t kPrivateLetters = 6;
constexpr int kAttempts = 64;
constexpr int kGone = -1;  // openTempDirectory: the directory went while it was being opened

std::string reason(int error) {
  return std::system_category().message(error);
}

// Temp1.tmp to Temp25.tmp, spelled exactly as the copies are.
bool isCopyName(std::string_view name) {
  for (int n = 1; n <= ScriptCopies::kMostCopies; ++n)
    if (name == ScriptCopies::copyName(n)) return true;
  return false;
}

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// "voranex-" and six letters or digits, as the private directories are named.
bool isPrivateName(std::string_view name) {
  if (name.size() != kPrivatePrefix.size() + kPrivateLetters || name.substr(0, kPrivatePrefix.size()) != kPrivatePrefix)
    return false;
  for (char c : name.substr(kPrivatePrefix.size()))
    if (!isLetterOrDigit(c)) return false;
  return true;
}

bool isTempSpelling(std::string_view name) {
  constexpr std::string_view kTemp = "temp";
  if (name.size() != kTemp.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (char(name[i] | 0x20) != kTemp[i]) return false;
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
  std::sort(names.begin(), names.end());
  return names;
}

bool entryStatus(int directory, const std::string& name, struct stat& st) {
  return fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// What a copy of the user's is: a plain file of his with a single name.
bool isOwnCopy(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

// The clean-up of a dead instance's area: its copies go, and nothing else.
void removeStaleCopies(int directory) {
  for (const std::string& name : entriesOf(directory)) {
    struct stat st {};
    if (isCopyName(name) && entryStatus(directory, name, st) && isOwnCopy(st)) unlinkat(directory, name.c_str(), 0);
  }
}

// An entry in the way of a new copy goes when it is a stale copy, or a symbolic link (removed,
// never followed). Anything else stays.
bool clearForCopy(int directory, const std::string& name) {
  struct stat st {};
  if (!entryStatus(directory, name, st)) return errno == ENOENT;
  return (S_ISLNK(st.st_mode) || isOwnCopy(st)) && unlinkat(directory, name.c_str(), 0) == 0;
}

bool sameEntry(int directory, const std::string& name, int fd) {
  struct stat byName {
  }, byFd{};
  return entryStatus(directory, name, byName) && fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
         byName.st_ino == byFd.st_ino;
}

// A directory that its maker removed while it was being opened.
bool removedMeanwhile(int directory) {
  struct stat st {};
  return fstat(directory, &st) != 0 || st.st_nlink == 0;
}

std::string randomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (size_t i = 0; i < kPrivateLetters; ++i) suffix += kLetters[pick(device)];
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
  removeTempIfEmpty();
  closeAreas();
  if (rootFd_ >= 0) close(rootFd_);
}

std::vector<std::filesystem::path> ScriptCopies::defaultElsewhere() {
  std::vector<std::filesystem::path> folders;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') folders.emplace_back(value);
  folders.emplace_back("/tmp");
  return folders;
}

std::string ScriptCopies::takeNotice() { return std::exchange(notice_, {}); }

// The first copy goes elsewhere when the folder cannot take it; once a copy is in place, the
// others follow it there or fail.
Expected<void> ScriptCopies::create(int number, std::string_view text) {
  auto created = createHere(number, text);
  if (created || !written_.empty() || wentElsewhere_ || elsewhere_.empty()) return created;
  if (auto moved = moveElsewhere(created.error()); !moved) return moved;
  return createHere(number, text);
}

Expected<void> ScriptCopies::moveElsewhere(const Error& why) {
  removeTempIfEmpty();
  closeAreas();
  createdTemp_ = false;
  for (const std::filesystem::path& folder : elsewhere_) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    if (!trustedParent(fd)) {
      close(fd);
      continue;
    }
    tempFd_ = fd;
    tempName_ = folder.string();
    removeStalePrivateAreas();
    if (auto made = makePrivateArea(); made && *made == Opened::Ready) {
      wentElsewhere_ = true;
      notice_ = why.message + "; the script copies are kept in " + tempName_ + "/" + privateName_;
      return {};
    }
    closeAreas();
  }
  return Error{why.message + " (and no other folder could take the copies)"};
}

// A folder elsewhere is the user's or the system's, and sticky when every user may write to it.
bool ScriptCopies::trustedParent(int directory) const {
  struct stat st {};
  return fstat(directory, &st) == 0 && (st.st_uid == geteuid() || st.st_uid == 0) &&
         ((st.st_mode & S_IWOTH) == 0 || (st.st_mode & S_ISVTX) != 0);
}

Expected<void> ScriptCopies::createHere(int number, std::string_view text) {
  if (auto opened = openArea(number); !opened) return opened;
  const std::string name = copyName(number);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(areaFd_, name.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST && clearForCopy(areaFd_, name)) fd = openat(areaFd_, name.c_str(), kFlags, 0600);
  if (fd < 0) {
    const int error = errno;
    return Error{"cannot create " + shownName(number) + ": " + reason(error)};
  }
  written_[number] = fd;  // from now on deleted at the end, however the copy ends (a stop between slices)
  if (!writeAll(fd, text, step_)) {
    const int error = errno;
    Error failed{"cannot write " + shownName(number) + ": " + reason(error)};
    remove(number);
    return failed;
  }
  return {};
}

void ScriptCopies::remove(int number) {
  auto it = written_.find(number);
  if (it == written_.end()) return;
  const std::string name = copyName(number);
  if (sameEntry(areaFd_, name, it->second)) unlinkat(areaFd_, name.c_str(), 0);
  close(it->second);
  written_.erase(it);
}

// The temp directory may be removed by the instance that made it while another one opens it:
// the other one then opens it again.
Expected<void> ScriptCopies::openArea(int number) {
  if (areaFd_ >= 0) return {};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto opened = tryOpenArea(number);
    if (!opened) return opened.error();
    if (*opened == Opened::Ready) return {};
  }
  return Error{"cannot create " + shownName(number) + ": the temp directory keeps going away"};
}

Expected<ScriptCopies::Opened> ScriptCopies::tryOpenArea(int number) {
  auto fd = openTempDirectory(number);
  if (!fd) return fd.error();
  if (*fd == kGone) return Opened::Again;
  if (auto trusted = refuseUntrusted(*fd); !trusted) {
    close(*fd);
    return trusted.error();
  }
  tempFd_ = *fd;
  removeStalePrivateAreas();
  if (flock(tempFd_, LOCK_EX | LOCK_NB) == 0) {
    if (removedMeanwhile(tempFd_)) {
      closeAreas();
      return Opened::Again;
    }
    removeStaleCopies(tempFd_);
    areaFd_ = tempFd_;
    return Opened::Ready;
  }
  // Held by a live instance (or locks are not to be had here): a directory of our own.
  auto opened = makePrivateArea();
  if (!opened || *opened != Opened::Ready) closeAreas();
  return opened;
}

// The temp directory by either spelling, created when there is none: "temp" when it is a
// directory, else another spelling that is one ("Temp", "TEMP"), else whatever entry is
// there (which then fails to open). Never through a symbolic link: one there is refused.
// kGone when it went while it was being opened.
Expected<int> ScriptCopies::openTempDirectory(int number) {
  createdTemp_ = false;
  auto failed = [&](int error) { return Error{"cannot create " + shownName(number) + ": " + reason(error)}; };
  if (rootFd_ < 0) rootFd_ = open(names_.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd_ < 0) return failed(errno);
  std::string chosen;
  bool chosenIsDirectory = false;
  for (const std::string& name : entriesOf(rootFd_)) {
    struct stat st {};
    if (!isTempSpelling(name) || !entryStatus(rootFd_, name, st)) continue;
    const bool directory = S_ISDIR(st.st_mode);
    const bool better = chosen.empty() || (directory && !chosenIsDirectory) ||
                        (directory == chosenIsDirectory && name == "temp");
    if (better) {
      chosen = name;
      chosenIsDirectory = directory;
    }
  }
  if (chosen.empty()) {
    chosen = "temp";
    // Honours the umask, as any directory the user makes; never one open to all.
    if (mkdirat(rootFd_, chosen.c_str(), 0775) == 0)
      createdTemp_ = true;
    else if (errno != EEXIST)
      return failed(errno);
  }
  tempName_ = chosen;
  const Error link{"cannot use " + chosen + ": it is a symbolic link"};
  struct stat st {};
  if (entryStatus(rootFd_, chosen, st) && S_ISLNK(st.st_mode)) return link;
  const int fd = openat(rootFd_, chosen.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return kGone;
  if (fd < 0 && errno == ELOOP) return link;
  if (fd < 0) return failed(errno);
  return fd;
}

Expected<void> ScriptCopies::refuseUntrusted(int directory) const {
  struct stat st {};
  if (fstat(directory, &st) != 0) {
    const int error = errno;
    return Error{"cannot use " + tempName_ + ": " + reason(error)};
  }
  if (st.st_uid != geteuid()) return Error{"cannot use " + tempName_ + ": it belongs to another user"};
  if ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0)
    return Error{"cannot use " + tempName_ + ": every user may write to it and it is not sticky"};
  return {};
}

Expected<ScriptCopies::Opened> ScriptCopies::makePrivateArea() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = std::string(kPrivatePrefix) + randomSuffix();
    if (mkdirat(tempFd_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      if (error == ENOENT) return Opened::Again;  // the temp directory was removed meanwhile
      return Error{"cannot create " + tempName_ + "/" + name + ": " + reason(error)};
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
    return Opened::Ready;
  }
  return Error{"cannot create a private directory in " + tempName_};
}

// A private directory whose lock can be taken belongs to no live instance: its copies and the
// directory go. One not of the form this program makes, or that still holds anything else,
// stays.
void ScriptCopies::removeStalePrivateAreas() const {
  for (const std::string& name : entriesOf(tempFd_)) {
    if (!isPrivateName(name)) continue;
    int fd = openat(tempFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeStaleCopies(fd);
      unlinkat(tempFd_, name.c_str(), AT_REMOVEDIR);
    }
    close(fd);
  }
}

// Only while no other instance uses it: with its lock held, as this instance's, or taken now.
void ScriptCopies::removeTempIfEmpty() {
  if (!createdTemp_ || tempFd_ < 0) return;
  if (areaFd_ != tempFd_ && flock(tempFd_, LOCK_EX | LOCK_NB) != 0) return;
  if (sameEntry(rootFd_, tempName_, tempFd_)) unlinkat(rootFd_, tempName_.c_str(), AT_REMOVEDIR);
}

void ScriptCopies::closeAreas() {
  if (areaFd_ >= 0 && areaFd_ != tempFd_) close(areaFd_);
  if (tempFd_ >= 0) close(tempFd_);
  areaFd_ = tempFd_ = -1;
  privateName_.clear();
}

}  // namespace vx::platform
