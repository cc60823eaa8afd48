#pragma once
#include <cstdint>

namespace vx::machine {

// The register set handed to a BIOS or driver service: the 16-bit general registers with
// their byte halves, the segment registers that carry buffer addresses, and the carry flag.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t es = 0, ds = 0;
  // The upper half of EDX, for the XMS functions that take 32-bit sizes.
  uint16_t edxHigh = 0;
  bool carry = false;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
};

// A service reached by a software interrupt (10h video BIOS, 2Fh multiplex, 33h mouse) or by a
// far call to a driver entry point (the XMS driver).
class InterruptService {
 public:
  virtual ~InterruptService() = default;
  virtual void call(Registers& registers) = 0;
};

}  // namespace vx::machine
