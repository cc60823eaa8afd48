#include <gtest/gtest.h>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

using testing::DesktopRig;

struct Cursor : ::testing::Test {
  DesktopRig rig;
  Desktop& desk = rig.desk;
  SoftwareCursor& cursor = desk.cursor();
  uint32_t blue = 0;

  void SetUp() override {
    rig.start();  // the cursor is shown at (320, 240)
    desk.HideCursor();
    rig.display.ClearView(rig.display.RgbToColour(0, 0, 255));
    blue = rig.rgb(0, 0, 255);
    desk.ShowCursor();
  }
  // Pixels of the arrow relative to its tip: the tip is black, (1, 1) white, (3, 0) clear.
  void expectArrowAt(int x, int y, int page, uint32_t white) {
    EXPECT_EQ(rig.pixel(x, y, page), 0u) << x << "," << y;
    EXPECT_EQ(rig.pixel(x + 1, y + 1, page), white) << x << "," << y;
    EXPECT_EQ(rig.pixel(x + 3, y, page), blue) << x << "," << y;
    if (y + 15 < 480) {
      EXPECT_EQ(rig.pixel(x + 6, y + 15, page), 0u) << x << "," << y;
    }
  }
  void expectClear(int x, int y, int page) {
    for (int dy = 0; dy < 16; ++dy) {
      for (int dx = 0; dx < 16; ++dx) {
        if (x + dx < 640 && y + dy < 480) {
          ASSERT_EQ(rig.pixel(x + dx, y + dy, page), blue) << dx << "," << dy;
        }
      }
    }
  }
};

TEST_F(Cursor, ShowHideAndUpdate) {
  expectArrowAt(320, 240, 0, 0x00FFFFFF);
  desk.HideCursor();
  expectClear(320, 240, 0);
  desk.ShowCursor();
  expectArrowAt(320, 240, 0, 0x00FFFFFF);

  rig.machine.mouse().hostMoved(100, 50, 0);  // only the recorded position changes
  expectArrowAt(320, 240, 0, 0x00FFFFFF);
  EXPECT_EQ(cursor.GetMouseX(), 100);
  cursor.UpdateCursor();
  expectClear(320, 240, 0);
  expectArrowAt(100, 50, 0, 0x00FFFFFF);

  cursor.SetMousePosition(200, 300);  // moves the drawn cursor at once
  expectClear(100, 50, 0);
  expectArrowAt(200, 300, 0, 0x00FFFFFF);
}

TEST_F(Cursor, ShowPageCarriesTheCursorToTheNewPage) {
  desk.FlipPages();
  EXPECT_EQ(rig.display.shownPage(), 1);
  EXPECT_TRUE(cursor.cursorVisible());
  EXPECT_EQ(rig.pixel(320, 240, 1), 0u);
  EXPECT_EQ(rig.pixel(321, 241, 1), 0x00FFFFFFu);
  expectClear(320, 240, 0);
  desk.FlipPages();
  expectArrowAt(320, 240, 0, 0x00FFFFFF);
  EXPECT_EQ(rig.pixel(321, 241, 1),
            0u);  // page 1 is back to what it held (cleared by the mode set)
}

TEST_F(Cursor, TheSquareIsCutAtTheRightAndBottomEdges) {
  cursor.SetMousePosition(632, 470);
  expectArrowAt(632, 470, 0, 0x00FFFFFF);
  EXPECT_EQ(rig.pixel(0, 471, 0), blue);  // nothing wrapped into the next line
  desk.HideCursor();
  expectClear(632, 470, 0);

  rig.machine.mouse().hostMoved(900, 900,
                                0);  // the driver keeps the position inside 0..640, 0..480
  EXPECT_EQ(cursor.GetMouseX(), 640);
  EXPECT_EQ(cursor.GetMouseY(), 480);
  desk.ShowCursor();
  desk.HideCursor();
  EXPECT_EQ(rig.pixel(639, 479, 0), blue);
}

TEST_F(Cursor, TheArrowIsBuiltAgainForANewDepth) {
  struct Case {
    int16_t bits;
    uint32_t white;
  } cases[] = {{8, 15}, {16, 0xFFFF}, {24, 0xFFFFFF}, {32, 0x00FFFFFF}};
  for (const Case& c : cases) {
    desk.StartDesktop(640, 480, c.bits);
    EXPECT_TRUE(cursor.cursorNeedsBuild());
    EXPECT_FALSE(cursor.cursorVisible());
    desk.DesktopStep();
    EXPECT_FALSE(cursor.cursorNeedsBuild());
    EXPECT_EQ(rig.pixel(321, 241, 0), c.white) << c.bits;
    EXPECT_EQ(rig.pixel(323, 240, 0), 0u) << c.bits;  // transparent over the cleared screen
  }
}

TEST_F(Cursor, TheEventRoutineIsCalledOnlyWhileAModeIsSet) {
  rig.machine.mouse().hostMoved(10, 20, 5);
  EXPECT_EQ(cursor.GetMouseX(), 10);
  EXPECT_EQ(cursor.GetMouseButtons(), 5);
  desk.LeaveDesktop();
  rig.machine.mouse().hostMoved(30, 40, 0);
  EXPECT_EQ(cursor.GetMouseX(), 10);
  EXPECT_EQ(cursor.GetMouseButtons(), 5);
}

// The desktop's first step flips to page 0. With one page (320 x 200 x 8) that page is the one
// already shown, where a window opened before the step has drawn the cursor: the flip must
// neither take the arrow for the screen under it nor wipe it out, so a cursor that moves away
// leaves only the client area behind.
TEST(CursorFlip, NoArrowIsLeftWhereTheCursorStarted) {
  struct Case {
    int16_t width, height, bits;
  } cases[] = {{320, 200, 8}, {640, 480, 8}, {320, 200, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.bits);
    DesktopRig rig;
    Desktop& desk = rig.desk;
    desk.StartDesktop(c.width, c.height, c.bits);
    desk.store().SaveRect(0, 0, int16_t(c.width - 1), int16_t(c.height - 1),
                          desk.status().backgroundHandle);
    const int x = c.width / 2, y = c.height / 2;
    desk.CreateWindow(int16_t(x - 100), int16_t(y - 70), 200, 150, "w");  // around the centre
    desk.DesktopStep();  // the first step: the flip
    const uint32_t grey = rig.rgb(132, 132, 132);
    EXPECT_TRUE(desk.cursor().cursorVisible());
    EXPECT_EQ(rig.shown(x, y), 0u);           // the arrow's black tip
    EXPECT_NE(rig.shown(x + 1, y + 1), grey);  // and its white inside
    rig.step(x - 60, y - 30, 0);  // still over the client area
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx) ASSERT_EQ(rig.shown(x + dx, y + dy), grey) << dx << "," << dy;
    EXPECT_EQ(rig.shown(x - 60, y - 30), 0u);  // the arrow is at the mouse
  }
}

}  // namespace
}  // namespace vx::desktop
