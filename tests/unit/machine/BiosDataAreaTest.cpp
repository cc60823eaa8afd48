// The BIOS data area as DOS programs read it: what POST leaves, what every mode set writes,
// the text cursor, and the keyboard ring with the type-ahead queue behind it.
#include <gtest/gtest.h>

#include <string>

#include "machine/BiosDataArea.h"
#include "machine/Machine.h"

namespace vx::machine {
namespace {

using namespace bios_data;

MachineConfig small() {
  MachineConfig c;
  c.videoMemoryMiB = 4;
  c.extendedMemoryMiB = 1;
  return c;
}

// Returns the registers as the interrupt left them, so a test can read the BIOS's answers.
Registers int10(Machine& m, uint16_t ax, uint16_t bx = 0) {
  Registers r;
  r.ax = ax, r.bx = bx;
  m.interrupt(0x10, r);
  return r;
}

uint16_t word(Machine& m, uint32_t at) { return m.memory().read16(at); }
uint8_t byte(Machine& m, uint32_t at) { return m.memory().read8(at); }

TEST(BiosDataArea, TextModeAtStart) {
  Machine m(small());
  struct Field {
    uint32_t address;
    bool isWord;
    uint16_t value;
  };
  // Head and tail both at 0x1E mean an empty ring. From 0x1E to 0x3E there are 32 bytes, which is
  // 16 slots of two bytes.
  const Field fields[] = {
      {kEquipment, true, 0x0026}, {kMemoryKiB, true, 640},        {kKeyboardHead, true, 0x1E},
      {kKeyboardTail, true, 0x1E}, {kVideoMode, false, 0x03},     {kColumns, true, 80},
      {kPageSize, true, 0x1000},  {kPageOffset, true, 0},         {kCursorPositions, true, 0},
      {kCursorShape, true, 0x0607}, {kActivePage, false, 0},      {kCrtPort, true, 0x03D4},
      {kKeyboardStart, true, 0x1E}, {kKeyboardEnd, true, 0x3E},   {kRowsMinusOne, false, 24},
      {kCharacterHeight, true, 16},
  };
  for (const Field& f : fields)
    EXPECT_EQ(f.isWord ? word(m, f.address) : byte(m, f.address), f.value) << std::hex << "at " << f.address;
}

TEST(BiosDataArea, EveryModeSetWritesItsFields) {
  struct Case {
    uint16_t ax, bx;  // int 10h: ah 00h with the mode in al, or 4F02h with the VESA mode in bx
    uint8_t mode;
    uint16_t columns, pageSize;
    uint8_t rowsMinusOne;
    uint16_t characterHeight;
  };
  // Columns are the width over 8, and rows the height over the character height: mode 0x105 is
  // 1024x768, so 128 columns and 48 rows, stored as 47. Rows are cut to whole ones: 600 / 16 gives
  // 37, stored as 36. The last case sets a standard mode through the VESA call and must leave that
  // mode's own byte, not kVesaModeByte.
  const Case cases[] = {
      {0x0001, 0, 0x01, 40, 0x0800, 24, 16},     {0x0003, 0, 0x03, 80, 0x1000, 24, 16},
      {0x0004, 0, 0x04, 40, 0x4000, 24, 8},      {0x0012, 0, 0x12, 80, 0xA000, 29, 16},
      {0x0013, 0, 0x13, 40, 0x2000, 24, 8},      {0x4F02, 0x100, kVesaModeByte, 80, 0, 24, 16},
      {0x4F02, 0x101, kVesaModeByte, 80, 0, 29, 16}, {0x4F02, 0x10D, kVesaModeByte, 40, 0, 24, 8},
      {0x4F02, 0x114, kVesaModeByte, 100, 0, 36, 16}, {0x4F02, 0x105, kVesaModeByte, 128, 0, 47, 16},
      {0x4F02, 0x013, 0x13, 40, 0x2000, 24, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ax) + " " + std::to_string(c.bx));
    Machine m(small());
    // These fields are zero on a new machine, so they are made nonzero first. Otherwise the zeros
    // expected below would hold even if the mode set wrote nothing.
    m.textScreen().setCursor(7, 9);
    m.memory().write16(kCursorPositions + 6, 0x1234);  // page 3's cursor
    m.memory().write8(kActivePage, 2);
    m.memory().write16(kPageOffset, 0x2000);
    int10(m, c.ax, c.bx);
    EXPECT_EQ(byte(m, kVideoMode), c.mode);
    EXPECT_EQ(word(m, kColumns), c.columns);
    EXPECT_EQ(word(m, kPageSize), c.pageSize);
    EXPECT_EQ(byte(m, kRowsMinusOne), c.rowsMinusOne);
    EXPECT_EQ(word(m, kCharacterHeight), c.characterHeight);
    EXPECT_EQ(word(m, kPageOffset), 0);
    EXPECT_EQ(byte(m, kActivePage), 0);
    // One word for each of the eight pages; page 3's is the one at offset 6 filled above.
    for (uint32_t page = 0; page < 8; ++page) EXPECT_EQ(word(m, kCursorPositions + 2 * page), 0) << page;
    EXPECT_EQ(word(m, kCrtPort), 0x03D4);
    Registers r = int10(m, 0x0F00);  // what the BIOS reports is what the data area holds
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), uint8_t(c.columns));
    EXPECT_EQ(r.bh(), 0);
  }
}

