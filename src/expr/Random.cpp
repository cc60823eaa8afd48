/*
 * Seeds and steps a 24-bit state; equal states continue with equal numbers.
 */
#include "expr/Random.h"

#include <cmath>

namespace vx::expr {

void RandomGenerator::seed(double value) {
  // NaN and magnitudes from 9e15 up seed as 0, which keeps llround within 64 bits.
  int64_t whole = int64_t(std::llround(std::fabs(value) < 9e15 ? value : 0.0));
  state_ = uint32_t(whole) & 0xFFFFFF;
}

float RandomGenerator::next() {
  state_ = uint32_t((uint64_t(state_) * 16598013u + 12820163u) & 0xFFFFFFu);
  // A float holds 24 bits exactly, so the largest state still gives less than 1.
  return float(state_) / float(1u << 24);
}

}  // namespace vx::expr
