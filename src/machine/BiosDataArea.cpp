#include "machine/BiosDataArea.h"

#include "machine/RealMemory.h"
#include "machine/VideoAdapter.h"

namespace vx::machine::bios_data {

namespace {

constexpr uint16_t kEquipmentWord = 0x0026;  // bit 1 coprocessor, bit 2 pointing device, bits 4-5 = 10b: 80 x 25 colour
constexpr uint16_t kConventionalKiB = 640;
constexpr uint16_t kColourCrtPort = 0x03D4;
constexpr uint16_t kTextCursorShape = 0x0607;  // start line 6, end line 7, as a VGA BIOS keeps it for text modes

struct ModeFields {
  uint8_t mode;
  uint16_t columns;
  uint16_t pageSize;
  uint8_t rowsMinusOne;
  uint16_t characterHeight;
};

// The standard modes the adapter has, with the values a VGA BIOS keeps for them.
constexpr ModeFields kStandardModes[] = {
    {0x00, 40, 0x0800, 24, 16}, {0x01, 40, 0x0800, 24, 16}, {0x02, 80, 0x1000, 24, 16},
    {0x03, 80, 0x1000, 24, 16}, {0x04, 40, 0x4000, 24, 8},  {0x07, 80, 0x1000, 24, 16},
    {0x12, 80, 0xA000, 29, 16}, {0x13, 40, 0x2000, 24, 8},
};

// A VESA mode: text in the 8-pixel-wide font, 8 lines high below 350 lines, 14 below 400,
// else 16; a page does not fit the 16-bit size field, which therefore holds 0.
ModeFields vesaFields(const ScreenGeometry& screen) {
  uint16_t height = screen.height >= 400 ? 16 : screen.height >= 350 ? 14 : 8;
  int rows = screen.height / height;
  return {kVesaModeByte, uint16_t(screen.width / 8), 0, uint8_t(rows > 0 ? rows - 1 : 0), height};
}

ModeFields fieldsOf(const ScreenGeometry& screen) {
  for (const ModeFields& f : kStandardModes)
    if (f.mode == screen.mode) return f;
  return vesaFields(screen);
}

}  // namespace

void initialise(RealMemory& memory) {
  memory.write16(kEquipment, kEquipmentWord);
  memory.write16(kMemoryKiB, kConventionalKiB);
  memory.write16(kKeyboardStart, kDefaultRingStart);
  memory.write16(kKeyboardEnd, kDefaultRingEnd);
  memory.write16(kKeyboardHead, kDefaultRingStart);
  memory.write16(kKeyboardTail, kDefaultRingStart);
}

void writeVideoMode(RealMemory& memory, const ScreenGeometry& screen) {
  ModeFields f = fieldsOf(screen);
  memory.write8(kVideoMode, f.mode);
  memory.write16(kColumns, f.columns);
  memory.write16(kPageSize, f.pageSize);
  memory.write16(kPageOffset, 0);
  for (uint32_t page = 0; page < 8; ++page) memory.write16(kCursorPositions + 2 * page, 0);
  if (screen.kind == ScreenKind::Text) memory.write16(kCursorShape, kTextCursorShape);
  memory.write8(kActivePage, 0);
  memory.write16(kCrtPort, kColourCrtPort);
  memory.write8(kRowsMinusOne, f.rowsMinusOne);
  memory.write16(kCharacterHeight, f.characterHeight);
}

}  // namespace vx::machine::bios_data
