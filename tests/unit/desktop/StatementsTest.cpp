/*
 * Feeds whole script lines, as token lists, to the desktop's statements and checks the variables,
 * tables and pixels that result. A line goes through run, which fills the token buffer and calls
 * the statement; expressions are evaluated by eval, which gets the desktop's state through
 * DesktopEnvironment. The buffer, the variables and the two colours persist between the lines of a
 * test, so an earlier line can influence a later one. Tests that need a running desktop call
 * initGui first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopRig.h"
#include "expr/Evaluator.h"

namespace vx::desktop {
namespace {

// The expression keywords read the desktop's state.
class DesktopEnvironment : public expr::ExpressionEnvironment {
 public:
  explicit DesktopEnvironment(Desktop& desk) : desk_(desk) {}
  int16_t procStatus(int) override { return 0; }
  int16_t eventCode() override { return desk_.eventCode(); }
  int16_t eventId() override { return desk_.eventId(); }
  int16_t activeWindow() override { return desk_.activeWindow(); }
  int16_t desktopActive() override { return desk_.desktopActive(); }
  uint16_t memorySegment() override { return 0; }

 private:
  Desktop& desk_;
};

// Members are initialised in declaration order: vars is built from tables and script, and eval
// from the tokens, vars, rig, environment and random above it, so reordering them breaks the
// wiring.
struct Statements : ::testing::Test {
  testing::DesktopRig rig;
  Desktop& desk = rig.desk;
  int16_t script = 1;
  expr::TokenBuffer tokens;
  expr::VariableTables tables;
  expr::ScriptVariables vars{tables, script};
  DesktopEnvironment environment{desk};
  expr::RandomGenerator random;
  expr::Evaluator eval{tokens, vars, rig.platform, environment, random};
  int32_t fore = 0, back = 0;

  // Runs one line, given as its tokens, through the statement its first token names.
  void run(const std::vector<std::string>& line) {
    // Token numbers start at 1. Only as many elements as the line has are overwritten, so the tail
    // of a longer earlier line stays in the buffer; ColoursOnTheDesktop relies on that.
    for (size_t k = 0; k < line.size(); ++k) tokens.set(int(k) + 1, line[k]);
    tokens.count = int(line.size());
    const std::string& first = line.front();
    if (first == "init") desk.initStatement(tokens, eval);
    if (first == "exit") desk.exitStatement(tokens, eval);
    if (first == "set") desk.setStatement(tokens, eval);
    if (first == "get") desk.getStatement(tokens, eval);
    if (first == "reset") desk.resetStatement(tokens, eval);
    if (first == "draw") desk.drawStatement(tokens, eval);
    if (first == "color") desk.colorStatement(tokens, eval, fore, back);
  }
  // "init" "gui" and the first desktop step, which shows page 0.
  void initGui(const char* bits = "32") {
    run({"init", "gui", "640", "480", bits});
    desk.DesktopStep();
  }
  int16_t var(const char* name) { return vars.GetIntegerVariable(name); }
  uint32_t look(int x, int y) {
    // The cursor could cover the pixel, so it is hidden while the pixel is read and shown again
    // afterwards; the two calls must stay paired.
    desk.HideCursor();
    uint32_t value = rig.shown(x, y);
    desk.ShowCursor();
    return value;
  }
};

TEST_F(Statements, BeforeTheDesktopStartsWindowsAndButtonsStoreZero) {
  // The 9 makes the check below meaningful: an unset variable would read 0 even if the statement
  // stored nothing.
  vars.SetIntegerVariable("w%", 9);
  run({"set", "window", "w%", "=", "40", "40", "300", "200", "\"t\""});
  EXPECT_EQ(var("w%"), 0);
  EXPECT_EQ(desk.tables().windowCount, 0);
  run({"color", "14", "1"});
  // Without a desktop the colour numbers are kept as given, not mapped to a display colour.
  EXPECT_EQ(fore, 14);
  EXPECT_EQ(back, 1);
}

TEST_F(Statements, WindowsButtonsAndActivation) {
  initGui();
  EXPECT_EQ(desk.desktopActive(), -1);
  run({"set", "window", "w%", "=", "40", "40", "300", "200", "\"first\""});
  run({"set", "window", "v%", "=", "400", "40", "200", "200", "\"second\""});
  EXPECT_EQ(var("w%"), 1);
  EXPECT_EQ(var("v%"), 2);
  EXPECT_EQ(desk.tables().windowTable[1].title, "first               ");

  const std::vector<std::string> button = {"set", "button", "b%", "=",  "20",    "40",
                                           "80",  "8",      "3",  "w%", "\"ok\""};
  run(button);
  EXPECT_EQ(var("b%"), 0);  // window 1 is not active
  run({"set", "active", "window", "w%"});
  EXPECT_EQ(desk.activeWindow(), 1);
  run(button);
  EXPECT_EQ(var("b%"), 1);
  const ButtonRegion& region = desk.tables().buttonRegionTable[1];
  EXPECT_EQ(region.bottom - region.top, 20);  // the height operand is not read
  EXPECT_EQ(desk.tables().buttonTable[1].scheme, 3);

  run({"get", "a%", "=", "active", "window", "activewin"});
  EXPECT_EQ(var("a%"), 1);
  // activewin is still in element 6 from the line before, but this line counts only five tokens,
  // so the value is 0.
  run({"get", "c%", "=", "active", "window"});
  EXPECT_EQ(var("c%"), 0);
  run({"set", "active", "window", "0"});
  EXPECT_EQ(desk.activeWindow(), 0);
}

TEST_F(Statements, EventsAreClearedByReset) {
  initGui();
  run({"set", "window", "w%", "=", "40", "40", "300", "200", "\"w\""});
  run({"set", "button", "b%", "=", "20", "40", "80", "20", "1", "w%", "\"ok\""});
  rig.step(40 + 30, 40 + 50, 1);
  EXPECT_EQ(desk.eventCode(), 3);
  // Element 1 still holds set from the last line, which is neither a number nor a function and
  // counts as 0.
  EXPECT_EQ(eval.EvaluateInteger(1, 1), 0);  // a stale token is harmless here
  run({"reset", "event"});
  EXPECT_EQ(desk.eventCode(), 0);
  EXPECT_EQ(desk.eventId(), 0);
}

TEST_F(Statements, TheBackgroundCoversWindowsAndComesBackAfterADrag) {
  initGui();
  run({"set", "window", "w%", "=", "100", "100", "200", "150", "\"w\""});
  run({"set", "window", "v%", "=", "400", "100", "200", "150", "\"v\""});
  run({"set", "background", "color", "rgb", "0", "0", "255"});
  EXPECT_EQ(look(150, 200), rig.rgb(0, 0, 255));
  rig.step(450, 110, 1);  // drag the other window by 10 pixels and drop it
  rig.step(460, 110, 1);
  rig.step(460, 110, 0);
  rig.step(460, 110, 0);
  EXPECT_EQ(look(150, 200), rig.rgb(132, 132, 132));  // window 1 from its saved image
  EXPECT_EQ(look(105, 105), rig.scheme(2, 1));
  EXPECT_EQ(look(405, 200), rig.rgb(0, 0, 255));  // where window 2 was

  run({"set", "background", "color", "0"});
  EXPECT_EQ(look(5, 5), 0u);
  run({"set", "background", "pattern"});  // draws nothing, still saves
  run({"exit", "gui"});
  EXPECT_EQ(desk.desktopActive(), 0);
  // The background was saved three times by now, so a zero count also shows that no earlier image
  // stays allocated.
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
}

TEST_F(Statements, ColoursOnTheDesktop) {
  initGui();
  run({"color", "rgb", "255", "255", "0", "rgb", "0", "0", "128"});
  // RGB operands are packed with red in the highest of three bytes and blue in the lowest: 255,
  // 255, 0 gives 0xFFFF00.
  EXPECT_EQ(fore, 0xFFFF00);
  EXPECT_EQ(back, 0x000080);
  run({"color", "15", "-1"});
  // A plain number is mapped to the display's colour, while -1 passes through unchanged.
  EXPECT_EQ(uint32_t(fore), rig.display.MapColour(15));
  EXPECT_EQ(back, -1);
  run({"color", "4"});  // the background operand is the old token 3
  EXPECT_EQ(back, -1);

  // At 8 bits a colour number is stored as it stands, just as before the desktop starts.
  initGui("8");
  run({"color", "14", "1"});
  EXPECT_EQ(fore, 14);
  EXPECT_EQ(back, 1);
}

TEST_F(Statements, DrawingIsRelativeToTheActiveWindow) {
  initGui();
  run({"set", "window", "w%", "=", "100", "50", "200", "150", "\"w\""});
  run({"draw", "box", "0", "0", "10", "10", "rgb", "255", "0", "0"});
  EXPECT_EQ(look(100, 50), rig.rgb(255, 0, 0));
  EXPECT_EQ(look(110, 60), rig.rgb(255, 0, 0));
  EXPECT_NE(look(105, 55), rig.rgb(255, 0, 0));
  // The corners come in reverse order here: (40, 40) to (30, 30) in the window at (100, 50) fills
  // 130 to 140 by 80 to 90 on the screen.
  run({"draw", "fillbox", "40", "40", "30", "30", "rgb", "0", "255", "0"});
  EXPECT_EQ(look(135, 85), rig.rgb(0, 255, 0));
  run({"set", "active", "window", "0"});
  run({"draw", "fillbox", "0", "0", "2", "2", "5"});
  EXPECT_EQ(look(1, 1), rig.stored(rig.display.MapColour(5)));
  run({"draw", "circle", "1", "2", "3"});
  // Whatever shape the line names, the cursor must be visible again once the statement returns.
  EXPECT_TRUE(desk.cursor().cursorVisible());

  run({"set", "active", "window", "w%"});
  desk.clearActiveWindow();
  EXPECT_EQ(look(135, 85), rig.rgb(132, 132, 132));
  desk.printOnDesktop("\xdb", 10, 30, rig.display.RgbToColour(255, 255, 0), 0xFFFFFFFF);
  EXPECT_EQ(look(112, 85), rig.rgb(255, 255, 0));  // a full block glyph at (110, 80)
}

TEST_F(Statements, ShutdownLeavesTheDesktopAndReleasesEverything) {
  initGui();
  run({"set", "window", "w%", "=", "100", "50", "200", "150", "\"w\""});
  desk.shutdown();
  EXPECT_EQ(desk.desktopActive(), 0);
  EXPECT_EQ(rig.machine.xms().blockCount(), 0u);
  EXPECT_EQ(rig.machine.mouse().eventMask(), 0);
  EXPECT_TRUE(rig.machine.video().showsText());
}

}  // namespace
}  // namespace vx::desktop
