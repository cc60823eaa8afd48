#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "host/FrameRenderer.h"

namespace vx::test {

// An animated GIF file as a player shows it: each frame drawn over the ones before.
struct GifAnimation {
  int width = 0, height = 0;  // the logical screen
  bool loops = false;         // it has the NETSCAPE2.0 block
  struct Frame {
    host::RgbImage picture;  // the whole screen after this frame; 0xFF000000 where nothing was drawn yet
    int delay = 0;           // hundredths of a second
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle it holds
  };
  std::vector<Frame> frames;
};

std::optional<GifAnimation> readGif(const std::filesystem::path& file);

}  // namespace vx::test
