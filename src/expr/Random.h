#pragma once
#include <cstdint>

namespace vx::expr {

// The generator behind "rnd": a 24-bit linear congruential generator,
// x := (x * 16598013 + 12820163) mod 2^24, r = x / 2^24. It starts from a fixed seed, so an
// unseeded run repeats; "randomize" seeds it.
class RandomGenerator {
 public:
  static constexpr uint32_t kStartSeed = 0x50000;

  // Puts the seed into the state (the low 24 bits of the seed's bit pattern).
  void seed(double value);
  // The next number r, 0 <= r < 1.
  float next();
  // The generator's whole state: equal states give equal numbers from here on.
  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = kStartSeed;
};

}  // namespace vx::expr
