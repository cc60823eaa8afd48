#include <gtest/gtest.h>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

using testing::DesktopRig;
namespace ds = desktop_state;

struct DesktopStep : ::testing::Test {
  DesktopRig rig;
  Desktop& desk = rig.desk;
  const DesktopStatus& s = desk.status();
  void SetUp() override {
    rig.start();
    rig.display.ClearView(rig.display.RgbToColour(0, 0, 255));
    desk.store().SaveRect(0, 0, 639, 479, s.backgroundHandle);
  }
};

TEST_F(DesktopStep, TheFirstStepFlipsToPageZero) {
  DesktopRig fresh;
  fresh.desk.StartDesktop(640, 480, 32);
  EXPECT_EQ(fresh.display.shownPage(), 1);
  EXPECT_EQ(fresh.desk.status().desktopState, ds::kFlipPending);
  fresh.desk.DesktopStep();
  EXPECT_EQ(fresh.display.shownPage(), 0);
  EXPECT_EQ(fresh.desk.status().desktopState, ds::kIdle);
  EXPECT_EQ(fresh.desk.status().mouseX, 320);
  EXPECT_EQ(fresh.desk.status().mouseY, 240);
  EXPECT_TRUE(fresh.desk.cursor().cursorVisible());
}

TEST_F(DesktopStep, DraggingByTheTitleBarMovesTheOutlineThenTheWindow) {
  desk.CreateWindow(100, 100, 200, 100, "w");
  rig.step(150, 110, 1);  // press on the title bar: offset (50, 10)
  ASSERT_EQ(s.desktopState, ds::kDragging);
  EXPECT_EQ(s.dragTarget, 1);
  for (uint16_t h : s.dragEdgeHandles) EXPECT_NE(h, 0);
  const uint32_t outline = rig.rgb(200, 200, 200);
  EXPECT_EQ(rig.shown(100, 100), outline);  // the mouse moved in this step: the outline is drawn
  EXPECT_EQ(rig.shown(101, 100), rig.scheme(3, 2));

  rig.step(170, 130, 1);  // the outline moves to (120, 120)-(320, 220)
  EXPECT_EQ(s.dragRect.left, 120);
  EXPECT_EQ(s.dragRect.bottom, 220);
  EXPECT_EQ(rig.shown(120, 120), outline);  // the pattern's first pixel
  EXPECT_NE(rig.shown(121, 120), outline);
  EXPECT_EQ(rig.shown(320, 220), outline);
  EXPECT_EQ(rig.shown(310, 220), outline);
  EXPECT_EQ(rig.shown(100, 100), rig.scheme(3, 2));  // the window itself has not moved

  rig.step(190, 150, 1);  // the strips under the old outline come back
  EXPECT_EQ(rig.shown(310, 220), rig.rgb(0, 0, 255));
  EXPECT_EQ(rig.shown(140, 140), outline);

  rig.step(190, 150, 0);  // drop: the redraw goes into the hidden page
  EXPECT_EQ(s.desktopState, ds::kFlipPending);
  EXPECT_EQ(s.dragTarget, 0);
  for (uint16_t h : s.dragEdgeHandles) EXPECT_EQ(h, 0);
  const WindowRecord& w = desk.tables().windowTable[1];
  EXPECT_EQ(w.left, 140);
  EXPECT_EQ(w.top, 140);
  EXPECT_EQ(w.right, 340);
  EXPECT_EQ(w.bottom, 240);
  EXPECT_EQ(rig.display.shownPage(), 0);
  EXPECT_EQ(rig.pixel(200, 145, 1), rig.scheme(3, 1));    // the window at its new place on page 1
  EXPECT_EQ(rig.pixel(110, 105, 1), rig.rgb(0, 0, 255));  // and the background where it was
  EXPECT_EQ(rig.pixel(200, 200, 1), rig.rgb(132, 132, 132));

  rig.step(190, 150, 0);  // the flip one step later
  EXPECT_EQ(rig.display.shownPage(), 1);
  EXPECT_EQ(s.displayPage, 1);
  EXPECT_EQ(s.desktopState, ds::kIdle);
}

