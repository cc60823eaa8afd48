#pragma once
#include <cstdint>
#include <vector>

#include "host/FrameRenderer.h"

namespace vx::host {

// The shown frame in high contrast, for low vision; the emulated screen itself (its video
// memory, the screenshots and recordings) is not changed. Every pixel becomes black, white or
// a deep or pale tint of its own hue, by its brightness; a pixel that stands out from what
// surrounds it (text, a line, an edge) takes the opposite of its surroundings' black or
// white. No fixed palette could do this: the desktop draws dark labels and light text on the
// same mid grey, and each must stand out from it.
class HighContrast {
 public:
  // `out` gets the picture in high contrast; its buffer is kept between frames.
  void apply(const RgbImage& picture, RgbImage& out);

 private:
  std::vector<uint8_t> brightness_;
  std::vector<uint8_t> rowLeast_, rowMost_;
};

}  // namespace vx::host
