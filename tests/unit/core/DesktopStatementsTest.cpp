// The desktop and drawing statements as the interpreter reads them: which tokens are their
// operands, in which order, and what they do before the desktop runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/DesktopPixels.h"
#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

struct DesktopStatements : ::testing::Test {
  ScriptFixture f;
  desktop::Desktop& desk = f.in().desktop();
  DesktopPixels pixels{f.machine, f.in().display(), desk};

  DesktopStatements() {
    // The clock stands still, so the page flip's wait for the retrace ends at once.
    f.machine.clock().setSource(std::make_unique<machine::FixedClock>(0.0, machine::CalendarDate{}));
    f.script("t.scr", "begin\r\n");
    std::filesystem::create_directories(f.dir.path() / "data");  // the palette of script colours
    std::filesystem::copy_file(std::filesystem::path(VORANEX_SOURCE_DIR) / "data" / "8bit.Wgd",
                               f.dir.path() / "data" / "8bit.Wgd");
    EXPECT_EQ(f.in().LoadScript("t.scr"), 1);
  }
  void line(const std::string& text) { f.in().runStatement(1, text); }
  // "init" "gui" and the first desktop step, which shows page 0.
  void initGui(const char* bits = "32") {
    line(std::string("init gui 640 480 ") + bits);
    desk.DesktopStep();
  }
  int16_t var(const std::string& name) {
    for (const auto& v : f.in().variables().integerTable())
      if (v.name == name && v.owner == 1) return v.value;
    return -999;
  }
  const core::ScriptEntry& entry() { return f.in().script(1)->entry; }
};

TEST_F(DesktopStatements, BeforeTheDesktopStartsWindowsAndButtonsStoreZero) {
  line("w% = 9");
  line("set window w% = 40 40 300 200 \"t\"");
  EXPECT_EQ(var("w%"), 0);
  EXPECT_EQ(desk.tables().windowCount, 0);
  line("color 14 1");
  EXPECT_EQ(entry().foreColour, 14);
  EXPECT_EQ(entry().backColour, 1);
}

TEST_F(DesktopStatements, WindowsButtonsAndActivation) {
  initGui();
  EXPECT_EQ(desk.desktopActive(), -1);
  line("set window w% = 40 40 300 200 \"first\"");
  line("set window v% = 400 40 200 200 \"second\"");
  EXPECT_EQ(var("w%"), 1);
  EXPECT_EQ(var("v%"), 2);
  EXPECT_EQ(desk.tables().windowTable[1].title, "first               ");

  const std::string button = "set button b% = 20 40 80 8 3 w% \"ok\"";
  line(button);
  EXPECT_EQ(var("b%"), 0);  // window 1 is not active
  line("set active window w%");
  EXPECT_EQ(desk.activeWindow(), 1);
  line(button);
  EXPECT_EQ(var("b%"), 1);
  const desktop::ButtonRegion& region = desk.tables().buttonRegionTable[1];
  EXPECT_EQ(region.bottom - region.top, 20);  // the height operand is not read
  EXPECT_EQ(desk.tables().buttonTable[1].scheme, 3);

  line("get a% = active window activewin");
  EXPECT_EQ(var("a%"), 1);
  line("get c% = active window");
  EXPECT_EQ(var("c%"), 0);
  line("set active window 0");
  EXPECT_EQ(desk.activeWindow(), 0);
  line("reset event");
  line("reset events");  // another word: nothing
}

TEST_F(DesktopStatements, TheBackground) {
  initGui();
  line("set window w% = 100 100 200 150 \"w\"");
  line("set background color rgb 0 0 255");
  EXPECT_EQ(pixels.look(150, 200), pixels.rgb(0, 0, 255));
  line("set background color 0");
  EXPECT_EQ(pixels.look(5, 5), 0u);
  line("set active window 0");
  line("draw fillbox 0 0 9 9 rgb 255 0 0");
  line("set background pattern");  // draws nothing, still saves what the screen shows
  EXPECT_EQ(pixels.look(5, 5), pixels.rgb(255, 0, 0));
  line("exit gui");
  EXPECT_EQ(desk.desktopActive(), 0);
  EXPECT_EQ(f.machine.xms().blockCount(), 0u);
}

TEST_F(DesktopStatements, ColoursOnTheDesktop) {
  initGui();
  line("color rgb 255 255 0 rgb 0 0 128");
  EXPECT_EQ(entry().foreColour, 0xFFFF00);
  EXPECT_EQ(entry().backColour, 0x000080);
  line("color 15 -1");
  EXPECT_EQ(uint32_t(entry().foreColour), f.in().display().MapColour(15));
  EXPECT_EQ(entry().backColour, -1);
  line("color 4");  // the background operand is the old token 3
  EXPECT_EQ(entry().backColour, -1);

  initGui("8");
  line("color 14 1");
  EXPECT_EQ(entry().foreColour, 14);
  EXPECT_EQ(entry().backColour, 1);
}

TEST_F(DesktopStatements, DrawingIsRelativeToTheActiveWindow) {
  initGui();
  line("set window w% = 100 50 200 150 \"w\"");
  line("draw box 0 0 10 10 rgb 255 0 0");
  EXPECT_EQ(pixels.look(100, 50), pixels.rgb(255, 0, 0));
  EXPECT_EQ(pixels.look(110, 60), pixels.rgb(255, 0, 0));
  EXPECT_NE(pixels.look(105, 55), pixels.rgb(255, 0, 0));
  line("draw fillbox 40 40 30 30 rgb 0 255 0");
  EXPECT_EQ(pixels.look(135, 85), pixels.rgb(0, 255, 0));
  line("set active window 0");
  line("draw fillbox 0 0 2 2 5");
  EXPECT_EQ(pixels.look(1, 1), pixels.stored(f.in().display().MapColour(5)));
  line("draw circle 1 2 3");
  EXPECT_TRUE(desk.cursor().cursorVisible());
}

}  // namespace
}  // namespace vx::test