// Caught near the right end of its title bar, a window's right edge runs through the arrow
// while it is dragged: the strips under the outline must hold the screen, not the arrow.
TEST_F(DesktopStep, TheOutlineLeavesNoPieceOfTheArrowBehind) {
  desk.CreateWindow(100, 100, 200, 100, "w");
  const uint32_t white = 0x00FFFFFF;  // of the arrow only: nothing else on this screen is white
  auto whiteOutsideTheArrow = [&] {
    int found = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        bool arrow = x >= s.mouseX && x < s.mouseX + 16 && y >= s.mouseY && y < s.mouseY + 16;
        if (!arrow && rig.shown(x, y) == white) ++found;
      }
    return found;
  };
  rig.step(295, 110, 1);  // press 5 pixels left of the right edge
  ASSERT_EQ(s.desktopState, ds::kDragging);
  const int moves[][2] = {{305, 115}, {318, 121}, {340, 130}, {341, 130}};
  for (const auto& m : moves) {
    rig.step(m[0], m[1], 1);
    EXPECT_EQ(whiteOutsideTheArrow(), 0) << m[0] << "," << m[1];
    EXPECT_EQ(rig.shown(m[0] + 1, m[1] + 1), white);  // the arrow itself is whole
  }
}

TEST_F(DesktopStep, AButtonPostsThreeOnThePressAndFourOneStepAfterTheRelease) {
  int16_t w = desk.CreateWindow(100, 100, 300, 200, "w");
  int16_t b = desk.CreateButton(20, 40, 80, 20, "ok", 1, w);
  rig.step(150, 150, 1);
  EXPECT_EQ(s.eventCode, 3);
  EXPECT_EQ(s.eventId, b);
  EXPECT_EQ(s.desktopState, ds::kButtonHeld);
  EXPECT_EQ(desk.tables().buttonTable[size_t(b)].state, 2);
  rig.step(150, 150, 1);
  EXPECT_EQ(s.eventCode, 3);
  rig.step(300, 300, 0);  // let go anywhere
  EXPECT_EQ(s.eventCode, 3);
  EXPECT_EQ(s.desktopState, ds::kButtonReleased);
  EXPECT_EQ(desk.tables().buttonTable[size_t(b)].state, 3);
  rig.step(300, 300, 0);
  EXPECT_EQ(s.eventCode, 4);
  EXPECT_EQ(s.eventId, b);
  EXPECT_EQ(s.desktopState, ds::kIdle);
  EXPECT_EQ(desk.tables().buttonTable[size_t(b)].state, 1);
}

TEST_F(DesktopStep, PressesElsewhere) {
  desk.CreateWindow(100, 100, 300, 200, "one");  // 100..400 x 100..300
  desk.CreateWindow(450, 100, 150, 200, "two");
  struct Case {
    const char* what;
    int x, y;
    int16_t active, state;
  } cases[] = {
      {"the client area of an inactive window raises it", 200, 200, 1, ds::kIdle},
      {"holding there does nothing", 200, 200, 1, ds::kIdle},
      {"the first client row looks for a button, not a drag", 200, 119, 1, ds::kIdle},
      {"the background leaves no window active", 420, 50, 0, ds::kIdle},
  };
  for (const Case& c : cases) {
    rig.step(c.x, c.y, 1);
    EXPECT_EQ(desk.activeWindow(), c.active) << c.what;
    EXPECT_EQ(s.desktopState, c.state) << c.what;
    EXPECT_EQ(s.eventCode, 0) << c.what;
    rig.step(c.x, c.y, 0);
  }
  desk.HideCursor();
  EXPECT_EQ(rig.shown(105, 110), rig.scheme(2, 1));  // window one redrawn inactive
}

