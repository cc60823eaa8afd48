#pragma once
#include <array>
#include <cstdint>

namespace vx::machine {

// One DAC entry: red, green and blue of 6 bits each (0..63).
struct DacEntry {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const DacEntry&) const = default;
};

// The 256 colours a VGA loads at every mode set: the 16 text colours, 16 greys, then nine
// rings of 24 hues (three intensities by three saturations), then 8 blacks.
std::array<DacEntry, 256> defaultVgaPalette();

}  // namespace vx::machine
