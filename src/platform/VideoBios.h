#pragma once
#include <array>
#include <cstdint>

#include "machine/Registers.h"
#include "machine/VesaInfoBlocks.h"
#include "machine/VideoAdapter.h"
#include "platform/ConventionalMemory.h"

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The VESA information blocks, their fields by name (machine/VesaInfoBlocks.h).
namespace vesa = machine::vesa;
// A 256-byte block that a VESA function fills (controller or mode information).
using VesaBlock = vesa::InfoBlock;

// Where a ROM font table lies (ES:BP of function 1130h) and how tall its glyphs are.
struct RomFontTable {
  uint16_t segment = 0, offset = 0;
  uint16_t bytesPerGlyph = 0;
};

// The video BIOS and its VESA extension (interrupt 10h), the adapter's memory window at
// A000:0000 and its ports, as the drawing code reaches them.
class VideoBios {
 public:
  // The real-mode buffer that ES:DI points at while a VESA function fills a block.
  static constexpr uint16_t kBufferSegment = conventional::kVesaBlockSegment;
  static constexpr uint16_t kWindowSegment = 0xA000;

  explicit VideoBios(machine::Machine& machine);

  // 4F00h: fills the controller information block (its first bytes are passed in as they are).
  uint16_t vesaControllerInfo(VesaBlock& block) { return fill(0x4F00, 0, block); }
  // 4F01h: fills the mode information block of a mode number.
  uint16_t vesaModeInfo(uint16_t mode, VesaBlock& block) { return fill(0x4F01, mode, block); }
  // 4F02h: sets a mode (bit 15 of BX keeps video memory).
  uint16_t vesaSetMode(uint16_t bx);
  // 4F03h: the current mode number.
  uint16_t vesaCurrentMode();
  // 4F05h: positions window 0 (A) or 1 (B), in granularity units.
  uint16_t vesaSetWindow(uint8_t window, uint16_t position);
  // 4F07h: first pixel of a line and first line shown.
  uint16_t vesaSetDisplayStart(uint16_t pixel, uint16_t line);
  // AH = 00h: the standard BIOS mode set.
  void setMode(uint8_t mode);
  // AX = 1130h: a ROM font table (BH = 02h 8x14, 03h 8x8, 06h 8x16).
  RomFontTable romFont(uint8_t bh);

  // Host bytes behind count bytes of real memory at segment:offset, or nullptr when they do
  // not lie in one piece.
  const uint8_t* realBytes(uint16_t segment, uint16_t offset, uint32_t count);
  uint8_t readReal(uint16_t segment, uint16_t offset);
  // The 64 KB the adapter shows at A000:0000 now. Whoever takes it may write: it counts as a
  // store into video memory.
  uint8_t* window();
  // Stores into video memory through a pointer taken earlier are announced here, so that the
  // adapter's shown-screen-changed signal sees them.
  void noteStores() { adapter_.noteMemoryWritten(); }

  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

 private:
  machine::Registers call(machine::Registers r);
  uint16_t fill(uint16_t ax, uint16_t cx, VesaBlock& block);

  machine::Machine& machine_;
  machine::VideoAdapter& adapter_;
};

}  // namespace vx::platform