TEST_F(DesktopStep, PressesAreIgnoredWhileADragOrAButtonLasts) {
  int16_t one = desk.CreateWindow(100, 100, 300, 200, "one");
  int16_t b = desk.CreateButton(20, 40, 80, 20, "ok", 1, one);
  desk.CreateWindow(450, 100, 150, 200, "two");
  desk.ActivateWindow(one);
  rig.step(150, 150, 1);  // hold the button
  rig.step(500, 105, 3);  // over window two's title bar, another button down
  EXPECT_EQ(desk.activeWindow(), one);
  EXPECT_EQ(s.desktopState, ds::kButtonHeld);
  EXPECT_EQ(s.dragTarget, b);
  rig.step(500, 105, 0);
  rig.step(500, 105, 0);
  EXPECT_EQ(s.eventCode, 4);

  rig.step(500, 105, 1);  // drag window two
  ASSERT_EQ(s.desktopState, ds::kDragging);
  rig.step(150, 150, 1);  // over the button of window one
  EXPECT_EQ(s.eventCode, 4);
  EXPECT_EQ(desk.tables().buttonTable[size_t(b)].state, 1);
  EXPECT_EQ(s.dragTarget, 2);
}

TEST_F(DesktopStep, LeavingDuringADragReleasesEveryBlock) {
  desk.CreateWindow(100, 100, 200, 100, "w");
  rig.step(150, 110, 1);
  ASSERT_EQ(s.desktopState, ds::kDragging);
  EXPECT_GT(rig.machine.xms().blockCount(), 0u);
  desk.LeaveDesktop();
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
  EXPECT_EQ(s.desktopState, ds::kIdle);
  EXPECT_EQ(s.dragTarget, 0);
  EXPECT_EQ(s.desktopActive, 0);
  EXPECT_EQ(desk.tables().windowCount, 1);  // the tables stay
  EXPECT_EQ(rig.machine.mouse().eventMask(), 0);

  desk.StartDesktop(640, 480, 32);
  desk.StartDesktop(640, 480, 32);  // a second start replaces the background block
  EXPECT_EQ(rig.machine.xms().blockCount(), 1u);
}

}  // namespace
}  // namespace vx::desktop

namespace vx::desktop {
namespace {

// Windows of any size anywhere, dragged off the screen and back, never reach outside the
// screen, the blocks or the tables.
TEST(DesktopExtremes, OddWindowsAreDrawnSavedAndDraggedSafely) {
  testing::DesktopRig rig;
  rig.start(640, 480, 24);
  Desktop& desk = rig.desk;
  struct Window {
    int16_t x, y, width, height;
  } windows[] = {{-32768, -32768, 32767, 32767}, {32000, 32000, 5000, 5000}, {600, 450, 200, 100},
                 {100, 100, -50, 80},           {10, 10, 0, 0},              {-100, 400, 300, 300}};
  for (const Window& w : windows) desk.CreateWindow(w.x, w.y, w.width, w.height, "odd");
  desk.CreateButton(-7000, 5, 32767, 20, "wide", 9, desk.activeWindow());
  desk.ActivateWindow(3);
  rig.step(700, 455, 1);  // the title bar of window 3, partly off the screen
  rig.step(5, 5, 1);
  rig.step(640, 480, 1);
  rig.step(640, 480, 0);
  rig.step(640, 480, 0);
  EXPECT_EQ(desk.tables().windowTable[3].top, 475);  // the press was at (640, 455): x is kept in range
  rig.step(-100 + 150, 410, 1);  // window 6 is partly left of the screen
  rig.step(0, 0, 1);
  rig.step(0, 0, 0);
  rig.step(0, 0, 0);
  EXPECT_LT(desk.tables().windowTable[6].left, 0);
  desk.LeaveDesktop();
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
}

}  // namespace
}  // namespace vx::desktop
