/*
 * Keeps at most one Recording open and shifts the caller's clock so that each recording begins at
 * 0. Starting while one runs, or stopping when none does, succeeds without doing anything.
 */
#include "host/Recording.h"

namespace vx::host {

Recorder::Recorder(RecordingFactory factory, CaptureFolder folder, std::string extension)
    : factory_(std::move(factory)), folder_(std::move(folder)), extension_(std::move(extension)) {}

platform::Expected<void> Recorder::start(const RgbImage& picture, double seconds, const std::filesystem::path& file) {
  if (recording_) return {};
  if (!factory_) return platform::Error{"this build makes no recordings"};
  platform::Expected<std::filesystem::path> target = file.empty() ? folder_.nextFile(extension_) : file;
  if (!target) return target.error();
  auto opened = factory_(*target);
  if (!opened) return opened.error();
  // Set only after the factory has succeeded, so a failed start leaves the recorder idle.
  recording_ = std::move(*opened);
  file_ = *target;
  startSeconds_ = seconds;
  recording_->frame(picture, 0);
  return {};
}

void Recorder::frame(const RgbImage& picture, double seconds) {
  if (recording_) recording_->frame(picture, seconds - startSeconds_);
}

platform::Expected<void> Recorder::stop(double seconds) {
  if (!recording_) return {};
  auto written = recording_->finish(seconds - startSeconds_);
  // Dropped even when finishing failed, so another recording can start.
  recording_.reset();
  return written;
}

}  // namespace vx::host
