#include <gtest/gtest.h>

#include "host/HighContrast.h"

namespace vx::host {
namespace {

// A stroke of `ink`, two pixels wide, through the middle of a field of `paper`.
RgbImage strokeOn(uint32_t paper, uint32_t ink) {
  RgbImage picture{16, 16, std::vector<uint32_t>(256, paper)};
  for (int y = 4; y < 12; ++y) picture.pixels[size_t(y) * 16 + 7] = picture.pixels[size_t(y) * 16 + 8] = ink;
  return picture;
}

int brightness(uint32_t rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

// The desktop's own pairs: a dark label and light text on the same mid grey, the title on its
// bar, grey text on the black text screen, a black label on a red button. In high contrast
// the ink is black or white and the paper a tint of the other end.
TEST(HighContrast, InkStandsOutFromItsPaperWhateverTheirColours) {
  struct Case {
    uint32_t paper, ink;
  };
  const Case cases[] = {
      {0x848484, 0x000000}, {0x848484, 0xFFFFFF}, {0x646488, 0xC8C8C8},
      {0x000000, 0xAAAAAA}, {0xE00000, 0x000000}, {0xFFFFFF, 0x000000},
  };
  HighContrast contrast;
  for (const Case& c : cases) {
    RgbImage out;
    contrast.apply(strokeOn(c.paper, c.ink), out);
    const uint32_t ink = out.at(7, 8), paper = out.at(2, 2);
    EXPECT_TRUE(ink == 0x000000 || ink == 0xFFFFFF) << std::hex << c.paper << " " << c.ink;
    EXPECT_GT(std::abs(brightness(ink) - brightness(paper)), 3 * 190) << std::hex << c.paper << " " << c.ink;
    EXPECT_EQ(out.at(8, 4), ink);
    EXPECT_EQ(out.at(14, 14), paper) << "the paper is one tint";
  }
}

TEST(HighContrast, FlatColoursKeepTheirHueAsATint) {
  RgbImage red{4, 4, std::vector<uint32_t>(16, 0xE00000)}, sky{4, 4, std::vector<uint32_t>(16, 0x80C0FF)};
  HighContrast contrast;
  RgbImage out;
  contrast.apply(red, out);
  EXPECT_EQ(out.at(1, 1), 0x380000u);
  contrast.apply(sky, out);
  EXPECT_EQ(out.at(1, 1), 0xE0F0FFu);
}

}  // namespace
}  // namespace vx::host
