/*
 * Checks how the text screen is turned into UTF-8 text, for a selection, for the screen's text and
 * for the full dump, and how a selection is highlighted in a picture. The tests share one fixture
 * that fills four rows with trailing blanks, an empty row and characters beyond ASCII.
 */
#include <gtest/gtest.h>

#include "host/FrameRenderer.h"
#include "host/TextDump.h"
#include "machine/Machine.h"

namespace vx::host {
namespace {

class TextOfTheScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.clear();
    screen.write("first line  ");
    screen.newline();
    screen.write("caf\x82 \xEC");  // é and ∞ in code page 437
    screen.newline();
    screen.newline();
    screen.write("   fourth");
  }
  machine::Machine machine;
  // Bound to the machine above, which must stay declared first so that it exists by then.
  machine::TextScreen& screen = machine.textScreen();
};

TEST_F(TextOfTheScreen, SelectionsRunInReadingOrderAndTrimEachLine) {
  struct Case {
    TextCell from, to;
    const char* text;
  };
  // Both ends are included, so columns 0 to 4 give five letters. Rows between the ends are taken
  // whole, and leading spaces stay.
  const Case cases[] = {
      {{0, 0}, {0, 4}, "first"},
      {{0, 6}, {0, 79}, "line"},
      {{0, 6}, {1, 3}, "line\ncafé"},
      {{1, 3}, {0, 6}, "line\ncafé"},  // dragged backwards
      {{1, 2}, {3, 4}, "fé ∞\n\n   fo"},
      {{2, 10}, {2, 20}, ""},
      {{1, 5}, {1, 5}, "∞"},
  };
  for (const Case& c : cases) EXPECT_EQ((TextSelection{c.from, c.to}.text(screen)), c.text) << c.text;
}

TEST_F(TextOfTheScreen, HoldsExactlyTheCellsBetweenItsEnds) {
  const TextSelection selection{{2, 70}, {1, 10}};
  EXPECT_TRUE(selection.holds({1, 10}));
  EXPECT_TRUE(selection.holds({1, 79}));
  EXPECT_TRUE(selection.holds({2, 0}));
  EXPECT_TRUE(selection.holds({2, 70}));
  EXPECT_FALSE(selection.holds({1, 9}));
  EXPECT_FALSE(selection.holds({2, 71}));
  EXPECT_FALSE(selection.holds({0, 50}));
  EXPECT_FALSE(selection.holds({3, 0}));

  RgbImage picture{640, 400, std::vector<uint32_t>(640 * 400, 0x123456)};
  // The cell in column 1 covers x 8 to 15 and y 0 to 15. Its colour is inverted: 0xFFFFFF -
  // 0x123456 = 0xEDCBA9.
  TextSelection{{0, 1}, {0, 1}}.highlight(picture);
  EXPECT_EQ(picture.at(7, 0), 0x123456u);
  EXPECT_EQ(picture.at(8, 0), 0xEDCBA9u);
  EXPECT_EQ(picture.at(15, 15), 0xEDCBA9u);
  EXPECT_EQ(picture.at(16, 15), 0x123456u);
  EXPECT_EQ(picture.at(8, 16), 0x123456u);
}

TEST_F(TextOfTheScreen, TheWholeScreenEndsWithItsLastLineThatHoldsSomething) {
  EXPECT_EQ(screenText(screen), "first line\ncafé ∞\n\n   fourth\n");
  // The dump keeps all 25 rows, four up to "fourth" and 21 empty ones.
  EXPECT_EQ(textDump(screen), "first line\ncafé ∞\n\n   fourth\n" + std::string(21, '\n'));
  screen.clear();
  EXPECT_EQ(screenText(screen), "");
}

}  // namespace
}  // namespace vx::host
