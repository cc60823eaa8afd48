#include "host/HighContrast.h"

#include <algorithm>
#include <array>

namespace vx::host {

namespace {

// Above this brightness (0 to 255) a pixel is light.
constexpr int kLight = 128;
// A pixel that differs by more than this from its surroundings' brightness stands out.
constexpr int kStandsOut = 48;
// How far from the pixel its surroundings are sampled: about a character's stroke and gap.
constexpr int kReach = 3;

int brightnessOf(uint32_t rgb) {
  const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
  return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// A pale (light) or deep (dark) tint of the colour's hue: three quarters of the way to
// white or to black, which keeps the contrast with black or white text above 12 to 1.
uint32_t tintOf(uint32_t rgb, bool light) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int c = int((rgb >> shift) & 0xFF);
    const int tinted = light ? 255 - (255 - c) / 4 : c / 4;
    out |= uint32_t(tinted) << shift;
  }
  return out;
}

// The middle of nine brightnesses.
int median9(std::array<int, 9> v) {
  std::nth_element(v.begin(), v.begin() + 4, v.end());
  return v[4];
}

}  // namespace

void HighContrast::apply(const RgbImage& picture, RgbImage& out) {
  const int w = picture.width, h = picture.height;
  out.width = w;
  out.height = h;
  out.pixels.resize(picture.pixels.size());
  brightness_.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) brightness_[i] = uint8_t(brightnessOf(picture.pixels[i]));
  const auto at = [&](int x, int y) {
    return int(brightness_[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))]);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int own = at(x, y);
      // The surroundings: the middle brightness of the pixel and eight others around it, which
      // a thin stroke through the pixel does not move.
      const int around = median9({at(x - kReach, y - kReach), at(x, y - kReach), at(x + kReach, y - kReach),
                                  at(x - kReach, y), own, at(x + kReach, y), at(x - kReach, y + kReach),
                                  at(x, y + kReach), at(x + kReach, y + kReach)});
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (own - around > kStandsOut || around - own > kStandsOut)
        out.pixels[i] = around >= kLight ? 0x000000 : 0xFFFFFF;
      else
        out.pixels[i] = tintOf(picture.pixels[i], own >= kLight);
    }
  }
}

}  // namespace vx::host
