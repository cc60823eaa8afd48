/*
 * Holds at most one open recording and turns the caller's clock into seconds since that recording
 * began. Frames that come while none is open are dropped.
 */
#include "host/Recording.h"

namespace vx::host {

Recorder::Recorder(RecordingFactory factory, CaptureFolder folder, std::string extension)
    : factory_(std::move(factory)), folder_(std::move(folder)), extension_(std::move(extension)) {}

bool Recorder::start(const RgbImage& picture, double seconds, std::string& error, const std::filesystem::path& file) {
  // A start while recording counts as success, but its file name and picture are ignored.
  if (recording_) return true;
  if (!factory_) {
    error = "this build makes no recordings";
    return false;
  }
  std::filesystem::path target = file.empty() ? folder_.nextFile(extension_, error) : file;
  if (target.empty()) return false;
  recording_ = factory_(target, error);
  if (!recording_) return false;
  file_ = target;
  startSeconds_ = seconds;
  recording_->frame(picture, 0);
  return true;
}

void Recorder::frame(const RgbImage& picture, double seconds) {
  if (recording_) recording_->frame(picture, seconds - startSeconds_);
}

bool Recorder::stop(double seconds, std::string& error) {
  if (!recording_) return true;
  const bool written = recording_->finish(seconds - startSeconds_);
  // Dropped even when finish failed, so that a new recording can be started afterwards.
  recording_.reset();
  if (!written) error = "cannot write " + file_.string();
  return written;
}

}  // namespace vx::host
