#pragma once
#include <filesystem>
#include <string>

#include "host/FrameRenderer.h"
#include "platform/Expected.h"

namespace vx::host {

// The folder that screenshots and recordings taken with a key (or a replay's "record start")
// go to, and the name they share: STEM-NNNN.EXT, numbered from 1.
class CaptureFolder {
 public:
  CaptureFolder(std::filesystem::path folder, std::string stem);

  // A file of this kind that is not there yet: one number past the highest in the folder.
  // Creates the folder when it is missing; the error says when it cannot.
  platform::Expected<std::filesystem::path> nextFile(const std::string& extension) const;

  // The stem for a script's captures: its file name without the extension, in lower case
  // ("DESKTOP.SCR" gives "desktop"); "voranex" when there is no script name.
  static std::string stemFor(const std::string& scriptName);

 private:
  std::filesystem::path folder_;
  std::string stem_;
};

// The picture with every pixel as a square of `scale` x `scale`.
RgbImage scaledPicture(const RgbImage& picture, int scale);

}  // namespace vx::host
