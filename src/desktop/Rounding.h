#pragma once
#include <cmath>
#include <cstdint>

namespace vx::desktop {

// Positions computed with a division by 2 take the nearest integer, halves to the even one.
inline int16_t nearestInteger(double value) {
  return int16_t(std::lrint(value));
}

}  // namespace vx::desktop
