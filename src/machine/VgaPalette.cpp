#include "machine/VgaPalette.h"

namespace vx::machine {

namespace {

// The ring of 24 hues from blue through magenta, red, yellow, green and cyan back to blue,
// built from five component levels (lowest to highest).
void addHueRing(std::array<DacEntry, 256>& palette, int& next, const std::array<uint8_t, 5>& l) {
  const uint8_t lo = l[0], hi = l[4];
  for (int i = 0; i < 4; ++i) palette[next++] = {l[i], lo, hi};       // blue to magenta
  for (int i = 4; i > 0; --i) palette[next++] = {hi, lo, l[i]};       // magenta to red
  for (int i = 0; i < 4; ++i) palette[next++] = {hi, l[i], lo};       // red to yellow
  for (int i = 4; i > 0; --i) palette[next++] = {l[i], hi, lo};       // yellow to green
  for (int i = 0; i < 4; ++i) palette[next++] = {lo, hi, l[i]};       // green to cyan
  for (int i = 4; i > 0; --i) palette[next++] = {lo, l[i], hi};       // cyan to blue
}

}  // namespace

std::array<DacEntry, 256> defaultVgaPalette() {
  std::array<DacEntry, 256> palette{};
  constexpr uint8_t kText[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) palette[i] = {kText[i][0], kText[i][1], kText[i][2]};
  constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) palette[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  constexpr std::array<uint8_t, 5> kRings[9] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // high intensity
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // medium
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}}; // low
  int next = 32;
  for (const auto& ring : kRings) addHueRing(palette, next, ring);
  return palette;  // 248..255 stay black
}

}  // namespace vx::machine