TEST(BiosDataArea, CursorShapeIsTheTextModes) {
  Machine m(small());
  m.memory().write16(kCursorShape, 0x2000);  // hidden, as a program might leave it
  int10(m, 0x4F02, 0x101);
  EXPECT_EQ(word(m, kCursorShape), 0x2000) << "a graphics mode has no cursor to shape";
  int10(m, 0x0003);
  EXPECT_EQ(word(m, kCursorShape), 0x0607);
}

// The data area word is the cursor itself, not a copy of it: what a program pokes there decides
// where the next character goes. The row is in the high byte and the column in the low one, so row
// 11, column 30 is 0x0B1E.
TEST(BiosDataArea, TheTextCursorLivesThere) {
  Machine m(small());
  TextScreen& screen = m.textScreen();
  screen.write("abc");
  EXPECT_EQ(word(m, kCursorPositions), 0x0003) << "column 3 of row 0";
  screen.newline();
  screen.setCursor(11, 30);
  EXPECT_EQ(word(m, kCursorPositions), 0x0B1E);
  m.memory().write16(kCursorPositions, 0x1404);  // row 20, column 4
  screen.write("x");
  EXPECT_EQ(screen.charAt(20, 4), 'x');
  EXPECT_EQ(word(m, kCursorPositions), 0x1405);
  // Row 200, column 255; both are limited on their own, to 24 and 79.
  m.memory().write16(kCursorPositions, 0xC8FF);  // off the screen: the nearest place on it
  EXPECT_EQ(screen.cursorRow(), TextScreen::kRows - 1);
  EXPECT_EQ(screen.cursorColumn(), TextScreen::kColumns - 1);
  // The character goes to row 24, column 79, and the scroll carries it up to row 23. The cursor
  // ends at row 24, column 0, which is 0x1800.
  screen.write("y");  // the last cell: the screen scrolls
  EXPECT_EQ(screen.charAt(23, 79), 'y');
  EXPECT_EQ(word(m, kCursorPositions), 0x1800);
}

// Takes keys until none wait, so it leaves the keyboard empty and a lost or surplus key shows in
// the result.
std::string typed(Keyboard& k) {
  std::string s;
  while (auto key = k.take()) s += char(key->ascii);
  return s;
}

// ASSERT_TRUE needs a void function and leaves only this one on failure; the calling test goes on.
void type(Keyboard& k, const std::string& text) {
  for (char c : text) ASSERT_TRUE(k.push({uint8_t(c), Keyboard::scanCodeFor(uint8_t(c))}));
}

TEST(BiosDataArea, TheRingShowsTheFirstKeysWaiting) {
  Machine m(small());
  Keyboard& k = m.keyboard();
  type(k, "ab");
  EXPECT_EQ(word(m, kKeyboardHead), 0x1E);
  EXPECT_EQ(word(m, kKeyboardTail), 0x22);
  // The two 0x1E are unrelated: in the address it is the ring's first slot, in the value the scan
  // code of 'a'.
  EXPECT_EQ(word(m, kSegmentBase + 0x1E), 0x1E61) << "scan code high, ASCII low";
  EXPECT_EQ(word(m, kSegmentBase + 0x20), 0x3062);
  // One of the 16 slots stays free, since a tail equal to the head means empty. 'a' to 'o' fill
  // the ring up to 0x1E + 15 * 2 = 0x3C, and the other five keys wait in the queue.
  type(k, "cdefghijklmnopqrst");  // 20 waiting: 15 in the ring
  EXPECT_EQ(k.pending(), 20u);
  EXPECT_EQ(word(m, kKeyboardTail), 0x3C) << "full: the tail stops one slot short of the head";
  // Taking 'a' frees slot 0x1E. 'p' then goes into 0x3C, the slot kept free until now, and the
  // tail steps past the end back to 0x1E.
  ASSERT_EQ(k.take()->ascii, 'a');
  EXPECT_EQ(word(m, kKeyboardHead), 0x20);
  EXPECT_EQ(word(m, kKeyboardTail), 0x1E) << "'p' moved up into the ring, which wrapped";
  EXPECT_EQ(byte(m, kSegmentBase + 0x3C), 'p');
  EXPECT_EQ(typed(k), "bcdefghijklmnopqrst");
  EXPECT_EQ(word(m, kKeyboardHead), word(m, kKeyboardTail));
}

