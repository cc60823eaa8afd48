/*
 * Reduces a picture's colours to a palette by repeatedly splitting the box with the largest
 * weighted spread. Rows must all be counted first; splitting then reads the histogram, and
 * building the map overwrites that same array with box numbers, so the order cannot be changed or
 * repeated. The box list stays sorted by key, which puts the next box to split at position 0. The
 * box means finally go to the VGA palette registers, at the same numbers the map holds.
 */
#include "image/ColourQuantizer.h"

#include <algorithm>

#include "platform/MachineAccess.h"

namespace vx::image {

namespace {

constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint8_t kLargestDacValue = 63;
// The largest possible distance is 3 * 31 * 31 = 2883.
constexpr uint32_t kFarthest = 10000;  // beyond any squared distance in the 32-step cube

int square(int v) { return v * v; }

template <typename Visit>
void forEachCell(const ColourBox& box, Visit visit) {
  // Both corners are included, so a box with equal corners still visits one cell. The index has
  // the same layout as colourIndex.
  for (int r = box.redLow; r <= box.redHigh; ++r)
    for (int g = box.greenLow; g <= box.greenHigh; ++g)
      for (int b = box.blueLow; b <= box.blueHigh; ++b) visit(r, g, b, r << 10 | g << 5 | b);
}

}  // namespace

void ColourQuantizer::countColour(uint8_t blue, uint8_t green, uint8_t red) {
  uint8_t& count = histogram_[colourIndex(red, green, blue)];
  // Stops at 255 because wrapping to 0 would make a frequent colour look absent.
  if (count < 255) ++count;
}

void ColourQuantizer::CountRowColours(const uint8_t* row, int width, int bits, const uint8_t* palette) {
  for (int i = 0; i < width - 1; ++i) {
    if (bits == 24) {
      const uint8_t* p = row + 3 * i;
      countColour(p[0], p[1], p[2]);
      continue;
    }
    int index = 0;
    // The leftmost pixel sits in the highest bits: at 1 bit, pixel 10 is bit 5 of byte 1; at 4
    // bits, even pixels take the upper half.
    if (bits == 1) index = row[i >> 3] >> (7 - (i & 7)) & 1;
    else if (bits == 4) index = row[i >> 1] >> ((i & 1) ? 0 : 4) & 0x0F;
    else index = row[i];
    const uint8_t* entry = palette + 3 * index;
    countColour(entry[0], entry[1], entry[2]);
  }
}

uint32_t ColourQuantizer::BoxStatistics(ColourBox& box) const {
  uint32_t n = 0, red = 0, green = 0, blue = 0;
  forEachCell(box, [&](int r, int g, int b, int index) {
    uint32_t c = histogram_[index];
    n += c;
    red += r * c;
    green += g * c;
    blue += b * c;
  });
  // A box that is flat along one axis has volume 0, however long its other sides are.
  box.volume = uint16_t((box.redHigh - box.redLow) * (box.greenHigh - box.greenLow) *
                        (box.blueHigh - box.blueLow));
  // Means and key keep their former values here, so callers must drop a box that returns 0.
  if (n == 0) return 0;
  // The means are rounded down, and the key below is measured from these rounded values.
  box.meanRed = uint8_t(red / n);
  box.meanGreen = uint8_t(green / n);
  box.meanBlue = uint8_t(blue / n);
  uint32_t key = 0;
  forEachCell(box, [&](int r, int g, int b, int index) {
    uint32_t c = histogram_[index];
    key += c * uint32_t(square(box.meanRed - r) + square(box.meanGreen - g) + square(box.meanBlue - b));
  });
  box.key = key;
  return n;
}

std::pair<ColourBox, ColourBox> ColourQuantizer::SplitBox(const ColourBox& box) const {
  ColourBox first = box, second = box;
  // The longest side is cut, with ties going to red, then green. A side 0-31 becomes 0-15 and
  // 15-31.
  int dr = box.redHigh - box.redLow, dg = box.greenHigh - box.greenLow, db = box.blueHigh - box.blueLow;
  // Both halves keep the middle plane.
  if (dr >= dg && dr >= db) {
    first.redHigh = second.redLow = uint8_t((box.redLow + box.redHigh) / 2);
  } else if (dg >= dr && dg >= db) {
    first.greenHigh = second.greenLow = uint8_t((box.greenLow + box.greenHigh) / 2);
  } else {
    first.blueHigh = second.blueLow = uint8_t((box.blueLow + box.blueHigh) / 2);
  }
  return {first, second};
}

void ColourQuantizer::InsertBox(const ColourBox& box) {
  // A full list drops the new box without notice.
  if (count_ == kBoxCapacity) return;
  int at = 0;
  while (at < count_ && boxes_[at].key >= box.key) ++at;
  // Copies from the back because source and destination overlap.
  std::copy_backward(boxes_.begin() + at, boxes_.begin() + count_, boxes_.begin() + count_ + 1);
  boxes_[at] = box;
  ++count_;
}

void ColourQuantizer::RemoveBox(int position) {
  if (position < 0 || position >= count_) return;
  // The old last position keeps its copy of the last box.
  std::copy(boxes_.begin() + position + 1, boxes_.begin() + count_, boxes_.begin() + position);
  --count_;
}

int ColourQuantizer::QuantizeColours(int limit) {
  ColourBox whole;
  whole.redHigh = whole.greenHigh = whole.blueHigh = 31;
  BoxStatistics(whole);
  InsertBox(whole);
  // Each round removes one box and adds at most two, so the count cannot pass the target: 254 for
  // a limit of 255.
  int target = limit - 1;
  while (count_ > 0 && count_ < target) {
    // A volume above 1 means the longest side spans at least 2, so both halves shrink. A side 4-5
    // would split into 4-4 and 4-5, the second no smaller than before.
    if (boxes_[0].volume <= 1) break;
    ColourBox head = boxes_[0];
    RemoveBox(0);
    auto [first, second] = SplitBox(head);
    if (BoxStatistics(first) > 0) InsertBox(first);
    if (BoxStatistics(second) > 0) InsertBox(second);
  }
  return count_;
}

void ColourQuantizer::BuildColourMap(int n) {
  // Position n, just after the last box, takes part as well.
  int last = std::clamp(n, 0, kBoxCapacity - 1);
  for (int i = 0; i < kColourCount; ++i) {
    // Uncounted colours keep 0 and so map to box 0.
    if (histogram_[i] == 0) continue;
    int r = i >> 10, g = i >> 5 & 31, b = i & 31;
    uint32_t best = kFarthest;
    int chosen = 0;
    for (int k = 0; k <= last; ++k) {
      const ColourBox& box = boxes_[k];
      uint32_t d = uint32_t(square(box.meanRed - r) + square(box.meanGreen - g) + square(box.meanBlue - b));
      // On equal distances the later box wins.
      if (d <= best) {
        chosen = k;
        best = d;
      }
    }
    histogram_[i] = uint8_t(chosen);
  }
}

int ColourQuantizer::BuildImagePalette(platform::MachineAccess& ports, int limit) {
  // Capping the limit keeps n at 255 or less, so position n is still inside the box array.
  int n = QuantizeColours(std::min(limit, kBoxCapacity));
  BuildColourMap(n);
  for (int k = 0; k <= n; ++k) {
    const ColourBox& box = boxes_[k];
    ports.out(kDacWriteIndexPort, uint8_t(kPaletteBase + k));
    // The DAC takes red, green, blue in turn, 6 bits each; doubling turns a 5-bit mean of 31 into
    // 62.
    ports.out(kDacDataPort, std::min<uint8_t>(uint8_t(2 * box.meanRed), kLargestDacValue));
    ports.out(kDacDataPort, std::min<uint8_t>(uint8_t(2 * box.meanGreen), kLargestDacValue));
    ports.out(kDacDataPort, std::min<uint8_t>(uint8_t(2 * box.meanBlue), kLargestDacValue));
  }
  return n;
}

}  // namespace vx::image
