/*
 * Computes the whole-number scale and position of a picture in a window, and copies its pixels
 * there. Fitting and zooming both give a Viewport, whose offsets are negative where the picture is
 * larger than the window; drawScaled then clips it. Zooming starts from the viewport before, so
 * that the view moves no more than it must.
 */
#include "host/Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/FrameRenderer.h"

namespace vx::host {

int scaleToFit(int spaceWidth, int spaceHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  // The tighter axis decides: 640 x 400 in 1920 x 1080 gives 3 across and 2 down, so 2.
  return std::max(1, std::min(spaceWidth / pictureWidth, spaceHeight / pictureHeight));
}

int scaleToFitDisplay(int usableWidth, int usableHeight, int frameWidth, int frameHeight, double density,
                      int pictureWidth, int pictureHeight) {
  // Written as a negation so that a NaN density also becomes 1.
  if (!(density > 0)) density = 1;
  const auto pixels = [density](int points) { return int(std::floor(std::max(0, points) * density)); };
  return scaleToFit(pixels(usableWidth - frameWidth), pixels(usableHeight - frameHeight), pictureWidth,
                    pictureHeight);
}

int pointsFor(int pixels, double density) {
  if (!(density > 0)) density = 1;
  // Rounded up so that the window is not too small: 801 pixels at density 2 need 401 points. The
  // small subtraction keeps a rounding error just above a whole number from adding a point.
  return int(std::ceil(pixels / density - 1e-9));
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

namespace {

// The offset in window pixels along one axis: the picture's `first` pixel at the window's
// edge, moved so that `focus` keeps its margin.
int zoomedOffset(int window, int picture, int scale, int focus, int before) {
  if (picture * scale <= window) return (window - picture * scale) / 2;
  const int visible = std::max(1, window / scale);
  const int margin = visible / 4;
  // A negative offset tells which picture pixel was at the window's edge; a positive one came from
  // centring, and the view starts at pixel 0.
  int first = before <= 0 ? -before / scale : 0;
  if (focus < first + margin) first = focus - margin;
  // With 200 pixels visible, a margin of 50 and first at 0, a focus at 180 lies beyond 149, so
  // first becomes 31.
  if (focus > first + visible - 1 - margin) first = focus - (visible - 1 - margin);
  // Clamped last: near the picture's edges the focus may come closer than the margin.
  first = std::clamp(first, 0, std::max(0, picture - visible));
  return -first * scale;
}

}  // namespace

Viewport zoomedViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, int scale,
                        int focusX, int focusY, const Viewport& before) {
  Viewport v;
  v.scale = std::max(1, scale);
  v.width = pictureWidth * v.scale;
  v.height = pictureHeight * v.scale;
  // An offset made at another scale does not carry over, so the view then starts from 0.
  const bool same = before.scale == v.scale;
  v.x = zoomedOffset(windowWidth, pictureWidth, v.scale, focusX, same ? before.x : 0);
  v.y = zoomedOffset(windowHeight, pictureHeight, v.scale, focusY, same ? before.y : 0);
  return v;
}

void drawScaled(const RgbImage& picture, const Viewport& v, uint32_t* window, int pitch, int width, int height) {
  const int s = v.scale;
  // The part of the picture that lies in the window (all of it, unless the window is smaller).
  const int firstX = std::max(0, -v.x / s), lastX = std::min(picture.width, (width - v.x) / s);
  // Rounding down leaves out squares that the right or lower edge would cut. A negative offset
  // must be a multiple of the scale, as both functions above give it, or the first square would
  // begin outside the window.
  const int firstY = std::max(0, -v.y / s), lastY = std::min(picture.height, (height - v.y) / s);
  if (firstX >= lastX || firstY >= lastY) return;
  const size_t rowWords = size_t(lastX - firstX) * size_t(s);
  for (int y = firstY; y < lastY; ++y) {
    uint32_t* first = window + size_t(v.y + y * s) * size_t(pitch) + size_t(v.x + firstX * s);
    const uint32_t* source = &picture.pixels[size_t(y) * size_t(picture.width)];
    uint32_t* out = first;
    for (int x = firstX; x < lastX; ++x)
      for (int k = 0; k < s; ++k) *out++ = source[x];
    // The other rows of each square are copies of the first, limited to the words drawn because a
    // window row may be longer.
    for (int k = 1; k < s; ++k) std::memcpy(first + size_t(k) * size_t(pitch), first, rowWords * sizeof(uint32_t));
  }
}

}  // namespace vx::host
