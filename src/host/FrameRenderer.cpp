/*
 * Converts the adapter's screen into one reused image, choosing the routine by screen kind. Text
 * is drawn cell by cell from the font; packed graphics are read row by row from the display start,
 * after prepareTables has brought the lookup tables up to date; planar screens come out black.
 * Each routine calls resize before it writes, and as all share image_, a new render overwrites the
 * picture returned before.
 */
#include "host/FrameRenderer.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"

namespace vx::host {

namespace {

// Indexed by the four colour bits of a text attribute: bit 0 blue, bit 1 green, bit 2 red, bit 3
// bright. Entry 6 is brown rather than dark yellow.
constexpr uint32_t kTextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Stretches a field of `size` bits to 0..255, rounding to nearest: a 5-bit 16 gives (16 * 255 +
// 15) / 31 = 132, and 31 gives 255.
uint32_t scaleField(uint32_t pixel, uint8_t size, uint8_t position) {
  // A mode without this field would otherwise divide by zero below.
  if (size == 0) return 0;
  uint32_t max = (1u << size) - 1;
  return (((pixel >> position) & max) * 255 + max / 2) / max;
}

uint32_t directColour(uint32_t pixel, const machine::ScreenGeometry& g) {
  return scaleField(pixel, g.redSize, g.redPosition) << 16 | scaleField(pixel, g.greenSize, g.greenPosition) << 8 |
         scaleField(pixel, g.blueSize, g.bluePosition);
}

}  // namespace

void FrameRenderer::resize(int width, int height) {
  image_.width = width;
  image_.height = height;
  image_.pixels.resize(size_t(width) * size_t(height));
}

const RgbImage& FrameRenderer::render() {
  const machine::ScreenGeometry& g = machine_.video().screen();
  switch (g.kind) {
    case machine::ScreenKind::Text: renderText(); break;
    case machine::ScreenKind::Planar: renderBlack(g); break;
    case machine::ScreenKind::Packed: renderPacked(g); break;
  }
  return image_;
}

void FrameRenderer::renderBlack(const machine::ScreenGeometry& g) {
  resize(g.width, g.height);
  std::fill(image_.pixels.begin(), image_.pixels.end(), 0);
}

void FrameRenderer::renderText() {
  const auto& screen = machine_.textScreen();
  const auto& font = machine_.video().fonts().glyphs16;
  constexpr int kCell = 8, kLines = 16;
  resize(machine::TextScreen::kColumns * kCell, machine::TextScreen::kRows * kLines);
  for (int row = 0; row < machine::TextScreen::kRows; ++row)
    for (int column = 0; column < machine::TextScreen::kColumns; ++column) {
      uint8_t code = screen.charAt(row, column), attribute = screen.attributeAt(row, column);
      // The background takes only three bits, so bit 7 has no effect here: 0x1F and 0x9F both give
      // white on blue.
      uint32_t fore = kTextColours[attribute & 15], back = kTextColours[(attribute >> 4) & 7];
      for (int line = 0; line < kLines; ++line) {
        // Each glyph is 16 successive bytes, one a line, with the leftmost pixel in the top bit.
        uint8_t bits = font[size_t(code) * kLines + size_t(line)];
        uint32_t* out = &image_.pixels[size_t(row * kLines + line) * size_t(image_.width) + size_t(column * kCell)];
        for (int k = 0; k < kCell; ++k) out[k] = (bits & (0x80 >> k)) ? fore : back;
      }
    }
}

void FrameRenderer::prepareTables(const machine::ScreenGeometry& g) {
  const machine::Dac& dac = machine_.video().dac();
  // The change count stands in for comparing all 256 entries on each frame.
  if (!tablesValid_ || dac.changeCount() != dacChanges_) {
    for (int i = 0; i < 256; ++i) {
      const machine::DacEntry& e = dac.entries()[i];
      // DAC levels run from 0 to 63; 63 becomes 255 and 32 becomes 129, rounded down.
      auto eight = [](uint8_t v) { return uint32_t(v) * 255 / 63; };
      dacColours_[i] = eight(e.red) << 16 | eight(e.green) << 8 | eight(e.blue);
    }
    dacChanges_ = dac.changeCount();
  }
  bool words = g.bitsPerPixel == 15 || g.bitsPerPixel == 16;
  // Must come before tablesFor_ is overwritten below. An 8-bit mode in between also replaces
  // tablesFor_, so going back to a 16-bit mode rebuilds the table.
  if (words && (!tablesValid_ || !(tablesFor_ == g) || wordColours_.empty())) {
    wordColours_.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) wordColours_[p] = directColour(p, g);
  }
  tablesFor_ = g;
  tablesValid_ = true;
}

void FrameRenderer::renderPacked(const machine::ScreenGeometry& g) {
  prepareTables(g);
  resize(g.width, g.height);
  const machine::VideoAdapter& adapter = machine_.video();
  const uint8_t* memory = adapter.videoMemory();
  const uint64_t size = adapter.videoMemorySize();
  // Rounds up to whole bytes, so 15-bit pixels take 2.
  const uint32_t bytes = (g.bitsPerPixel + 7u) / 8u;
  const uint64_t rowBytes = uint64_t(g.width) * bytes;
  // This layout already matches the image's words, so rows can be copied as a block.
  const bool plain32 = g.bitsPerPixel == 32 && g.redPosition == 16 && g.greenPosition == 8 && g.bluePosition == 0 &&
                       g.redSize == 8 && g.greenSize == 8 && g.blueSize == 8;
  uint64_t start = adapter.displayStartOffset();
  for (int y = 0; y < g.height; ++y) {
    uint32_t* out = &image_.pixels[size_t(y) * size_t(g.width)];
    // Rows are `pitch` bytes apart, which may exceed the visible rowBytes; 64-bit sums keep the
    // bounds check below from wrapping.
    uint64_t at = start + uint64_t(y) * g.pitch;
    // A row that fits only in part is black as a whole, so nothing is read beyond the memory.
    if (at + rowBytes > size) {  // past the end of video memory: black
      std::fill(out, out + g.width, 0);
      continue;
    }
    const uint8_t* in = memory + at;
    switch (bytes) {
      case 1:
        for (int x = 0; x < g.width; ++x) out[x] = dacColours_[in[x]];
        break;
      case 2:
        for (int x = 0; x < g.width; ++x) out[x] = wordColours_[uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8];
        break;
      case 3:
        for (int x = 0; x < g.width; ++x) {
          uint32_t p = uint32_t(in[3 * x]) | uint32_t(in[3 * x + 1]) << 8 | uint32_t(in[3 * x + 2]) << 16;
          // With red at bit 16 and blue at bit 0 the three bytes already form 0x00RRGGBB.
          out[x] = g.redPosition == 16 && g.bluePosition == 0 ? p : directColour(p, g);
        }
        break;
      default:
        if (plain32) {
          std::memcpy(out, in, size_t(g.width) * 4);
          // The fourth byte is no colour and must be cleared to keep the 0x00RRGGBB form.
          for (int x = 0; x < g.width; ++x) out[x] &= 0x00FFFFFF;
        } else {
          for (int x = 0; x < g.width; ++x) {
            uint32_t p;
            // Copied rather than read through a uint32_t pointer, since the display start or pitch
            // may leave the row unaligned.
            std::memcpy(&p, in + 4 * x, 4);
            out[x] = directColour(p, g);
          }
        }
        break;
    }
  }
}

}  // namespace vx::host
