/*
 * Polls file stamps to tell whether something a run loaded has changed on disk. follow() starts a
 * new list with the first script, then changed() and release() add the file service's sources to
 * it. The first difference found is held until the next follow(). The service is kept as a plain
 * pointer, so release() must come before it is destroyed.
 */
#include "ChangeWatch.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vx::app {

namespace {

constexpr double kSecondsBetweenLooks = 0.25;

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void ChangeWatch::follow(const platform::FileService& files, const std::filesystem::path& first) {
  files_ = &files;
  watched_ = {{first, platform::FileStamp::of(first)}};
  changed_ = false;
  changedFile_.clear();
  nextLook_ = monotonicSeconds() + kSecondsBetweenLooks;
}

void ChangeWatch::release() {
  takeNewSources();
  files_ = nullptr;
}

void ChangeWatch::takeNewSources() {
  if (files_ == nullptr) return;
  for (const auto& source : files_->sources()) {
    const bool known = std::any_of(watched_.begin(), watched_.end(),
                                   [&](const auto& watched) { return watched.path == source.path; });
    // A path already listed keeps its first stamp, so loading a file again does not hide a change.
    if (!known) watched_.push_back(source);
  }
}

bool ChangeWatch::changed() {
  if (quiet_) return false;
  if (changed_) return true;
  const double now = monotonicSeconds();
  if (now < nextLook_) return false;
  nextLook_ = now + kSecondsBetweenLooks;
  takeNewSources();
  for (const auto& watched : watched_) {
    if (platform::FileStamp::of(watched.path) == watched.stamp) continue;
    changed_ = true;
    changedFile_ = watched.path;
    return true;
  }
  return false;
}

std::vector<platform::FileStamp> ChangeWatch::stampsNow() const {
  std::vector<platform::FileStamp> stamps;
  for (const auto& watched : watched_) stamps.push_back(platform::FileStamp::of(watched.path));
  return stamps;
}

void ChangeWatch::settle() const {
  auto before = stampsNow();
  // Two equal rounds of stamps, 100 ms apart, end the wait early.
  for (int look = 0; look < 10; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto now = stampsNow();
    if (now == before) return;
    before = std::move(now);
  }
}

}  // namespace vx::app
