// "set" "background" "image" on the desktop, with the example pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/Evaluator.h"
#include "unit/desktop/DesktopRig.h"

namespace vx::desktop {
namespace {

struct NoEnvironment : expr::ExpressionEnvironment {
  int16_t procStatus(int) override { return 0; }
  int16_t eventCode() override { return 0; }
  int16_t eventId() override { return 0; }
  int16_t activeWindow() override { return 0; }
  int16_t desktopActive() override { return -1; }
  uint16_t memorySegment() override { return 0; }
};

struct BackgroundImageStatement : ::testing::Test {
  testing::DesktopRig rig;
  int16_t script = 1;
  expr::TokenBuffer tokens;
  expr::VariableTables tables;
  expr::ScriptVariables vars{tables, script};
  NoEnvironment environment;
  expr::RandomGenerator random;
  expr::Evaluator eval{tokens, vars, rig.platform, environment, random};

  void set(const std::vector<std::string>& line) {
    for (size_t k = 0; k < line.size(); ++k) tokens.set(int(k) + 1, line[k]);
    tokens.count = int(line.size());
    rig.desk.setStatement(tokens, eval);
  }
  // The page shown, with the cursor out of the way.
  uint32_t look(int x, int y) {
    rig.desk.HideCursor();
    uint32_t value = rig.shown(x, y);
    rig.desk.ShowCursor();
    return value;
  }
};

TEST_F(BackgroundImageStatement, PicturesAreCentredStretchedOrPlacedAtOneOne) {
  rig.start(640, 480, 32);
  const uint32_t black = 0;
  const std::string gradient = "\"examples\\pictures\\gradient.bmp\"";  // 320 x 200
  set({"set", "background", "image", gradient, "center"});
  EXPECT_EQ(look(159, 200), black);
  EXPECT_NE(look(160, 140), black);
  EXPECT_NE(look(478, 338), black);
  EXPECT_EQ(look(479, 338), black);  // the last column and row are not drawn

  set({"set", "background", "color", "0"});
  set({"set", "background", "image", gradient});
  EXPECT_EQ(look(0, 0), black);
  EXPECT_NE(look(1, 1), black);
  EXPECT_EQ(look(320, 1), black);

  set({"set", "background", "color", "0"});
  set({"set", "background", "image", gradient, "stretch"});  // from (1, 1) as well
  EXPECT_EQ(look(0, 0), black);
  EXPECT_NE(look(1, 1), black);
  EXPECT_NE(look(639, 479), black);
  // A missing picture draws nothing over what is there.
  set({"set", "background", "image", "\"missing.bmp\"", "center"});
  EXPECT_NE(look(639, 479), black);
}

}  // namespace
}  // namespace vx::desktop
