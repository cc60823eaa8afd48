/*
 * Checks, pixel by pixel, what the desktop draws for window frames, titles, buttons and covered
 * client areas, at four colour depths. A test changes the desktop through its window and button
 * calls or a mouse step, then compares single screen points with a scheme shade or an RGB colour.
 * Pixel checks come after HideCursor, so that the cursor's image can't stand in for what lies
 * below it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

using testing::DesktopRig;

struct Rendering : ::testing::TestWithParam<int> {
  DesktopRig rig;
  Desktop& desk = rig.desk;
  void SetUp() override { rig.start(640, 480, int16_t(GetParam())); }

  // The leftmost column and top row of the pixels of a colour inside a rectangle (INT_MAX if none).
  std::pair<int, int> firstOf(uint32_t colour, int x1, int y1, int x2, int y2) {
    // The two minimums are independent, so the column and the row may come from different pixels.
    int left = INT_MAX, top = INT_MAX;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (rig.shown(x, y) == colour) left = std::min(left, x), top = std::min(top, y);
    return {left, top};
  }
};

TEST_P(Rendering, WindowFrameShadesAndTitle) {
  desk.CreateWindow(100, 50, 200, 150, "mmmmmmmmmm");  // 100..300 x 50..200
  desk.HideCursor();
  const int l = 100, t = 50, r = 300, b = 200;
  struct Case {
    int x, y, shade;
  } cases[] = {
      {l, t, 2},      {l + 5, t, 2},     {r, t, 3},          {l + 1, t + 1, 3},  {l + 5, t + 18, 3},
      {l, t + 18, 3}, {l, t + 30, 2},    {l + 1, t + 30, 1}, {r - 1, t + 30, 1}, {l, b, 3},
      {r, b - 5, 3},  {l + 1, b - 1, 1}, {l + 3, t + 10, 1}, {l + 5, t + 17, 2}, {r - 1, t + 17, 2},
  };
  // Scheme 3 is the active window's. The corners (300,50) and (100,200) take the dark shade 3 of
  // the right and bottom edges, not the shade 2 of the top and left.
  for (const Case& c : cases)
    EXPECT_EQ(rig.shown(c.x, c.y), rig.scheme(3, c.shade)) << c.x << "," << c.y;
  // The client area starts 2 columns and 19 rows in and ends 2 short of the right and bottom
  // edges, here (102,69) to (298,198).
  EXPECT_EQ(rig.shown(l + 2, t + 19), rig.rgb(132, 132, 132));  // the client area's fill
  EXPECT_EQ(rig.shown(r - 2, b - 2), rig.rgb(132, 132, 132));

  // 10 characters centred in 200 pixels from x = 100: the title from 160, its shadow from 161.
  auto [titleX, titleY] = firstOf(rig.rgb(200, 200, 200), l, t, r, t + 18);
  auto [shadowX, shadowY] = firstOf(0, l + 2, t + 2, r - 1, t + 17);
  // 10 characters of 8 pixels take 80, which leaves (200 - 80) / 2 = 60 on each side. The first
  // lit column may be any of the 8 in the first cell, hence 160 to 167.
  EXPECT_GE(titleX, 160);
  EXPECT_LT(titleX, 168);
  EXPECT_EQ(shadowX, titleX + 1);
  EXPECT_GE(titleY, t + 1);
  EXPECT_GT(shadowY, titleY);
}

TEST_P(Rendering, ButtonsUpAndPressed) {
  int16_t w = desk.CreateWindow(100, 50, 300, 200, "w");
  // 61 wide at x1 = 100 + 20: the label of 3 characters at 120 + 30.5 - 12 = 138.5 -> 138 up,
  // 139.5 -> 140 pressed; y1 + 3 up and y1 + 4 pressed.
  desk.CreateButton(20, 40, 61, 20, "mmm", 6, w);
  const int x1 = 120, y1 = 90, x2 = 181, y2 = 110;
  desk.HideCursor();
  // A raised button has shade 2 at the top and left and shade 3 at the bottom and right; pressing
  // swaps the two.
  EXPECT_EQ(rig.shown(x1, y1), rig.scheme(6, 2));
  EXPECT_EQ(rig.shown(x1 + 5, y2), rig.scheme(6, 3));
  EXPECT_EQ(rig.shown(x2, y1 + 5), rig.scheme(6, 3));
  EXPECT_EQ(rig.shown(x1, y1 + 5), rig.scheme(6, 2));
  EXPECT_EQ(rig.shown(x1 + 1, y1 + 1), rig.scheme(6, 1));
  auto up = firstOf(0, x1 + 1, y1 + 1, x2 - 1, y2 - 1);

  rig.step(x1 + 30, y1 + 10, 1);  // press on the button
  desk.HideCursor();
  EXPECT_EQ(rig.shown(x1, y1), rig.scheme(6, 3));
  EXPECT_EQ(rig.shown(x1 + 5, y2), rig.scheme(6, 2));
  EXPECT_EQ(rig.shown(x2, y1 + 5), rig.scheme(6, 2));
  EXPECT_EQ(rig.shown(x1, y1 + 5), rig.scheme(6, 3));
  auto pressed = firstOf(0, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  EXPECT_GE(up.first, 138);
  EXPECT_LT(up.first, 146);
  EXPECT_GE(up.second, y1 + 3);
  // The label moves one pixel before rounding but two after it, because halves round to the even
  // number: 138.5 gives 138 and 139.5 gives 140.
  EXPECT_EQ(pressed.first, up.first + 2);
  EXPECT_EQ(pressed.second, up.second + 1);
}

TEST_P(Rendering, SchemesOutsideTheTableDrawInColourValueZero) {
  EXPECT_EQ(desk.SchemeColour(0, 1), 0u);
  EXPECT_EQ(desk.SchemeColour(7, 2), 0u);
  EXPECT_EQ(desk.SchemeColour(1, 4), 0u);
  EXPECT_EQ(desk.SchemeColour(2, 1), rig.display.RgbToColour(132, 132, 132));
}

TEST_P(Rendering, AClientAreaComesBackAfterBeingCovered) {
  int16_t a = desk.CreateWindow(50, 50, 200, 150, "a");
  // The red box is painted straight on the display, inside the client area of window a. It can
  // come back only if the desktop saves the pixels themselves when b covers them.
  rig.display.FillBox(60, 80, 90, 100, rig.display.RgbToColour(255, 0, 0));
  desk.CreateWindow(40, 40, 300, 300, "b");
  desk.HideCursor();
  EXPECT_EQ(rig.shown(70, 90), rig.rgb(132, 132, 132));
  desk.ActivateWindow(a);
  desk.HideCursor();
  EXPECT_EQ(rig.shown(70, 90), rig.rgb(255, 0, 0));
  EXPECT_EQ(rig.shown(95, 90), rig.rgb(132, 132, 132));
}

TEST_P(Rendering, TinyWindowsAreFramedWithoutAClientArea) {
  rig.display.ClearView(rig.display.RgbToColour(0, 0, 255));
  // With a width of 3 the client area would run from x = 102 to 101, and with a height of 20 from
  // y = 119 to 118, so both are empty.
  desk.CreateWindow(100, 100, 3, 40, "x");
  desk.CreateWindow(200, 100, 50, 20, "y");
  desk.HideCursor();
  EXPECT_EQ(rig.shown(225, 119), rig.scheme(3, 1));  // the border around the (empty) client area
  desk.ActivateWindow(1);
  EXPECT_EQ(rig.shown(300, 300), rig.rgb(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Depths, Rendering, ::testing::Values(8, 16, 24, 32));

}  // namespace
}  // namespace vx::desktop
