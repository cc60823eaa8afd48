/*
 * Puts known bytes, palette entries or text into a simulated machine and checks the colours
 * FrameRenderer makes of them. BIOS calls, ports and the text screen set the video state first,
 * then render turns what is on show into RRGGBBh pixels. The text picture also goes through a PNG
 * file and back.
 */
#include <gtest/gtest.h>

#include "host/FrameRenderer.h"
#include "host/Png.h"
#include "machine/Machine.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

machine::Registers int10(machine::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  machine::Registers r;
  r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
  m.interrupt(0x10, r);
  return r;
}

machine::MachineConfig small() {
  machine::MachineConfig c;
  c.videoMemoryMiB = 4;
  return c;
}

TEST(FrameRenderer, GraphicsPagesFromTheDisplayStart) {
  struct Case {
    uint16_t mode;
    std::vector<uint8_t> bytes;  // the first pixel of the shown page
    uint32_t rgb;
  };
  // Narrow channels are stretched to eight bits: DAC value 42 gives 42 x 255 / 63 = 170 = AAh.
  // Pixels lie low byte first, so 1Fh, 7Ch is 7C1Fh.
  const Case cases[] = {
      {0x101, {4}, 0xAA0000},                  // DAC entry 4: red 42
      {0x110, {0x1F, 0x7C}, 0xFF00FF},         // 5-5-5: red and blue full
      {0x111, {0xE0, 0x07}, 0x00FF00},         // 5-6-5: green full
      {0x112, {0x33, 0x22, 0x11}, 0x112233},   // blue, green, red
      {0x121, {0x33, 0x22, 0x11, 0xFF}, 0x112233},
  };
  for (const Case& c : cases) {
    machine::Machine m(small());
    int10(m, 0x4F02, c.mode);
    const auto& g = m.video().screen();
    size_t start = size_t(g.pitch) * 10;
    std::copy(c.bytes.begin(), c.bytes.end(), m.video().videoMemory() + start);
    int10(m, 0x4F07, 0, 0, 10);
    FrameRenderer renderer(m);
    const RgbImage& image = renderer.render();
    EXPECT_EQ(image.width, g.width);
    EXPECT_EQ(image.height, g.height);
    EXPECT_EQ(image.at(0, 0), c.rgb) << std::hex << c.mode;
    EXPECT_EQ(image.at(1, 0), 0u);
  }
}

TEST(FrameRenderer, DacChangesShowInTheNextFrame) {
  machine::Machine m(small());
  int10(m, 0x0013);
  FrameRenderer renderer(m);
  EXPECT_EQ(renderer.render().at(0, 0), 0u);
  // Port 3C8h selects the entry, and 3C9h then takes red, green and blue in turn. The same
  // renderer draws both frames, so colours kept from the first would fail here.
  m.ports().write(0x3C8, 0);
  for (uint8_t v : {63, 0, 63}) m.ports().write(0x3C9, v);
  EXPECT_EQ(renderer.render().at(0, 0), 0xFF00FFu);
}

TEST(FrameRenderer, TextScreenAndPngRoundTrip) {
  machine::Machine m(small());
  m.textScreen().setAttribute(0x1E);  // yellow on blue
  // DBh is the full block, so its whole 8 x 16 cell takes the foreground colour: (7, 15) is its
  // last pixel and (8, 0) belongs to the next cell.
  m.textScreen().write("\xDB");
  FrameRenderer renderer(m);
  const RgbImage& image = renderer.render();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(image.at(0, 0), 0xFFFF55u);
  EXPECT_EQ(image.at(7, 15), 0xFFFF55u);
  EXPECT_EQ(image.at(8, 0), 0x000000u) << "the rest of the screen keeps the cleared attribute";

  test::TempDir dir;
  ASSERT_TRUE(writePng(dir.path() / "shot.png", image));
  auto back = readPng(dir.path() / "shot.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 640);
  EXPECT_EQ(back->pixels, image.pixels);
  EXPECT_FALSE(readPng(dir.path() / "missing.png"));
  dir.write("bad.png", "not a png");
  EXPECT_FALSE(readPng(dir.path() / "bad.png"));
}

}  // namespace
}  // namespace vx::host
