#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileService.h"

namespace vx::app {

// --watch: whether a file the run loaded has changed on disk since the run loaded it. The
// run's scripts and pictures come from its file service as it loads them; the first script is
// watched from the start, also when it is missing (it may yet be written). The files are
// looked at a few times a second at most, so that asking is cheap.
class ChangeWatch {
 public:
  // A new run: the files it loads, and `first` (the first script's file).
  void follow(const platform::FileService& files, const std::filesystem::path& first);
  // The run is over: its file service goes, what it loaded stays watched.
  void release();

  // True once a watched file has changed (and from then on, until the next follow); false
  // while quiet.
  bool changed();
  // The file found changed, as the run named it.
  std::string changedFile() const { return changedFile_.lexically_normal().string(); }
  // While quiet, changed() is false: the other reasons to stop can be asked for alone.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // Until the files hold still (a file being written in several steps), at most a second.
  void settle() const;

 private:
  void takeNewSources();
  std::vector<platform::FileStamp> stampsNow() const;

  const platform::FileService* files_ = nullptr;
  std::vector<platform::FileService::Source> watched_;
  double nextLook_ = 0;
  bool changed_ = false;
  bool quiet_ = false;
  std::filesystem::path changedFile_;
};

}  // namespace vx::app
