#pragma once
#include <cstdint>

namespace vx::host {

struct RgbImage;

// Where the picture lies in the window: enlarged by a whole number so that its pixels stay
// square, centred, with black bars around it.
struct Viewport {
  int scale = 1;
  int x = 0, y = 0;           // the picture's top-left corner in window pixels
  int width = 0, height = 0;  // the picture's size in window pixels

  // The picture pixel under a window pixel (outside the picture when the window pixel is).
  int pictureX(int windowX) const { return floorDivide(windowX - x, scale); }
  int pictureY(int windowY) const { return floorDivide(windowY - y, scale); }

 private:
  static int floorDivide(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};

// The largest whole scale at which a picture fits into the space given; 1 when none does.
int scaleToFit(int spaceWidth, int spaceHeight, int pictureWidth, int pictureHeight);

// The largest whole scale at which a window with the picture fits a display's usable area, with
// room for the window's frame: the sizes in points, on a display of `density` pixels a point
// (the picture's pixels are counted in the display's own pixels); 1 when none does.
int scaleToFitDisplay(int usableWidth, int usableHeight, int frameWidth, int frameHeight, double density,
                      int pictureWidth, int pictureHeight);

// The size in points of a window that holds `pixels` pixels of a display of `density` pixels a point.
int pointsFor(int pixels, double density);

// The picture at the largest whole scale that fits the window, centred.
Viewport fitViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The picture at `scale` (a zoom), which may be larger than the window: centred along an
// axis where it fits; else shifted by whole picture pixels, as little from `before` as keeps
// the picture pixel (focusX, focusY) a quarter of the window away from its edges (the
// pointer, or the text cursor, stays in view), and never beyond the picture's edges.
Viewport zoomedViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, int scale,
                        int focusX, int focusY, const Viewport& before);

// Puts the picture into a window's pixels (0x00RRGGBB words, `pitch` words a row, `width` by
// `height`) where the viewport places it, every pixel as a square of scale x scale; the
// window's pixels around it are not touched.
void drawScaled(const RgbImage& picture, const Viewport& viewport, uint32_t* window, int pitch, int width,
                int height);

}  // namespace vx::host
