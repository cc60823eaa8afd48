#include "host/Viewport.h"

#include <algorithm>

namespace vx::host {

int scaleToFit(int spaceWidth, int spaceHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  return std::max(1, std::min(spaceWidth / pictureWidth, spaceHeight / pictureHeight));
}

Viewport fitViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  Viewport v;
  v.scale = scaleToFit(windowWidth, windowHeight, pictureWidth, pictureHeight);
  v.width = pictureWidth * v.scale;
  v.height = pictureHeight * v.scale;
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

}  // namespace vx::host
