// The picture of "set" "background" "image" on the desktop, with the example pictures.
#include <gtest/gtest.h>

#include <string>

#include "unit/desktop/DesktopRig.h"

namespace vx::desktop {
namespace {

struct BackgroundPicture : ::testing::Test {
  testing::DesktopRig rig;

  // What "set" "background" "image" does with its operands.
  void set(const std::string& file, std::string_view option = {}) {
    rig.desk.HideCursor();
    rig.desk.drawBackgroundPicture(file, option);
    rig.desk.saveBackground();
    rig.desk.ShowCursor();
  }
  void paint(gfx::ColourValue colour) {
    rig.desk.paintBackground(colour);
    rig.desk.saveBackground();
  }
  uint32_t look(int x, int y) { return rig.pixels.look(x, y); }
};

TEST_F(BackgroundPicture, PicturesAreCentredStretchedOrPlacedAtOneOne) {
  rig.start(640, 480, 32);
  const uint32_t black = 0;
  const std::string gradient = "examples\\pictures\\gradient.bmp";  // 320 x 200
  set(gradient, "center");
  EXPECT_EQ(look(159, 200), black);
  EXPECT_NE(look(160, 140), black);
  EXPECT_NE(look(478, 338), black);
  EXPECT_EQ(look(479, 338), black);  // the last column and row are not drawn

  paint(0);
  set(gradient);
  EXPECT_EQ(look(0, 0), black);
  EXPECT_NE(look(1, 1), black);
  EXPECT_EQ(look(320, 1), black);

  paint(0);
  set(gradient, "stretch");  // from (1, 1) as well
  EXPECT_EQ(look(0, 0), black);
  EXPECT_NE(look(1, 1), black);
  EXPECT_NE(look(639, 479), black);
  // A missing picture draws nothing over what is there.
  set("missing.bmp", "center");
  EXPECT_NE(look(639, 479), black);
}

}  // namespace
}  // namespace vx::desktop