TEST(BiosDataArea, AProgramTakingKeysFromTheRingGetsTheNextOnes) {
  Machine m(small());
  Keyboard& k = m.keyboard();
  type(k, "abcdefghijklmnopqrst");
  std::string read;
  // 17 keys are more than the ring's 15, so the loop passes only if queued keys move up as slots
  // come free. The head also wraps once, from 0x3C to 0x1E.
  for (int i = 0; i < 17; ++i) {  // peek the key at the head, then move the head on
    uint16_t head = word(m, kKeyboardHead);
    read += char(byte(m, kSegmentBase + head));
    m.memory().write16(kKeyboardHead, uint16_t(head + 2 >= 0x3E ? 0x1E : head + 2));
    // Makes the keyboard notice the moved head and refill the ring before the next peek.
    k.synchronise();
  }
  EXPECT_EQ(read, "abcdefghijklmnopq");
  EXPECT_EQ(typed(k), "rst");
}

TEST(BiosDataArea, EmptyingTheRingFlushesEveryKey) {
  Machine m(small());
  Keyboard& k = m.keyboard();
  type(k, "abcdefghijklmnopqrst");
  // A program flushes the keyboard by setting the head to the tail. The five keys queued behind
  // the ring must go too, or they would turn up as if typed after the flush.
  m.memory().write16(kKeyboardHead, word(m, kKeyboardTail));
  EXPECT_FALSE(k.hasKey());
  type(k, "z");
  EXPECT_EQ(typed(k), "z");
}

TEST(BiosDataArea, PointersNoBiosWouldLeaveAreSetRight) {
  struct Case {
    uint32_t address;
    uint16_t value;
    const char* typed;  // after "abc" waited and "xy" came
  };
  // A head or tail that is odd or outside the ring loses the waiting keys. Bad bounds keep them: a
  // start equal to the end, an odd end, and an end of 0x20, which leaves one slot and so no room
  // for a key beside the free one. In each case the standard bounds come back.
  const Case cases[] = {
      {kKeyboardHead, 0x1F, "xy"},     {kKeyboardTail, 0x40, "xy"},    {kKeyboardHead, 0x00, "xy"},
      {kKeyboardStart, 0x3E, "abcxy"}, {kKeyboardEnd, 0x21, "abcxy"},  {kKeyboardEnd, 0x20, "abcxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.value));
    Machine m(small());
    Keyboard& k = m.keyboard();
    type(k, "abc");
    m.memory().write16(c.address, c.value);
    type(k, "xy");
    EXPECT_EQ(typed(k), c.typed);
    EXPECT_EQ(word(m, kKeyboardStart), 0x1E);
    EXPECT_EQ(word(m, kKeyboardEnd), 0x3E);
  }
}

TEST(BiosDataArea, ARingMovedElsewhereIsUsedThere) {
  Machine m(small());
  Keyboard& k = m.keyboard();
  // As an extender did it: a 64-slot ring at 0040:0100, the pointers set to its start.
  for (uint32_t at : {kKeyboardStart, kKeyboardHead, kKeyboardTail}) m.memory().write16(at, 0x100);
  m.memory().write16(kKeyboardEnd, 0x180);
  std::string text(70, 'x');
  // The first 64 characters all differ, so a key lost or swapped at the ring's end changes the
  // text read back.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('0' + i % 64);
  type(k, text);
  // 0x100 + 63 * 2 = 0x17E. The remaining 7 of the 70 keys wait in the queue.
  EXPECT_EQ(word(m, kKeyboardTail), 0x17E) << "63 keys in the ring";
  EXPECT_EQ(byte(m, kSegmentBase + 0x100), '0');
  EXPECT_EQ(typed(k), text);
}

TEST(BiosDataArea, TheKeyboardHoldsAtMostItsCapacity) {
  Machine m(small());
  Keyboard& k = m.keyboard();
  // The capacity counts the ring and the queue together. A key beyond it is refused and leaves the
  // count as it was.
  for (size_t i = 0; i < Keyboard::kCapacity; ++i) ASSERT_TRUE(k.push({'k', 0x25}));
  EXPECT_FALSE(k.push({'k', 0x25}));
  EXPECT_EQ(k.pending(), Keyboard::kCapacity);
  k.clear();
  EXPECT_FALSE(k.hasKey());
  EXPECT_EQ(word(m, kKeyboardHead), word(m, kKeyboardTail));
}

}  // namespace
}  // namespace vx::machine
