/*
 * Checks the desktop's tables of windows and buttons: stacking order, the active window, stored
 * titles, the limit on windows and the hit tests. Windows and buttons are numbered from 1 in the
 * order they are made, and 0 stands for none or refused. The hit tests take no coordinates but use
 * the mouse position recorded by the last step, so a test calls pointAt before them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

using testing::DesktopRig;

// Copies the window numbers from the bottom of the stack to the top. Element 0 of the list is
// unused, and entries beyond windowCount are left out.
std::vector<int16_t> stacking(const Desktop& desk) {
  const WindowTables& t = desk.tables();
  return {t.zOrderList.begin() + 1, t.zOrderList.begin() + 1 + t.windowCount};
}

struct WindowTable : ::testing::Test {
  DesktopRig rig;
  Desktop& desk = rig.desk;
  void SetUp() override { rig.start(); }
  // Moves the mouse (no button) so that the step records the position the hit tests use.
  void pointAt(int x, int y) { rig.step(x, y, 0); }
};

TEST_F(WindowTable, WindowsOpenActiveOnTopAndActivationRaises) {
  desk.CreateWindow(10, 10, 100, 80, "one");
  desk.CreateWindow(30, 30, 100, 80, "two");
  desk.CreateWindow(50, 50, 100, 80, "three");
  EXPECT_EQ(stacking(desk), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(desk.activeWindow(), 3);
  EXPECT_EQ(desk.tables().windowTable[1].state, 1);
  EXPECT_EQ(desk.tables().windowTable[2].state, 1);
  desk.HideCursor();
  // Both points are 3 columns and 4 rows in from their window's corner, clear of the other
  // windows. Scheme 2 marks an inactive window and scheme 3 the active one.
  EXPECT_EQ(rig.shown(13, 14), rig.scheme(2, 1));  // window 1's title bar in the inactive face
  EXPECT_EQ(rig.shown(53, 54), rig.scheme(3, 1));

  struct Step {
    int16_t activate;
    std::vector<int16_t> order;
    int16_t active;
  } steps[] = {
      {1, {2, 3, 1}, 1}, {1, {2, 3, 1}, 1},   // activating the active window changes nothing
      {0, {2, 3, 1}, 0},                      // no window active; the stacking stays
      {7, {2, 3, 1}, 0}, {-1, {2, 3, 1}, 0},  // not an open window: ignored
      {3, {2, 1, 3}, 3},
  };
  // The steps share one desktop, so each row starts from the state the row before it left. In the
  // last one, 3 leaves the middle of 2, 3, 1 and goes to the end: 2, 1, 3.
  for (const Step& s : steps) {
    desk.ActivateWindow(s.activate);
    EXPECT_EQ(stacking(desk), s.order) << "activate " << s.activate;
    EXPECT_EQ(desk.activeWindow(), s.active) << "activate " << s.activate;
  }
}

TEST_F(WindowTable, TitlesAreKeptTwentyCharactersWide) {
  desk.CreateWindow(10, 10, 100, 80, "a title longer than twenty");
  desk.CreateWindow(10, 10, 100, 80, "ab");
  // Longer titles are cut, here just after the space that follows "than", and shorter ones are
  // filled up with spaces.
  EXPECT_EQ(desk.tables().windowTable[1].title, "a title longer than ");
  EXPECT_EQ(desk.tables().windowTable[2].title, "ab                  ");
}

TEST_F(WindowTable, TheTwentySixthWindowIsRefused) {
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(desk.CreateWindow(int16_t(i), 10, 50, 40, "w"), i);
  // A refused window returns 0 and leaves the count at 25.
  EXPECT_EQ(desk.CreateWindow(0, 0, 50, 40, "w"), 0);
  EXPECT_EQ(desk.tables().windowCount, 25);
}

TEST_F(WindowTable, HitTestsTakeTheTopWindowAndNotItsEdges) {
  desk.CreateWindow(100, 100, 200, 100, "low");   // 100..300 x 100..200
  desk.CreateWindow(250, 150, 200, 100, "high");  // 250..450 x 150..250
  struct Case {
    int x, y;
    int16_t window, offsetX, offsetY;
  } cases[] =
      {
          {101, 101, 1, 1, 1},    {299, 120, 1, 199, 20}, {100, 150, 0, 0, 0},
          {300, 120, 0, 0, 0},    {150, 100, 0, 0, 0},    {150, 200, 0, 0, 0},
          {260, 160, 2, 10, 10},   // overlap: the later window
          {250, 160, 1, 150, 60},  // edge of 2, inside 1
          {449, 249, 2, 199, 99}, {450, 200, 0, 0, 0},
      };
  for (const Case& c : cases) {
    pointAt(c.x, c.y);
    EXPECT_EQ(desk.HitTestWindows(), c.window) << c.x << "," << c.y;
    // The offsets are the distance from the window's corner, such as 299 - 100 = 199. They are
    // checked only after a hit.
    if (c.window != 0) {
      EXPECT_EQ(desk.tables().clickOffsetX, c.offsetX) << c.x << "," << c.y;
      EXPECT_EQ(desk.tables().clickOffsetY, c.offsetY) << c.x << "," << c.y;
    }
  }
}

TEST_F(WindowTable, ButtonsBelongToTheActiveWindowAndLowerRegionsWin) {
  int16_t w1 = desk.CreateWindow(10, 10, 300, 200, "one");
  int16_t w2 = desk.CreateWindow(350, 10, 200, 200, "two");
  EXPECT_EQ(desk.CreateButton(20, 40, 80, 20, "no", 1, w1), 0);  // window 1 is not active
  EXPECT_EQ(desk.CreateButton(20, 40, 80, 20, "b1", 1, w2), 1);
  desk.ActivateWindow(w1);
  // Button numbers run on across windows: the first button of window 1 is number 2, because window
  // 2 already holds number 1.
  EXPECT_EQ(desk.CreateButton(20, 40, 80, 20, "b2", 1, w1), 2);
  EXPECT_EQ(desk.CreateButton(60, 40, 80, 20, "b3", 1, w1), 3);  // overlaps b2 from x 60 to 100
  const WindowTables& t = desk.tables();
  EXPECT_EQ(t.buttonCount, 3);
  EXPECT_EQ(t.buttonRegionTable[3].buttonId, 3);
  EXPECT_EQ(t.buttonTable[3].region, 3);
  // Regions are kept relative to the window: 60 + 80 = 140, without the window's own x of 10.
  EXPECT_EQ(t.buttonRegionTable[3].right, 140);

  struct Case {
    int x, y;
    int16_t region;
  } cases[] = {
      {10 + 50, 10 + 50, 2},                          // only b2
      {10 + 80, 10 + 50, 2},                          // both: the lower region
      {10 + 120, 10 + 50, 3}, {10 + 20, 10 + 50, 0},  // left edge of b2
      {10 + 50, 10 + 40, 0},                          // top edge
  };
  for (const Case& c : cases) {
    pointAt(c.x, c.y);
    // Has to run before the button test, as it finds the offset within the window. The point
    // (60,60) becomes (50,50), which is inside b2's region of 20 to 100 by 40 to 60.
    desk.HitTestWindows();
    EXPECT_EQ(desk.HitTestButtons(), c.region) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace vx::desktop
