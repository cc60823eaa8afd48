/*
 * Places and draws a background picture: the header's size fixes the corner for centring, and the
 * stretch switch is set before the draw and cleared after it, drawn or refused.
 */
#include "image/BackgroundImage.h"

#include <cmath>

#include "image/Pictures.h"

namespace vx::image {

namespace {

int16_t nearestEven(double value) {
  double below = std::floor(value);
  double rest = value - below;
  // An exact half moves up only from an odd floor: 2.5 gives 2, 3.5 gives 4, -80.5 gives -80.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) below += 1.0;
  return int16_t(below);
}

}  // namespace

ScreenPosition centredPosition(int16_t screenWidth, int16_t screenHeight, int16_t imageWidth, int16_t imageHeight) {
  return {nearestEven(screenWidth / 2.0 - imageWidth / 2.0), nearestEven(screenHeight / 2.0 - imageHeight / 2.0)};
}

std::optional<BmpRefusal> drawBackgroundImage(Pictures& pictures, std::string_view file, std::string_view option, int16_t screenWidth,
                         int16_t screenHeight) {
  BmpInfoRecord info;
  // A failed read leaves the size at 0 by 0; the draw below then reports the reason.
  pictures.ReadBmpInfo(file, info);
  ScreenPosition at{1, 1};
  if (option == "stretch") {
    pictures.SetImageStretch(1);
    pictures.SetStretchSize(screenWidth, screenHeight);
  } else if (option == "center") {
    at = centredPosition(screenWidth, screenHeight, info.width, info.height);
  }
  std::optional<BmpRefusal> refusal = pictures.DrawBmpFile(file, at.x, at.y);
  pictures.SetImageStretch(0);
  return refusal;
}

}  // namespace vx::image
