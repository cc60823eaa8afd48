/*
 * Checks that rectangles of the screen survive a trip into an XMS block and back, at four colour
 * depths. A test allocates a handle large enough for the image, lets SaveRect fill it and lets
 * RestoreRect draw it at a new top left corner. RestoreRect is given no size: it uses that of the
 * last save under the handle. The results are compared with the pattern painted in SetUp.
 */
#include <gtest/gtest.h>

#include "DesktopRig.h"

namespace vx::desktop {
namespace {

using testing::DesktopRig;

// Screen store tests run without the cursor, on a screen where every pixel differs from its
// neighbours.
struct ScreenStoreTest : ::testing::TestWithParam<int> {
  DesktopRig rig;
  ScreenStore& store = rig.desk.store();
  gfx::Display& display = rig.display;

  void SetUp() override {
    rig.desk.StartDesktop(640, 480, int16_t(GetParam()));
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) display.DrawPixel(int16_t(x), int16_t(y), pattern(x, y));
  }
  // Depends on x and y alone, so original() can work out what a pixel held at the start even after
  // it has been overwritten.
  gfx::ColourValue pattern(int x, int y) const {
    return display.RgbToColour(int16_t(x * 7 + y), int16_t(y * 3 + x / 64), int16_t(x + y * 5 + 1));
  }
  uint32_t original(int x, int y) const { return rig.stored(pattern(x, y)); }
  uint32_t at(int x, int y) const { return rig.pixel(x, y, 0); }
};

TEST_P(ScreenStoreTest, ARectangleComesBackAnywhere) {
  // Both corners belong to the rectangle: columns 10 to 20 are 11 and rows 10 to 12 are 3.
  uint16_t h = store.XmsAlloc(display.ImageBlockSize(11, 3));
  store.SaveRect(10, 10, 20, 12, h);
  store.RestoreRect(100, 50, h);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(at(100 + x, 50 + y), original(10 + x, 10 + y)) << x << "," << y;
  EXPECT_EQ(at(111, 50), original(111, 50));
  EXPECT_EQ(at(100, 53), original(100, 53));
}

TEST_P(ScreenStoreTest, RowsAcrossBankEndsAndWholeScreens) {
  // 640 pixels a row put a bank end inside some row in every depth but 8 bits.
  uint16_t h = store.XmsAlloc(display.ImageBlockSize(640, 480));
  store.SaveRect(0, 0, 639, 479, h);
  // Wipes the screen, so that a matching pixel afterwards must have come from the block.
  display.ClearView(0);
  store.RestoreRect(0, 0, h);
  for (int y = 0; y < 480; y += 1)
    for (int x = 0; x < 640; x += 13) ASSERT_EQ(at(x, y), original(x, y)) << x << "," << y;
  // Steps of 13 end at column 637, so the last column needs a check of its own.
  EXPECT_EQ(at(639, 479), original(639, 479));
}

TEST_P(ScreenStoreTest, SavesAreCutAtTheScreenAndKeepTheBlockLayout) {
  uint16_t h = store.XmsAlloc(display.ImageBlockSize(20, 20));
  store.SaveRect(630, -5, 649, 14, h);  // 10 columns and 5 rows off the screen
  store.RestoreRect(300, 300, h);
  // The cut rows keep their place in the block: screen row 0 is block row 5 and lands on 300 + 5.
  EXPECT_EQ(at(300, 305), original(630, 0));
  EXPECT_EQ(at(309, 319), original(639, 14));
  EXPECT_EQ(at(310, 305), 0u);  // columns that were off the screen: what the block held
  EXPECT_EQ(at(305, 304), 0u);
}

TEST_P(ScreenStoreTest, RestoresAreCutAtTheClipRectangle) {
  uint16_t h = store.XmsAlloc(display.ImageBlockSize(20, 3));
  store.SaveRect(0, 100, 19, 102, h);
  store.RestoreRect(630, 477, h);
  // Only block columns 0 to 9 fit between x = 630 and 639.
  EXPECT_EQ(at(639, 477), original(9, 100));
  EXPECT_EQ(at(639, 479), original(9, 102));
  EXPECT_EQ(at(0, 478), original(0, 478));  // nothing wrapped into the next row
  store.RestoreRect(-5, -1, h);
  // Block column 5 and row 1 land on (0,0), so the pixel comes from (0 + 5, 100 + 1).
  EXPECT_EQ(at(0, 0), original(5, 101));
  EXPECT_EQ(at(14, 1), original(19, 102));
  EXPECT_EQ(at(15, 1), original(15, 1));
}

TEST_P(ScreenStoreTest, TheLastSaveUnderAHandleGivesTheSize) {
  uint16_t h = store.XmsAlloc(display.ImageBlockSize(10, 10));
  uint16_t other = store.XmsAlloc(display.ImageBlockSize(10, 10));
  store.SaveRect(0, 0, 9, 9, h);
  store.SaveRect(50, 50, 52, 51, h);      // 3 x 2
  store.SaveRect(60, 60, 69, 69, other);  // another handle keeps its own size
  store.RestoreRect(200, 200, h);
  EXPECT_EQ(at(202, 201), original(52, 51));
  // This point and the next lie just outside 3 x 2 but inside 10 x 10, so they would change if the
  // first save's size were used.
  EXPECT_EQ(at(203, 200), original(203, 200));
  EXPECT_EQ(at(200, 202), original(200, 202));
}

TEST_P(ScreenStoreTest, HandleZeroSavesAndRestoresNothing) {
  store.SaveRect(0, 0, 9, 9, 0);
  store.RestoreRect(100, 100, 0);
  EXPECT_EQ(store.sizeDirectory(), 0);
  EXPECT_EQ(at(100, 100), original(100, 100));
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenStoreTest, ::testing::Values(8, 16, 24, 32));

}  // namespace
}  // namespace vx::desktop
