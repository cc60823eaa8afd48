/*
 * Exercises a Machine's video adapter the way a program would, through interrupt 10h, the I/O
 * ports and memory, and checks the returned registers, video memory, the palette, the fonts and
 * the count of visible changes. The helper int10() points es:di at linear address 0x20000, which
 * is where the tests then read the information blocks that the VESA calls fill in. One test needs
 * no machine and holds a data file against the default palette.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "machine/Machine.h"

namespace vx::machine {
namespace {

// The default of 2 MiB is small enough that some listed modes do not fit, which the tests of
// refused modes rely on.
MachineConfig small(uint32_t mib = 2, uint16_t granularity = 64) {
  MachineConfig c;
  c.videoMemoryMiB = mib;
  c.windowGranularityKiB = granularity;
  return c;
}

// Returns the registers as the call left them. Segment 0x2000 with offset 0 is linear 0x20000.
Registers int10(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r;
  r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
  r.es = 0x2000, r.di = 0;
  m.interrupt(0x10, r);
  return r;
}

uint16_t at16(Machine& m, uint32_t linear) { return m.memory().read16(linear); }

TEST(VideoAdapter, ControllerInformation) {
  Machine m(small(16));
  // In the VESA calls AL = 4F says that the function exists and AH = 0 that it succeeded; 0x014F
  // below is a failure.
  EXPECT_EQ(int10(m, 0x4F00).ax, 0x004F);
  // Four bytes are copied into five, so the last stays zero and ends the string.
  char signature[5] = {};
  m.memory().copyOut(0x20000, signature, 4);
  EXPECT_STREQ(signature, "VESA");
  EXPECT_EQ(at16(m, 0x20004), 0x0200);
  EXPECT_EQ(at16(m, 0x20012), 256) << "16 MiB in 64 KB units";
  // The far pointer to the mode list holds its offset first, at 0x2000E, and its segment after it.
  uint32_t list = RealMemory::linear(at16(m, 0x20010), at16(m, 0x2000E));
  std::vector<uint16_t> modes;
  // 0xFFFF ends the list and is not counted as a mode.
  for (uint16_t mode; (mode = m.memory().read16(list)) != 0xFFFF; list += 2) modes.push_back(mode);
  EXPECT_EQ(modes.size(), standardVesaModes().size());
  EXPECT_EQ(modes.front(), 0x100);
}

TEST(VideoAdapter, ModeInformationBlocks) {
  struct Case {
    uint16_t mode, granularity;
    uint16_t pitch, width, height;
    uint8_t bits, model, pages, red, green, blue;
  };
  // The pages are those beyond the first: for 0x101, 16777216 / 307200 gives 54 whole pages, so
  // 53. A 15-bit pixel takes two bytes, as a 16-bit one does, hence the pitch of 1280 for 640
  // pixels.
  const Case cases[] = {
      {0x101, 64, 640, 640, 480, 8, 4, 16 * 1024 * 1024 / (640 * 480) - 1, 0, 0, 0},
      {0x111, 64, 1280, 640, 480, 16, 6, 16 * 1024 * 1024 / (1280 * 480) - 1, 5, 6, 5},
      {0x110, 4, 1280, 640, 480, 15, 6, 16 * 1024 * 1024 / (1280 * 480) - 1, 5, 5, 5},
      {0x118, 64, 3072, 1024, 768, 24, 6, 16 * 1024 * 1024 / (3072 * 768) - 1, 8, 8, 8},
      {0x124, 64, 5120, 1280, 1024, 32, 6, 16 * 1024 * 1024 / (5120 * 1024) - 1, 8, 8, 8},
      {0x120, 64, 1280, 320, 200, 32, 6, 16 * 1024 * 1024 / (1280 * 200) - 1, 8, 8, 8},
      {0x10D, 64, 640, 320, 200, 15, 6, 16 * 1024 * 1024 / (640 * 200) - 1, 5, 5, 5},
  };
  for (const Case& c : cases) {
    Machine m(small(16, c.granularity));
    EXPECT_EQ(int10(m, 0x4F01, 0, c.mode).ax, 0x004F);
    uint32_t b = 0x20000;
    EXPECT_EQ(at16(m, b + 4), c.granularity);
    EXPECT_EQ(at16(m, b + 8), 0xA000);
    EXPECT_EQ(at16(m, b + 16), c.pitch);
    EXPECT_EQ(at16(m, b + 18), c.width);
    EXPECT_EQ(at16(m, b + 20), c.height);
    EXPECT_EQ(m.memory().read8(b + 25), c.bits);
    EXPECT_EQ(m.memory().read8(b + 27), c.model);
    EXPECT_EQ(m.memory().read8(b + 29), c.pages) << std::hex << c.mode;
    EXPECT_EQ(m.memory().read8(b + 31), c.red);
    EXPECT_EQ(m.memory().read8(b + 33), c.green);
    EXPECT_EQ(m.memory().read8(b + 35), c.blue);
  }
  Machine big(small(64));
  // 64 MiB hold 524 pages of 640 * 200 bytes, but the field is a single byte.
  int10(big, 0x4F01, 0, 0x10D);
  EXPECT_EQ(big.memory().read8(0x20000 + 29), 255) << "at most 255 pages beyond the first";
  Machine m(small());
  EXPECT_EQ(int10(m, 0x4F01, 0, 0x102).ax, 0x014F) << "not listed";
  // The mode needs 1280 * 1024 * 3 = 3932160 bytes, and 2 MiB are 2097152.
  EXPECT_EQ(int10(m, 0x4F02, 0x11B).ax, 0x014F) << "1280x1024x24 does not fit in 2 MiB";
  // A listed mode that does not fit still gets its block; bit 0 of the block's first byte tells
  // whether it can be set.
  int10(m, 0x4F01, 0, 0x11B);
  EXPECT_EQ(m.memory().read8(0x20000) & 1, 0) << "and is marked unsupported";
}

TEST(VideoAdapter, ModeSetsWindowAndDisplayStart) {
  Machine m(small(2, 16));
  VideoAdapter& v = m.video();
  EXPECT_TRUE(v.showsText());
  EXPECT_EQ(int10(m, 0x4F02, 0x111).ax, 0x004F);
  EXPECT_EQ(int10(m, 0x4F03).bx, 0x111);
  EXPECT_FALSE(v.showsText());
  EXPECT_EQ(v.screen().pitch, 1280u);
  EXPECT_EQ(v.screen().redPosition, 11);

  // DX counts in units of the granularity, here 16 KiB, so position 5 puts offset 5 * 16384 =
  // 81920 of video memory at 0xA0000.
  EXPECT_EQ(int10(m, 0x4F05, 0x0000, 0, 5).ax, 0x004F);
  m.memory().write8(0xA0000 + 7, 0x5A);  // real-memory writes reach the bank
  EXPECT_EQ(v.videoMemory()[5 * 16384 + 7], 0x5A);
  EXPECT_EQ(int10(m, 0x4F05, 0x0100).dx, 5);
  // 128 * 16 KiB is exactly 2 MiB, the first byte beyond the memory.
  EXPECT_EQ(int10(m, 0x4F05, 0x0000, 0, 128).ax, 0x014F) << "past the end of 2 MiB";

  int10(m, 0x4F07, 0x00, 0, 480);
  EXPECT_EQ(v.displayStartOffset(), 480u * 1280u);
  Registers r = int10(m, 0x4F07, 0x01);
  EXPECT_EQ(r.dx, 480);

  uint32_t sets = v.modeSetCount();
  // The display start goes back to 0 even though the memory is kept.
  int10(m, 0x4F02, 0x8111);  // bit 15: keep video memory
  EXPECT_EQ(v.videoMemory()[5 * 16384 + 7], 0x5A);
  EXPECT_EQ(v.displayStartOffset(), 0u);
  int10(m, 0x4F02, 0x111);
  EXPECT_EQ(v.videoMemory()[5 * 16384 + 7], 0);
  // Both calls count, although the mode they set was already the current one.
  EXPECT_EQ(v.modeSetCount(), sets + 2);

  int10(m, 0x0013);
  EXPECT_EQ(v.currentMode(), 0x13);
  EXPECT_EQ(v.screen().width, 320);
  // Written while a graphics mode is shown; setting text mode 3 must still leave the row blank.
  m.textScreen().write("text");
  int10(m, 0x0003);
  EXPECT_TRUE(v.showsText());
  EXPECT_EQ(m.textScreen().rowText(0), std::string(80, ' '));
}

TEST(VideoAdapter, DacPortsAndDefaultPalette) {
  Machine m(small());
  auto& ports = m.ports();
  // A reference to the live entries, so the checks below see port writes and the mode set without
  // fetching it again.
  const auto& dac = m.video().dac().entries();
  EXPECT_EQ(dac[1], (DacEntry{0, 0, 42}));
  EXPECT_EQ(dac[6], (DacEntry{42, 21, 0}));
  EXPECT_EQ(dac[31], (DacEntry{63, 63, 63}));
  EXPECT_EQ(dac[32], (DacEntry{0, 0, 63}));
  EXPECT_EQ(dac[40], (DacEntry{63, 0, 0}));
  EXPECT_EQ(dac[104], (DacEntry{0, 0, 28}));
  EXPECT_EQ(dac[247], (DacEntry{11, 12, 16}));
  EXPECT_EQ(dac[255], (DacEntry{0, 0, 0}));

  // One index serves both entries: after three components, red, green and blue, it moves on to
  // 255. The 0xFF is held as 63, the most that six bits can hold.
  ports.write(0x3C8, 254);
  for (uint8_t v : {1, 2, 3, 4, 5, 0xFF}) ports.write(0x3C9, v);
  EXPECT_EQ(dac[254], (DacEntry{1, 2, 3}));
  EXPECT_EQ(dac[255], (DacEntry{4, 5, 63}));
  // Reading has an index port of its own, and the data port then gives the three components in
  // turn.
  ports.write(0x3C7, 255);
  EXPECT_EQ(ports.read(0x3C9), 4);
  EXPECT_EQ(ports.read(0x3C9), 5);
  EXPECT_EQ(ports.read(0x3C9), 63);
  int10(m, 0x0013);
  EXPECT_EQ(dac[254], (DacEntry{0, 0, 0})) << "a mode set loads the default palette";
}

TEST(VideoAdapter, PaletteFileHoldsTheDefaultPaletteInEightBits) {
  std::ifstream in(std::string(VORANEX_SOURCE_DIR) + "/data/8bit.Wgd", std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 256 entries of three components, each a 16-bit number with its low byte first.
  ASSERT_EQ(file.size(), 256u * 6u);
  auto palette = defaultVgaPalette();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      uint8_t six = c == 0 ? palette[i].red : c == 1 ? palette[i].green : palette[i].blue;
      // The casts to uint8_t keep a byte of 0x80 or more from spreading its sign over the other
      // half where char is signed.
      int16_t value = int16_t(uint8_t(file[6 * i + 2 * c]) | uint8_t(file[6 * i + 2 * c + 1]) << 8);
      // Adding 31 rounds to the nearest: 11 gives (2805 + 31) / 63 = 45, where plain division
      // would give 44.
      ASSERT_EQ(value, (six * 255 + 31) / 63) << i << " " << c;
    }
}

TEST(VideoAdapter, RomFontsThroughTheBios) {
  Machine m(small());
  const RomFonts& fonts = m.video().fonts();
  struct Case {
    uint8_t bh;
    uint16_t height;
    const uint8_t* table;
  };
  for (Case c : {Case{0x06, 16, fonts.glyphs16.data()}, Case{0x02, 14, fonts.glyphs14.data()},
                 Case{0x03, 8, fonts.glyphs8.data()}}) {
    // BH chooses the font. The call returns the table's address in es:bp, replacing the es that
    // int10() passed in, and the glyph height in cx.
    Registers r = int10(m, 0x1130, uint16_t(c.bh << 8));
    EXPECT_EQ(r.cx, c.height);
    EXPECT_GE(r.es, 0xC000);
    // A glyph is one byte a row, so each table has 256 times the height in bytes.
    std::vector<uint8_t> rom(256u * c.height);
    m.memory().copyOut(RealMemory::linear(r.es, r.bp), rom.data(), rom.size());
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), c.table)) << int(c.bh);
    // Counts the rows of a glyph that have at least one pixel set.
    auto lit = [&](uint8_t code) {
      int n = 0;
      for (int i = 0; i < c.height; ++i) n += c.table[code * c.height + i] != 0;
      return n;
    };
    for (uint8_t code : {uint8_t(1), uint8_t('A'), uint8_t(0xB3), uint8_t(0xDB), uint8_t(0xE0)}) EXPECT_GT(lit(code), 0) << int(c.bh) << " " << int(code);
    EXPECT_EQ(lit(' '), 0);
    EXPECT_EQ(c.table[0xDB * c.height], 0xFF) << "the full block";
  }
}

TEST(VideoAdapter, ShownScreenChangesCountWhatMayShowDifferently) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as none of the lambdas captures anything.
    void (*act)(Machine&);
    bool changes;
  };
  const Case cases[] = {
      {"a VESA mode set", [](Machine& m) { int10(m, 0x4F02, 0x112); }, true},
      {"a standard mode set", [](Machine& m) { int10(m, 0x0003); }, true},
      {"a new display start", [](Machine& m) { int10(m, 0x4F07, 0, 0, 480); }, true},
      {"the display start it has", [](Machine& m) { int10(m, 0x4F07, 0, 0, 0); }, false},
      {"a DAC entry", [](Machine& m) {
         // A DAC entry takes three data writes, one for each component.
         m.ports().write(Dac::kWriteIndexPort, 5);
         for (int i = 0; i < 3; ++i) m.ports().write(Dac::kDataPort, 9);
       }, true},
      {"a byte through the window", [](Machine& m) { m.memory().write8(0xA0010, 1); }, true},
      {"a span of the window taken for writing", [](Machine& m) { m.memory().span(0xAFFF0, 16); }, true},
      {"a store through a host pointer, announced", [](Machine& m) { m.video().noteMemoryWritten(); }, true},
      {"a character on the text screen", [](Machine& m) { m.textScreen().write("x"); }, true},
      {"a poke into the text screen", [](Machine& m) { m.memory().write8(0xB8000 + 160, 'y'); }, true},
      {"the text cursor moved", [](Machine& m) { m.textScreen().setCursor(3, 4); }, true},
      {"the text cursor put where it is", [](Machine& m) { m.textScreen().setCursor(0, 0); }, false},
      {"the text cursor hidden", [](Machine& m) { m.textScreen().setCursorVisible(false); }, true},
      {"a byte of plain memory", [](Machine& m) { m.memory().write8(0x8000, 1); }, false},
      {"the window read", [](Machine& m) {
         // The const span() is a read; the non-const one, in the case above, counts as a change as
         // soon as it is taken.
         std::as_const(m.memory()).span(0xA0000, 16);
         (void)m.memory().read8(0xA0000);
       }, false},
      {"the window moved", [](Machine& m) { int10(m, 0x4F05, 0, 0, 1); }, false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh machine in a graphics mode, and the changes to the text screen are
    // expected to count there too.
    Machine m(small(16));
    int10(m, 0x4F02, 0x101);
    // Fixes the position that the case "put where it is" repeats; the count is taken only
    // afterwards, so this setup is not part of it.
    m.textScreen().setCursor(0, 0);
    const uint64_t before = m.video().shownScreenChanges();
    c.act(m);
    // Only whether the count moved matters, not by how much.
    EXPECT_EQ(m.video().shownScreenChanges() != before, c.changes) << c.what;
  }
}

// A font the user gave that cannot be read says why (a system font names its package).
TEST(VideoAdapter, AFontThatCannotBeReadSaysWhy) {
  MachineConfig c = small();
  c.romFont16Path = "/nonexistent/font.psf.gz";
  try {
    // The font is read while the machine is built, so the constructor throws and FAIL() is reached
    // only if it did not.
    Machine m(c);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read the font /nonexistent/font.psf.gz: No such file or directory");
  }
}

}  // namespace
}  // namespace vx::machine
