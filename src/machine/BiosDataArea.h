#pragma once
#include <cstdint>

namespace vx::machine {

class RealMemory;
struct ScreenGeometry;

// The BIOS data area at segment 0040h: where a DOS program looks for the facts the BIOS keeps
// about the machine. The devices write their own fields (the keyboard its ring, the text
// screen its cursor, the adapter its mode); this file names the fields and holds the values
// that a mode set puts there.
namespace bios_data {

constexpr uint32_t kEquipment = 0x410;          // word: installed hardware
constexpr uint32_t kMemoryKiB = 0x413;          // word: conventional memory in KB
constexpr uint32_t kKeyboardHead = 0x41A;       // word: offset in 0040h of the next key to take
constexpr uint32_t kKeyboardTail = 0x41C;       // word: offset in 0040h where the next key goes
constexpr uint32_t kKeyboardRing = 0x41E;       // 16 words: the ring, which holds 15 keys
constexpr uint32_t kVideoMode = 0x449;          // byte
constexpr uint32_t kColumns = 0x44A;            // word: text columns
constexpr uint32_t kPageSize = 0x44C;           // word: bytes of one display page
constexpr uint32_t kPageOffset = 0x44E;         // word: start of the active page in video memory
constexpr uint32_t kCursorPositions = 0x450;    // 8 words: column (low byte) and row of each page
constexpr uint32_t kCursorShape = 0x460;        // word: end line (low byte), start line (high byte)
constexpr uint32_t kActivePage = 0x462;         // byte
constexpr uint32_t kCrtPort = 0x463;            // word: the CRT controller's index port
constexpr uint32_t kTicks = 0x46C;              // dword: timer ticks since midnight
constexpr uint32_t kKeyboardStart = 0x480;      // word: offset in 0040h of the ring's first word
constexpr uint32_t kKeyboardEnd = 0x482;        // word: offset in 0040h just past the ring
constexpr uint32_t kRowsMinusOne = 0x484;       // byte: text rows - 1
constexpr uint32_t kCharacterHeight = 0x485;    // word: scan lines of a character

constexpr uint16_t kDefaultRingStart = 0x001E;  // offsets in segment 0040h
constexpr uint16_t kDefaultRingEnd = 0x003E;
constexpr uint32_t kSegmentBase = 0x400;        // linear address of 0040:0000

// The mode byte written for a VESA mode: no VGA mode has this number, so a program that
// tests for text mode (3) or mode 13h is not misled; the VESA number itself comes from 4F03h.
constexpr uint8_t kVesaModeByte = 0x7F;

// What POST leaves: the equipment word (a coprocessor, a pointing device, an 80 x 25 colour
// display, no diskette drive), 640 KB of conventional memory and an empty keyboard ring.
void initialise(RealMemory& memory);

// What a mode set writes: mode byte, columns, page size and offset, the eight cursor
// positions (all 0), the cursor shape (text modes), active page 0, the CRT port, rows - 1 and
// the character height of the mode's text.
void writeVideoMode(RealMemory& memory, const ScreenGeometry& screen);

}  // namespace bios_data
}  // namespace vx::machine
