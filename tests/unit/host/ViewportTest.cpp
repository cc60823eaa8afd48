#include <gtest/gtest.h>

#include <vector>

#include "host/TextBlink.h"
#include "host/Viewport.h"
#include "machine/Machine.h"

namespace vx::host {
namespace {

TEST(Viewport, WholeScaleCentredWithBars) {
  struct Case {
    int windowWidth, windowHeight, pictureWidth, pictureHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {640, 400, 640, 400, {1, 0, 0, 640, 400}},
      {1920, 1080, 640, 400, {2, 320, 140, 1280, 800}},  // bars on every side
      {1920, 1200, 640, 400, {3, 0, 0, 1920, 1200}},
      {1280, 1024, 1024, 768, {1, 128, 128, 1024, 768}},
      {800, 600, 1024, 768, {1, -112, -84, 1024, 768}},  // too small: scale 1, cut
  };
  for (const Case& c : cases) {
    Viewport v = fitViewport(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(v.scale, c.expected.scale);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
  }
}

TEST(Viewport, WindowPixelsToPicturePixels) {
  Viewport v = fitViewport(1920, 1080, 640, 400);  // scale 2 at (320, 140)
  EXPECT_EQ(v.pictureX(320), 0);
  EXPECT_EQ(v.pictureX(321), 0);
  EXPECT_EQ(v.pictureX(322), 1);
  EXPECT_EQ(v.pictureX(1599), 639);
  EXPECT_EQ(v.pictureX(319), -1);  // in the bar: left of the picture
  EXPECT_EQ(v.pictureX(0), -160);
  EXPECT_EQ(v.pictureY(140 + 2 * 399 + 1), 399);
}

TEST(Viewport, DrawScaledPutsSquaresAndLeavesTheBars) {
  RgbImage picture{2, 2, {1, 2, 3, 4}};
  struct Case {
    int width, height;
    Viewport viewport;
    std::vector<uint32_t> expected;  // the window's pixels, row after row (9: untouched)
  };
  const Case cases[] = {
      {6, 5, {2, 1, 0, 4, 4},
       {9, 1, 1, 2, 2, 9,  //
        9, 1, 1, 2, 2, 9,  //
        9, 3, 3, 4, 4, 9,  //
        9, 3, 3, 4, 4, 9,  //
        9, 9, 9, 9, 9, 9}},
      {1, 1, {1, -1, -1, 2, 2}, {4}},  // a window smaller than the picture shows a part of it
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> window(size_t(c.width * c.height), 9);
    drawScaled(picture, c.viewport, window.data(), c.width, c.width, c.height);
    EXPECT_EQ(window, c.expected);
  }
}

// Zoomed beyond the window, the picture moves by whole pixels to keep the pointer in view,
// as little as it can, and never past its own edges.
TEST(Viewport, AZoomLargerThanTheWindowFollowsItsFocus) {
  struct Case {
    int focusX, focusY;
    Viewport before;
    int x, y;
  };
  // 640 x 480 at scale 3 in a 960 x 720 window: 320 x 240 picture pixels show, a margin of 80 and 60.
  const Case cases[] = {
      {0, 0, {}, 0, 0},
      {320, 240, {}, -3 * 81, -3 * 61},                     // the middle: moved until it is 80 from the right
      {300, 200, {3, -3 * 80, -3 * 60, 0, 0}, -3 * 80, -3 * 60},  // still within the margins: stays
      {639, 479, {3, -3 * 80, -3 * 60, 0, 0}, -3 * 320, -3 * 240},  // the far corner: the picture's edge
      {10, 10, {2, -50, -50, 0, 0}, 0, 0},                   // another scale before: from the corner
  };
  for (const Case& c : cases) {
    const Viewport v = zoomedViewport(960, 720, 640, 480, 3, c.focusX, c.focusY, c.before);
    EXPECT_EQ(v.scale, 3);
    EXPECT_EQ(v.x, c.x) << c.focusX;
    EXPECT_EQ(v.y, c.y) << c.focusY;
    EXPECT_EQ(v.width, 1920);
  }
  // Where it fits, it is centred.
  const Viewport fits = zoomedViewport(1920, 1200, 640, 400, 2, 600, 300, {});
  EXPECT_EQ(fits.x, 320);
  EXPECT_EQ(fits.y, 200);
}

class TextBlinkTest : public ::testing::Test {
 protected:
  TextBlinkTest() : renderer(machine) {}
  machine::Machine machine;
  FrameRenderer renderer;
  uint32_t cellPixel(const RgbImage& p, int row, int column, int x, int line) {
    return p.at(column * kTextCellWidth + x, row * kTextCellHeight + line);
  }
};

TEST_F(TextBlinkTest, CursorIsAnUnderlineInTheCellForeground) {
  auto& screen = machine.textScreen();
  screen.setCursor(3, 5);
  screen.setAttribute(0x1E);  // yellow on blue
  screen.write(" ");
  screen.setCursor(3, 5);
  RgbImage picture = renderer.render();
  applyTextBlink(picture, screen, {true, true});
  for (int line = 0; line < 16; ++line) {
    uint32_t expected = line == 13 || line == 14 ? kTextColours[14] : kTextColours[1];
    EXPECT_EQ(cellPixel(picture, 3, 5, 0, line), expected) << line;
  }
  RgbImage hidden = renderer.render();
  applyTextBlink(hidden, screen, {false, true});
  EXPECT_EQ(cellPixel(hidden, 3, 5, 0, 13), kTextColours[1]);
  screen.setCursorVisible(false);
  RgbImage invisible = renderer.render();
  applyTextBlink(invisible, screen, {true, true});
  EXPECT_EQ(cellPixel(invisible, 3, 5, 0, 13), kTextColours[1]);
}

TEST_F(TextBlinkTest, BlinkingCellsShowOnlyTheirBackgroundWhenHidden) {
  auto& screen = machine.textScreen();
  screen.setAttribute(0x9F);  // blinking white on blue
  screen.write("\xDB");       // the full block: foreground only
  screen.setAttribute(0x1F);
  screen.write("\xDB");
  screen.setCursor(10, 0);
  RgbImage shown = renderer.render();
  applyTextBlink(shown, screen, {false, true});
  EXPECT_EQ(cellPixel(shown, 0, 0, 3, 8), kTextColours[15]);
  RgbImage hidden = renderer.render();
  applyTextBlink(hidden, screen, {false, false});
  EXPECT_EQ(cellPixel(hidden, 0, 0, 3, 8), kTextColours[1]);
  EXPECT_EQ(cellPixel(hidden, 0, 1, 3, 8), kTextColours[15]);  // not blinking: stays
}

TEST(TextBlink, PhasesOverTime) {
  EXPECT_TRUE(blinkPhaseAt(0).cursorShown);
  EXPECT_FALSE(blinkPhaseAt(0.3).cursorShown);
  EXPECT_TRUE(blinkPhaseAt(0.3).blinkingShown);
  EXPECT_TRUE(blinkPhaseAt(0.55).cursorShown);
  EXPECT_FALSE(blinkPhaseAt(0.6).blinkingShown);
  for (double t : {0.0, 0.1, 0.25, 0.3, 0.99}) {
    const double next = nextBlinkChange(t);
    EXPECT_GT(next, t);
    EXPECT_FALSE(blinkPhaseAt(next) == blinkPhaseAt(next - 1e-6)) << t;
    EXPECT_TRUE(blinkPhaseAt(t) == blinkPhaseAt(next - 1e-6)) << t;
  }
}

// The window's scale is chosen in the display's own pixels: on a display with two pixels a
// point a picture fits at twice the scale, and the window asks for half as many points.
TEST(Viewport, ScaleToFitTheDisplayCountsItsPixelsAPoint) {
  struct Case {
    int usableWidth, usableHeight;
    double density;
    int pictureWidth, pictureHeight;
    int scale;
  };
  const Case cases[] = {
      {1280, 1024, 1, 640, 480, 1},   // 1264 x 960 of room: not twice 640
      {1280, 1024, 2, 640, 480, 3},   // 2528 x 1920 pixels of room
      {1920, 1080, 1, 640, 400, 2},   // the frame's 64 rows leave 1016
      {1920, 1080, 1.5, 640, 400, 3}, // 1524 rows of pixels
      {1024, 768, 1, 1024, 768, 1},   // too big at any scale: 1
      {0, 0, 0, 640, 400, 1},         // no usable area known
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaleToFitDisplay(c.usableWidth, c.usableHeight, 16, 64, c.density, c.pictureWidth, c.pictureHeight),
              c.scale)
        << c.usableWidth << "x" << c.usableHeight << " at " << c.density;
  EXPECT_EQ(pointsFor(1920, 2), 960);
  EXPECT_EQ(pointsFor(1920, 1.5), 1280);
  EXPECT_EQ(pointsFor(1921, 2), 961);  // never fewer pixels than the picture needs
  EXPECT_EQ(pointsFor(640, 0), 640);
}

}  // namespace
}  // namespace vx::host
