#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "image/BmpFile.h"

namespace vx::image {

class Pictures;

struct ScreenPosition {
  int16_t x = 0;
  int16_t y = 0;
};

// The top-left corner that centres a picture: the nearest integers to the halves' difference,
// a half going to the even neighbour.
ScreenPosition centredPosition(int16_t screenWidth, int16_t screenHeight, int16_t imageWidth, int16_t imageHeight);

// The picture of "set" "background" "image": at (1, 1); stretched to the screen when option is
// "stretch"; centred when it is "center"; any other option (or none) leaves it at (1, 1).
// Stretching is switched off again afterwards; the target size stays. Nothing when the picture
// was drawn, else why it was refused.
std::optional<BmpRefusal> drawBackgroundImage(Pictures& pictures, std::string_view file, std::string_view option, int16_t screenWidth,
                         int16_t screenHeight);

}  // namespace vx::image
