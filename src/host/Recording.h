#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/Captures.h"
#include "host/FrameRenderer.h"
#include "platform/Expected.h"

namespace vx::host {

// An animation of the shown screen, being written to a file.
class Recording {
 public:
  virtual ~Recording() = default;
  // The picture shown from `seconds` on, counted from the recording's start. A picture like
  // the one before it adds nothing: only changes are stored.
  virtual void frame(const RgbImage& picture, double seconds) = 0;
  // Ends the recording at `seconds` and closes the file; the error says why it could not be
  // written whole.
  virtual platform::Expected<void> finish(double seconds) = 0;
};

// Opens a recording into a file; the error says why it cannot.
using RecordingFactory =
    std::function<platform::Expected<std::unique_ptr<Recording>>(const std::filesystem::path& file)>;

// Starts and stops the recordings of one front end, on that front end's clock: one at a time,
// into a named file or the next numbered file of the capture folder.
class Recorder {
 public:
  // Without a factory there are no recordings (a build without them).
  Recorder(RecordingFactory factory, CaptureFolder folder, std::string extension);

  bool available() const { return bool(factory_); }
  bool recording() const { return bool(recording_); }
  const std::filesystem::path& file() const { return file_; }

  // Starts a recording into `file` (empty: the next numbered file) with the picture shown now;
  // the error says why it cannot.
  platform::Expected<void> start(const RgbImage& picture, double seconds, const std::filesystem::path& file = {});
  // The picture shown from `seconds` on, while recording.
  void frame(const RgbImage& picture, double seconds);
  // Ends the recording at `seconds`; the error says why its file could not be written.
  platform::Expected<void> stop(double seconds);

 private:
  RecordingFactory factory_;
  CaptureFolder folder_;
  std::string extension_;
  std::unique_ptr<Recording> recording_;
  std::filesystem::path file_;
  double startSeconds_ = 0;
};

}  // namespace vx::host
