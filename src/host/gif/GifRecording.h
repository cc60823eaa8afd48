#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/Recording.h"

namespace vx::host {

// A recording as an animated GIF (through giflib), which every browser and image viewer
// plays. Frames are written as they come, each after the next has shown how long it lasts:
// only the rectangle that changed, with a palette of its own (the exact colours when it has
// at most 256, else 256 chosen for it, dithered), shown for its real time in hundredths
// of a second and never shorter than two (players stretch shorter frames). The animation
// loops; its size is the largest picture it holds, and a smaller one (the text screen after a
// larger desktop) shows on black.
platform::Expected<std::unique_ptr<Recording>> openGifRecording(const std::filesystem::path& file);

}  // namespace vx::host
