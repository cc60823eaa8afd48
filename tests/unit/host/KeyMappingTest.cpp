/*
 * Table-driven checks of how host key presses and typed text turn into what a BIOS-era program
 * reads. A special key or a letter with its modifiers becomes an ascii and scan code pair, the
 * modifiers alone become a byte of shift flags, and UTF-8 text becomes code page 437 bytes. The
 * tests call free functions and share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "host/CodePage437.h"
#include "host/KeyMapping.h"

namespace vx::host {
namespace {

// Both halves must match: Up and Down both have ascii 0 and differ only in scan, 0x48 against
// 0x50.
bool same(machine::Keystroke a, machine::Keystroke b) {
  return a.ascii == b.ascii && a.scan == b.scan;
}

TEST(KeyMapping, SpecialKeysAsTheBiosReportsThem) {
  struct Case {
    SpecialKey key;
    KeyModifiers modifiers;
    machine::Keystroke expected;
  };
  KeyModifiers none, shift, ctrl, alt;
  shift.leftShift = true;
  ctrl.ctrl = true;
  alt.alt = true;
  // Shift+Tab keeps Tab's scan 0x0F and only its ascii drops from 9 to 0, while a modifier on a
  // function key changes the scan itself: F1 goes from 0x3B to 0x54 with shift.
  const Case cases[] = {
      {SpecialKey::Enter, none, {13, 0x1C}},    {SpecialKey::Escape, none, {27, 0x01}},
      {SpecialKey::Backspace, none, {8, 0x0E}}, {SpecialKey::Tab, none, {9, 0x0F}},
      {SpecialKey::Tab, shift, {0, 0x0F}},      {SpecialKey::Up, none, {0, 0x48}},
      {SpecialKey::Down, none, {0, 0x50}},      {SpecialKey::Left, none, {0, 0x4B}},
      {SpecialKey::Right, none, {0, 0x4D}},     {SpecialKey::Home, none, {0, 0x47}},
      {SpecialKey::End, none, {0, 0x4F}},       {SpecialKey::PageUp, none, {0, 0x49}},
      {SpecialKey::PageDown, none, {0, 0x51}},  {SpecialKey::Insert, none, {0, 0x52}},
      {SpecialKey::Delete, none, {0, 0x53}},    {SpecialKey::F1, none, {0, 0x3B}},
      {SpecialKey::F10, none, {0, 0x44}},       {SpecialKey::F1, shift, {0, 0x54}},
      {SpecialKey::F10, ctrl, {0, 0x67}},       {SpecialKey::F2, alt, {0, 0x69}},
      {SpecialKey::F11, none, {0, 0x85}},       {SpecialKey::F12, shift, {0, 0x88}},
  };
  for (const Case& c : cases) {
    machine::Keystroke k = specialKeystroke(c.key, c.modifiers);
    EXPECT_TRUE(same(k, c.expected))
        << "key " << int(c.key) << ": got " << int(k.ascii) << "/" << int(k.scan);
  }
}

TEST(KeyMapping, CtrlAndAltLetters) {
  KeyModifiers none, ctrl, alt;
  ctrl.ctrl = true;
  alt.alt = true;
  EXPECT_FALSE(letterKeystroke('a', none));
  // Ctrl gives the letter's place in the alphabet, so a is 1 and z is 26; Alt gives ascii 0 and
  // leaves the scan code to tell the letter.
  EXPECT_TRUE(same(*letterKeystroke('a', ctrl), {1, 0x1E}));
  EXPECT_TRUE(same(*letterKeystroke('z', ctrl), {26, 0x2C}));
  EXPECT_TRUE(same(*letterKeystroke('q', alt), {0, 0x10}));
  EXPECT_FALSE(letterKeystroke('1', ctrl));
}

TEST(KeyMapping, ShiftFlagBits) {
  KeyModifiers m;
  EXPECT_EQ(biosShiftFlags(m), 0);
  m.rightShift = true;
  EXPECT_EQ(biosShiftFlags(m), 0x01);
  // Clears the right shift bit first, so 0x0E is exactly left shift 2, ctrl 4 and alt 8.
  m = {};
  m.leftShift = m.ctrl = m.alt = true;
  EXPECT_EQ(biosShiftFlags(m), 0x0E);
}

TEST(CodePage437, TypedTextBecomesCodePageBytes) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"Hello, 1+1", "Hello, 1+1"},
      {"\xC3\xA9\xC3\xBC", "\x82\x81"},      // e acute, u umlaut
      {"\xE2\x96\x91\xCF\x80", "\xB0\xE3"},  // light shade, pi
      {"\xE2\x82\xAC", ""},                  // the euro sign: not in the code page
      {"\x01\x7F", ""},                      // control codes are not typed
      {"a\xC3", "a"},                        // a cut sequence
      {"\xFF"
       "b\xC3("
       "c",
       "b(c"},  // malformed bytes are skipped
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace vx::host
