/*
 * Builds the default table of graphics modes: five 8-bit modes, then four depths for each of five
 * direct-colour sizes, 25 in all.
 */
#include "machine/VesaModes.h"

namespace vx::machine {

VesaModeSpec VesaModeSpec::direct(uint16_t number, uint16_t width, uint16_t height, uint8_t bits) {
  VesaModeSpec m{number, width, height, bits, 6, 8, 8, 8};
  // 24 and 32 bits keep the 8-8-8 sizes set above; at 32 that leaves 8 bits of the pixel over.
  if (bits == 15) m.redSize = m.greenSize = m.blueSize = 5;
  if (bits == 16) m.redSize = 5, m.greenSize = 6, m.blueSize = 5;
  return m;
}

std::vector<VesaModeSpec> standardVesaModes() {
  std::vector<VesaModeSpec> modes = {
      VesaModeSpec::indexed(0x100, 640, 400),  VesaModeSpec::indexed(0x101, 640, 480),
      VesaModeSpec::indexed(0x103, 800, 600),  VesaModeSpec::indexed(0x105, 1024, 768),
      VesaModeSpec::indexed(0x107, 1280, 1024),
  };
  struct Size {
    uint16_t first, width, height;
  };
  constexpr Size kDirect[] = {{0x10D, 320, 200}, {0x110, 640, 480}, {0x113, 800, 600}, {0x116, 1024, 768}, {0x119, 1280, 1024}};
  uint16_t next32 = 0x120;
  // 15, 16 and 24 bits take three numbers in a row, 110h to 112h for 640x480, while the 32-bit
  // modes run from 120h to 124h.
  for (const Size& s : kDirect) {
    modes.push_back(VesaModeSpec::direct(s.first, s.width, s.height, 15));
    modes.push_back(VesaModeSpec::direct(uint16_t(s.first + 1), s.width, s.height, 16));
    modes.push_back(VesaModeSpec::direct(uint16_t(s.first + 2), s.width, s.height, 24));
    modes.push_back(VesaModeSpec::direct(next32++, s.width, s.height, 32));
  }
  return modes;
}

}  // namespace vx::machine
