#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/VideoAdapter.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// An RGB picture, one 0x00RRGGBB word a pixel, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The 16 colours of the text screen.
inline constexpr std::array<uint32_t, 16> kTextColours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The text screen's cells in the picture.
inline constexpr int kTextCellWidth = 8, kTextCellHeight = 16;

// Turns what the adapter shows now into an RGB picture: the graphics page from the display
// start (8 bits through the DAC, direct colour through the mode's fields), or the 80 x 25
// text screen in 8 x 16 cells of the ROM font with the 16 text colours. Colour tables are
// kept between frames and rebuilt only when the DAC or the mode changes.
class FrameRenderer {
 public:
  explicit FrameRenderer(const machine::Machine& machine) : machine_(machine) {}
  // The picture of the current frame; stays valid until the next call.
  const RgbImage& render();
  // The picture rendered last, given away (the next render makes a new one).
  RgbImage take() { return std::move(image_); }

 private:
  void renderText();
  void renderPacked(const machine::ScreenGeometry& g);
  void renderBlack(const machine::ScreenGeometry& g);
  void prepareTables(const machine::ScreenGeometry& g);
  void resize(int width, int height);

  const machine::Machine& machine_;
  RgbImage image_;
  std::array<uint32_t, 256> dacColours_{};
  std::vector<uint32_t> wordColours_;  // 15- and 16-bit pixels
  uint32_t dacChanges_ = 0;
  machine::ScreenGeometry tablesFor_{};
  bool tablesValid_ = false;
};

}  // namespace vx::host
