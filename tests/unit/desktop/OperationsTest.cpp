// What the desktop and drawing statements do once their operands are read (the reading is
// the interpreter's: tests/unit/core/DesktopStatementsTest.cpp).
#include <gtest/gtest.h>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

// desk refers into the rig, so it has to be declared after it: members are initialised in
// declaration order.
struct Operations : ::testing::Test {
  testing::DesktopRig rig;
  Desktop& desk = rig.desk;

  uint32_t look(int x, int y) { return rig.pixels.look(x, y); }
};

TEST_F(Operations, ResetEventClearsTheLastEvent) {
  rig.start();
  const int16_t w = desk.CreateWindow(40, 40, 300, 200, "w");
  desk.CreateButton(20, 40, 80, kButtonHeight, "ok", 1, w);
  // The press lands at (70, 90), which is (30, 50) inside the window at (40, 40) and so within the
  // button that starts at (20, 40).
  rig.step(40 + 30, 40 + 50, 1);
  EXPECT_EQ(desk.eventCode(), 3);
  desk.resetEvent();
  EXPECT_EQ(desk.eventCode(), 0);
  EXPECT_EQ(desk.eventId(), 0);
}

TEST_F(Operations, TheBackgroundCoversWindowsAndComesBackAfterADrag) {
  rig.start();
  desk.CreateWindow(100, 100, 200, 150, "w");
  desk.CreateWindow(400, 100, 200, 150, "v");
  desk.paintBackground(rig.display.RgbToColour(0, 0, 255));
  // Saving comes after painting, since it is this blue that must reappear where a window is
  // dragged away.
  desk.saveBackground();
  EXPECT_EQ(look(150, 200), rig.rgb(0, 0, 255));
  rig.step(450, 110, 1);  // drag the other window by 10 pixels and drop it
  rig.step(460, 110, 1);
  rig.step(460, 110, 0);
  rig.step(460, 110, 0);
  EXPECT_EQ(look(150, 200), rig.rgb(132, 132, 132));  // window 1 from its saved image
  EXPECT_EQ(look(105, 105), rig.scheme(2, 1));
  // Window 2 moves from x 400 to 410, so column 405 lies in the strip it uncovers.
  EXPECT_EQ(look(405, 200), rig.rgb(0, 0, 255));  // where window 2 was
  desk.LeaveDesktop();
  EXPECT_EQ(desk.desktopActive(), 0);
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
}

TEST_F(Operations, RectanglesAreRelativeToTheActiveWindow) {
  rig.start();
  desk.CreateWindow(100, 50, 200, 150, "w");
  desk.drawRectangle(false, 0, 0, 10, 10, rig.display.RgbToColour(255, 0, 0));
  EXPECT_EQ(look(100, 50), rig.rgb(255, 0, 0));
  EXPECT_EQ(look(110, 60), rig.rgb(255, 0, 0));
  // An unfilled rectangle colours only its border; (105, 55) is its middle.
  EXPECT_NE(look(105, 55), rig.rgb(255, 0, 0));
  // The operands are two corners, here in reverse order: (40, 40) to (30, 30) in the window covers
  // 130 to 140 by 80 to 90 on the screen.
  desk.drawRectangle(true, 40, 40, 30, 30, rig.display.RgbToColour(0, 255, 0));
  EXPECT_EQ(look(135, 85), rig.rgb(0, 255, 0));
  // With window 0 active, coordinates count from the screen's corner instead of a window's.
  desk.ActivateWindow(0);
  desk.drawRectangle(true, 0, 0, 2, 2, rig.display.MapColour(5));
  EXPECT_EQ(look(1, 1), rig.stored(rig.display.MapColour(5)));

  desk.ActivateWindow(1);
  desk.clearActiveWindow();
  EXPECT_EQ(look(135, 85), rig.rgb(132, 132, 132));
  desk.printOnDesktop("\xdb", 10, 30, rig.display.RgbToColour(255, 255, 0), 0xFFFFFFFF);
  EXPECT_EQ(look(112, 85), rig.rgb(255, 255, 0));  // a full block glyph at (110, 80)
}

TEST_F(Operations, ShutdownLeavesTheDesktopAndReleasesEverything) {
  rig.start();
  desk.CreateWindow(100, 50, 200, 150, "w");
  desk.shutdown();
  EXPECT_EQ(desk.desktopActive(), 0);
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
  EXPECT_EQ(rig.machine.mouse().eventMask(), 0);
  EXPECT_TRUE(rig.machine.video().showsText());
}

}  // namespace
}  // namespace vx::desktop
