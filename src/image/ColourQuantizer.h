#pragma once
#include <array>
#include <cstdint>
#include <utility>

namespace vx::platform {
class MachineAccess;
}

namespace vx::image {

// One box of the colour cube, corners inclusive, components 0-31.
struct ColourBox {
  uint8_t redLow = 0, greenLow = 0, blueLow = 0;
  uint8_t redHigh = 0, greenHigh = 0, blueHigh = 0;
  // The product of the corner differences (not of the side lengths).
  uint16_t volume = 0;
  uint8_t meanRed = 0, meanGreen = 0, meanBlue = 0;
  // Count-weighted sum of squared distances to the mean colour.
  uint32_t key = 0;
};

// The 15-bit index of a colour given by 8-bit components.
inline uint16_t colourIndex(uint8_t red, uint8_t green, uint8_t blue) {
  return uint16_t((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

// A picture's own palette for an 8-bit screen: the colours of the picture are counted, the
// colour cube is split into boxes of similar colours, and each box's mean becomes a palette
// entry. One quantizer serves one picture.
class ColourQuantizer {
 public:
  static constexpr int kColourCount = 32768;
  static constexpr int kBoxCapacity = 256;
  static constexpr int kPaletteBase = 0;
  static constexpr int kLimit = 255;

  // Counts the first width - 1 pixels of one file row of 1, 4, 8 or 24 bits; palette entries
  // are blue, green, red at byte 3k.
  void CountRowColours(const uint8_t* row, int width, int bits, const uint8_t* palette);

  // Fills the box's volume and, when it holds counted colours, its means and key; returns the
  // number of pixels it holds.
  uint32_t BoxStatistics(ColourBox& box) const;
  std::pair<ColourBox, ColourBox> SplitBox(const ColourBox& box) const;
  void InsertBox(const ColourBox& box);
  void RemoveBox(int position);
  int QuantizeColours(int limit);
  // Turns the histogram into the colour map: each counted colour gets the box whose mean is
  // nearest, boxes 0 to n both included.
  void BuildColourMap(int n);
  // Quantizes, builds the map and loads DAC entries `kPaletteBase` to base + n through the
  // palette ports. Returns n.
  int BuildImagePalette(platform::MachineAccess& ports, int limit = kLimit);

  // The palette index of a colour once the map is built.
  uint8_t MapColour(uint8_t red, uint8_t green, uint8_t blue) const {
    return uint8_t(histogram_[colourIndex(red, green, blue)] + kPaletteBase);
  }

  // `ColourHistogram`: counts, then the `ColourMap`.
  std::array<uint8_t, kColourCount>& histogram() { return histogram_; }
  const std::array<uint8_t, kColourCount>& histogram() const { return histogram_; }
  const std::array<ColourBox, kBoxCapacity>& boxes() const { return boxes_; }
  int count() const { return count_; }

 private:
  void countColour(uint8_t blue, uint8_t green, uint8_t red);

  std::array<uint8_t, kColourCount> histogram_{};
  std::array<ColourBox, kBoxCapacity> boxes_{};  // `BoxList`, sorted by key, largest first
  int count_ = 0;
};

}  // namespace vx::image
