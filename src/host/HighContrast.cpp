#include "host/HighContrast.h"

#include <algorithm>
#include <array>

namespace vx::host {

namespace {

// Above this brightness (0 to 255) a pixel is light.
constexpr int kLight = 128;
// A pixel that differs by more than this from its surroundings' brightness stands out.
constexpr int kStandsOut = 48;
// The surroundings are sampled on a grid of 5 x 5 points this far apart, about a character
// and a half wide: text there covers well under half of them.
constexpr int kSpacing = 3;
constexpr int kGrid = 5;

int brightnessOf(uint32_t rgb) {
  const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
  return (77 * r + 150 * g + 29 * b + 128) >> 8;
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

template <size_t N>
int median(std::array<uint8_t, N>& v) {
  std::nth_element(v.begin(), v.begin() + N / 2, v.end());
  return v[N / 2];
}

}  // namespace

void HighContrast::apply(const RgbImage& picture, RgbImage& out) {
  const int w = picture.width, h = picture.height;
  out.width = w;
  out.height = h;
  out.pixels.resize(picture.pixels.size());
  if (w <= 0 || h <= 0) return;
  // The brightness of every pixel, with a border of the edge pixels repeated around it, so
  // that the grid around any pixel lies in the buffer.
  constexpr int kHalf = kGrid / 2 * kSpacing;
  const int stride = w + 2 * kHalf;
  brightness_.resize(size_t(stride) * size_t(h + 2 * kHalf));
  for (int y = -kHalf; y < h + kHalf; ++y) {
    const uint32_t* row = &picture.pixels[size_t(std::clamp(y, 0, h - 1)) * size_t(w)];
    uint8_t* to = &brightness_[size_t(y + kHalf) * size_t(stride)];
    for (int x = -kHalf; x < w + kHalf; ++x) to[x + kHalf] = uint8_t(brightnessOf(row[std::clamp(x, 0, w - 1)]));
  }
  // The darkest and the lightest of each row of the grid, then of the whole grid.
  rowLeast_.resize(brightness_.size());
  rowMost_.resize(brightness_.size());
  for (size_t i = size_t(kHalf); i + size_t(kHalf) < brightness_.size(); ++i) {
    uint8_t least = 255, most = 0;
    for (int dx = -kHalf; dx <= kHalf; dx += kSpacing) {
      least = std::min(least, brightness_[i + size_t(ptrdiff_t(dx))]);
      most = std::max(most, brightness_[i + size_t(ptrdiff_t(dx))]);
    }
    rowLeast_[i] = least;
    rowMost_[i] = most;
  }
  std::array<ptrdiff_t, kGrid * kGrid> offsets{};
  size_t n = 0;
  for (int dy = -kHalf; dy <= kHalf; dy += kSpacing)
    for (int dx = -kHalf; dx <= kHalf; dx += kSpacing) offsets[n++] = ptrdiff_t(dy) * stride + dx;
  std::array<uint8_t, kGrid * kGrid> samples{};
  for (int y = 0; y < h; ++y) {
    const size_t rowStart = size_t(y + kHalf) * size_t(stride) + size_t(kHalf);
    for (int x = 0; x < w; ++x) {
      const size_t c = rowStart + size_t(x);
      const int own = brightness_[c];
      uint8_t least = 255, most = 0;
      for (int dy = -kHalf; dy <= kHalf; dy += kSpacing) {
        const size_t r = size_t(ptrdiff_t(c) + ptrdiff_t(dy) * stride);
        least = std::min(least, rowLeast_[r]);
        most = std::max(most, rowMost_[r]);
      }
      // A pixel near both the darkest and the lightest of its grid (most of a picture) cannot
      // stand out from its surroundings, the grid's middle brightness, which lies between them
      // and which the strokes of text do not move.
      int around = own;
      if (own - least > kStandsOut || most - own > kStandsOut) {
        for (size_t k = 0; k < offsets.size(); ++k) samples[k] = brightness_[size_t(ptrdiff_t(c) + offsets[k])];
        around = median(samples);
      }
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (own - around > kStandsOut || around - own > kStandsOut)
        out.pixels[i] = around >= kLight ? 0x000000 : 0xFFFFFF;
      else
        out.pixels[i] = tintOf(picture.pixels[i], own >= kLight);
    }
  }
}

}  // namespace vx::host
