/*
 * Draws through Display into a simulated adapter's video memory and reads the result back. The
 * parameterised tests repeat at five colour depths, and the others pick the mode that brings out
 * one case, such as a pixel split by the 64 KiB window or a mode with several pages. Every test
 * selects a mode before it draws. Comparing the full set of lit pixels also catches stray stores,
 * so tests that compare again on one rig clear the view in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/DisplayRig.h"

namespace vx::gfx {
namespace {

using test::DisplayRig;
using test::Pixels;

struct Depth {
  int16_t bits;
  uint32_t stored123456;  // the stored form of ColourValue 00123456h
  // For FFFFFFFFh, which sets every stored bit: at 15 bits the spare top bit too, so FFFFh and not
  // 7FFFh.
  uint32_t storedMinusOne;
};

// At 15 and 16 bits each colour byte gives its low bits, not its high ones: 12h, 34h and 56h
// become 12h, 14h and 16h in 5-5-5, so 4800h + 280h + 16h = 4A96h. In 5-6-5 green keeps six bits:
// 9000h + 680h + 16h = 9696h.
constexpr Depth kDepths[] = {{8, 0x56, 0xFF},
                             {15, 0x4A96, 0xFFFF},
                             {16, 0x9696, 0xFFFF},
                             {24, 0x123456, 0xFFFFFF},
                             {32, 0x123456, 0xFFFFFFFF}};

class EveryDepth : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override { rig.display.SelectVesaMode(320, 200, GetParam().bits); }
  DisplayRig rig;
  Display& d = rig.display;
};

Pixels span(int y, int from, int to) {
  Pixels p;
  for (int x = from; x <= to; ++x) p.insert({x, y});
  return p;
}

TEST_P(EveryDepth, PixelsStoreTheDepthsFormAndClip) {
  d.DrawPixel(3, 4, 0x00123456);
  d.DrawPixel(319, 199, 0xFFFFFFFF);
  // One step past each edge. Where a line takes exactly 320 bytes, x = 320 left unclipped would
  // light the first pixel of the next line.
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) d.DrawPixel(int16_t(x), int16_t(y), 0x00123456);
  EXPECT_EQ(rig.pixel(3, 4), GetParam().stored123456);
  EXPECT_EQ(rig.pixel(319, 199), GetParam().storedMinusOne);
  EXPECT_EQ(rig.litPixels(), (Pixels{{3, 4}, {319, 199}}));
}

TEST_P(EveryDepth, SpansAreOrderedAndCutToTheScreen) {
  // Wide stores may change how a span is written but not which pixels it covers, so both settings
  // must give the same picture.
  for (int wide = 0; wide <= 1; ++wide) {
    d.SetWideStores(wide);
    d.ClearView(0);
    d.DrawHLine(10, -10, 5, 0x00123456);
    d.DrawHLine(11, 300, 250, 0x00123456);  // swapped ends
    d.DrawHLine(12, 7, 7, 0x00123456);
    d.DrawHLine(13, -20, -1, 0x00123456);   // left of the screen
    d.DrawHLine(14, 320, 400, 0x00123456);  // right of it
    d.DrawHLine(-1, 0, 10, 0x00123456);
    d.DrawHLine(200, 0, 10, 0x00123456);
    d.DrawHLine(15, 0, 319, 0x00123456);  // a whole line, odd lengths around it
    d.DrawHLine(16, 1, 318, 0x00123456);
    Pixels expected = span(10, 0, 5);
    expected.merge(span(11, 250, 300));
    expected.insert({7, 12});
    expected.merge(span(15, 0, 319));
    expected.merge(span(16, 1, 318));
    EXPECT_EQ(rig.litPixels(), expected) << "wide " << wide;
    for (auto [x, y] : expected) ASSERT_EQ(rig.pixel(x, y), GetParam().stored123456) << x << "," << y;
  }
}

TEST_P(EveryDepth, BoxesAndFills) {
  // The corners come in reverse order and are both included, so 6 x 6 = 36 pixels light up.
  d.FillBox(10, 10, 5, 5, 0x00123456);
  Pixels fill;
  for (int y = 5; y <= 10; ++y) fill.merge(span(y, 5, 10));
  EXPECT_EQ(rig.litPixels(), fill);

  struct Box {
    int16_t x1, y1, x2, y2;
    Pixels lit;
  };
  // Only the outline is drawn: the 3 x 3 box leaves (51, 51) dark. The last box has its right and
  // bottom sides at 321 and 201, so they vanish rather than move to the border, and (319, 199)
  // stays dark.
  const Box boxes[] = {
      {20, 30, 24, 30, span(30, 20, 24)},                             // one line: one span
      {20, 31, 24, 30, [] { Pixels p = span(30, 20, 24); p.merge(span(31, 20, 24)); return p; }()},
      {40, 40, 40, 43, {{40, 40}, {40, 41}, {40, 42}, {40, 43}}},     // one column
      {50, 50, 52, 52, {{50, 50}, {51, 50}, {52, 50}, {50, 51}, {52, 51}, {50, 52}, {51, 52}, {52, 52}}},
      {318, 198, 321, 201, {{318, 198}, {319, 198}, {318, 199}}},      // cut at the edges
  };
  for (const Box& b : boxes) {
    d.ClearView(0);
    d.DrawBox(b.x1, b.y1, b.x2, b.y2, 0x00123456);
    EXPECT_EQ(rig.litPixels(), b.lit) << b.x1 << "," << b.y1;
  }
}

TEST_P(EveryDepth, ClearViewFillsThePageOnly) {
  d.SetWideStores(1);
  d.ClearView(0x00123456);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(rig.pixel(x, y), GetParam().stored123456) << x << "," << y;
  size_t pageBytes = size_t(d.pitch()) * d.height();
  EXPECT_EQ(rig.vram()[pageBytes], 0) << "the next page stays untouched";
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param.bits) + "bits"; });

// Every drawing operation tells the adapter that what it shows may have changed, also after
// the window pointer was taken once and kept (the adapter cannot see those stores itself).
TEST_P(EveryDepth, DrawingTellsTheAdapter) {
  // PutImage below reads this block, so GetImage has to fill it first; corners are inclusive, and
  // 0 to 3 makes 4 x 4.
  std::vector<uint8_t> block(d.ImageBlockSize(4, 4));
  d.GetImage(0, 0, 3, 3, block.data());
  const uint8_t text[] = {'h', 'i', 0};
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"DrawPixel", [&] { d.DrawPixel(3, 4, 1); }},
      {"DrawHLine", [&] { d.DrawHLine(5, 0, 100, 1); }},
      {"DrawLine", [&] { d.DrawLine(0, 0, 30, 20, 1, 0xFFFF); }},
      {"DrawBox", [&] { d.DrawBox(1, 1, 9, 9, 1); }},
      {"FillBox", [&] { d.FillBox(1, 1, 9, 9, 1); }},
      {"ClearView", [&] { d.ClearView(2); }},
      {"PutImage", [&] { d.PutImage(10, 10, block.data()); }},
      {"DrawText", [&] { d.DrawText(20, 20, text, 1, 0); }},
  };
  for (const auto& [name, draw] : operations) {
    const uint64_t before = rig.machine.video().shownScreenChanges();
    draw();
    EXPECT_NE(rig.machine.video().shownScreenChanges(), before) << name;
  }
  const uint64_t before = rig.machine.video().shownScreenChanges();
  d.GetImage(0, 0, 3, 3, block.data());
  d.SelectDrawPage(0);
  EXPECT_EQ(rig.machine.video().shownScreenChanges(), before) << "reading and choosing the drawing page";
}

TEST(DrawLine, BresenhamStepsAndStyles) {
  struct Case {
    int16_t x1, y1, x2, y2;
    uint16_t style;
    Pixels lit;
  };
  // From (0, 0) to (4, 1) the exact line is halfway between two rows at x = 2, and the tie goes to
  // the row ahead: y = 1 on the way out, y = 0 on the way back. Style bits are used from the top
  // one down, so AAAAh lights the first, third and fifth pixel.
  const Case cases[] = {
      {0, 0, 3, 3, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 1, 0xFFFF, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, 0xFFFF, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {0, 0, 4, 0, 0xAAAA, {{0, 0}, {2, 0}, {4, 0}}},
      {0, 0, 0, 4, 0x0000, {}},
      {5, 0, 5, 3, 0xFFFF, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
      {-2, -2, 2, 2, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 17, 0, 0x8000, {{0, 0}, {16, 0}}},  // the pattern repeats every 16 pixels
  };
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.display.SelectVesaMode(320, 200, 8);
    rig.display.DrawLine(c.x1, c.y1, c.x2, c.y2, 7, c.style);
    EXPECT_EQ(rig.litPixels(), c.lit) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

// 320 x 200 at 24 bits: line 68 starts at 65280, so the pixel at x = 85 starts at FFFFh.
TEST(WindowBoundary, TwentyFourBitPixelsStraddleTheWindow) {
  // The granularity is the unit of the window position: offset 65536 is position 1 in steps of 64
  // KiB and 16 in steps of 4 KiB.
  for (uint16_t granularity : {64, 4}) {
    DisplayRig rig(test::smallConfig(2, granularity));
    Display& d = rig.display;
    d.SelectVesaMode(320, 200, 24);
    ASSERT_EQ(d.linearOffset(85, 68), 0xFFFFu);
    // Blue goes to the last byte of the first 64 KiB, green and red to the next two, so the window
    // has to move within the pixel.
    d.DrawPixel(85, 68, 0x00ABCDEF);
    EXPECT_EQ(rig.vram()[0xFFFF], 0xEF);
    EXPECT_EQ(rig.vram()[0x10000], 0xCD);
    EXPECT_EQ(rig.vram()[0x10001], 0xAB);
    EXPECT_EQ(rig.machine.video().windowPosition(0), 65536 / (granularity * 1024));

    d.SetWideStores(1);
    d.DrawHLine(68, 80, 90, 0x00123456);  // crosses the boundary: pixel by pixel
    d.FillBox(0, 60, 319, 70, 0x00654321);
    d.DrawHLine(68, 80, 90, 0x00123456);
    for (int x = 0; x < 320; ++x)
      for (int y = 60; y <= 70; ++y)
        ASSERT_EQ(rig.pixel(x, y), (y == 68 && x >= 80 && x <= 90) ? 0x123456u : 0x654321u) << x << "," << y;
  }
}

TEST(Pages, DrawingAndShownPages) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 16);
  ASSERT_GE(d.numberOfImagePages(), 1);
  const size_t page = size_t(d.pitch()) * d.height();
  struct Case {
    int16_t request, page;
  };
  // The requests act like a signed low byte held between 0 and the highest page number: 101h gives
  // 1, 300 = 12Ch gives 2Ch = 44 or the last page, and 255 counts as -1 and gives 0.
  for (Case c : {Case{1, 1}, Case{-3, 0}, Case{int16_t(0x101), 1}, Case{300, int16_t(std::min<int>(44, d.numberOfImagePages()))},
                 Case{255, 0}}) {
    d.SelectDrawPage(c.request);
    EXPECT_EQ(d.drawingPage(), c.page) << c.request;
    EXPECT_EQ(d.originY(), c.page * d.height());
  }
  d.SelectDrawPage(1);
  // Red 1Fh is stored as F800h, low byte first, so F8h is the second byte of page 1.
  d.DrawPixel(0, 0, 0x001F0000);
  EXPECT_EQ(rig.vram()[page + 1], 0xF8);

  // Asks the adapter itself, through VESA function 4F07h, for the first line on show.
  auto start = [&] {
    machine::Registers r;
    r.ax = 0x4F07;
    r.bx = 0x01;
    rig.machine.interrupt(0x10, r);
    return r.dx;
  };
  d.ShowPage(1);
  EXPECT_EQ(start(), 200);
  machine::Registers back;
  back.ax = 0x4F07;
  back.dx = 0;
  rig.machine.interrupt(0x10, back);
  d.ShowPage(1);  // already shown: the adapter is not asked
  EXPECT_EQ(start(), 0);
  // ShowPage ignores a page out of range, while SelectDrawPage brings it into range.
  d.ShowPage(-1);
  d.ShowPage(int16_t(d.numberOfImagePages() + 1));
  EXPECT_EQ(d.shownPage(), 1);
}

TEST(Pages, SinglePageModeAlwaysUsesPageZero) {
  DisplayRig rig;
  rig.display.SelectVesaMode(320, 200, 8);  // no VESA mode: VGA 13h
  EXPECT_EQ(rig.machine.video().currentMode(), 0x13);
  EXPECT_EQ(rig.display.numberOfImagePages(), 0);
  rig.display.SelectDrawPage(1);
  EXPECT_EQ(rig.display.drawingPage(), 0);
  rig.display.ShowPage(1);
  EXPECT_EQ(rig.display.shownPage(), -1);
}

// Records what ShowPage asks of the cursor. erasedFrom begins at -1 because 0 is a start it can
// really be given.
class FakeCursor : public PageFlipCursor {
 public:
  bool visible = true;
  int handOvers = 0;
  int erasedFrom = -1;
  bool cursorVisible() const override { return visible; }
  void handOver() override { ++handOvers; }
  void eraseFromOldPage(uint16_t oldStart) override { erasedFrom = oldStart; }
};

TEST(Pages, ShowPageCarriesAVisibleCursor) {
  DisplayRig rig;
  FakeCursor cursor;
  rig.display.setPageFlipCursor(&cursor);
  rig.display.SelectVesaMode(320, 200, 32);
  rig.display.ShowPage(0);  // the page on show since the mode set: the cursor stays as it is
  EXPECT_EQ(rig.display.shownPage(), 0);
  EXPECT_EQ(cursor.handOvers, 0);
  rig.display.ShowPage(1);
  EXPECT_EQ(cursor.handOvers, 1);
  EXPECT_EQ(cursor.erasedFrom, 0);
  cursor.visible = false;
  rig.display.ShowPage(0);
  EXPECT_EQ(cursor.handOvers, 1);
}

}  // namespace
}  // namespace vx::gfx
