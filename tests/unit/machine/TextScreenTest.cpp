/*
 * Runs a TextScreen and a simple model of it through the same long series of pseudo-random
 * operations. After each step except a poke of the cursor, the cells in memory, the stored cursor
 * bytes, the text told to the listener, the beeps and the change counters must match. The model
 * keeps its own cells and cursor and never reads the machine's memory, so whatever is done to one
 * side has to be done to the other before the next comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "machine/BiosDataArea.h"
#include "machine/RealMemory.h"
#include "machine/Speaker.h"
#include "machine/TextScreen.h"

namespace vx::machine {
namespace {

constexpr int kRows = TextScreen::kRows, kColumns = TextScreen::kColumns;
constexpr uint32_t kCursor = bios_data::kCursorPositions;

// The teletype one byte at a time, as the screen once wrote it: the oracle that the screen,
// which writes runs of glyphs and moves whole rows, must agree with byte for byte.
class Teletype {
 public:
  // Row by row, two bytes a cell: the character code, then its attribute, in the order they are
  // compared with video memory.
  std::array<uint8_t, kRows * kColumns * 2> cells{};
  uint8_t column = 0, row = 0;  // as stored, possibly off the screen
  uint8_t attribute = 0x07;
  std::string heard;  // the glyphs and line ends a listener is told of ('\n' for a line end)
  int beeps = 0;
  bool wrote = false, moved = false;  // since the last look

  void write(const std::string& text) {
    for (char ch : text) switch (uint8_t(ch)) {
        case 7: ++beeps; break;
        // Backspace only moves the cursor: the cell keeps its glyph, and at column 0 nothing
        // happens.
        case 8:
          if (cursorColumn() > 0) store(cursorRow(), cursorColumn() - 1);
          break;
        case 9:
          // At least one space is written, so column 3 gives five and column 8 gives eight. In the
          // last column one space wraps to column 0, which ends the loop.
          do put(' ');
          while (cursorColumn() % 8 != 0);
          break;
        case 10: newline(); break;
        case 13: store(cursorRow(), 0); break;
        default: put(uint8_t(ch));
      }
  }
  void newline() {
    store(cursorRow(), 0);
    lineFeed();
    heard += '\n';
  }
  void clear() {
    for (int k = 0; k < kRows * kColumns; ++k) set(k, ' ');
    store(0, 0);
  }
  void setCursor(int r, int c) { store(std::clamp(r, 0, kRows - 1), std::clamp(c, 0, kColumns - 1)); }

 private:
  // A poked position is limited when it is used, not when it is stored: a column far off the
  // screen acts as the last one, yet its byte stays until the next store().
  int cursorRow() const { return std::min<int>(row, kRows - 1); }
  int cursorColumn() const { return std::min<int>(column, kColumns - 1); }
  // Compares with the limited position, so storing the last column over a poked 120 changes the
  // byte but is no move.
  void store(int r, int c) {
    if (r != cursorRow() || c != cursorColumn()) moved = true;
    row = uint8_t(r), column = uint8_t(c);
  }
  // Counts as a write even when the cell already held the same two bytes.
  void set(int cell, uint8_t code) {
    cells[size_t(cell) * 2] = code;
    cells[size_t(cell) * 2 + 1] = attribute;
    wrote = true;
  }
  // A glyph in the last column wraps at once, so the listener hears the glyph and then a line end,
  // before another code arrives.
  void put(uint8_t code) {
    const int r = cursorRow(), c = cursorColumn();
    set(r * kColumns + c, code);
    heard += char(code);
    if (c + 1 < kColumns) return store(r, c + 1);
    store(r, 0);
    lineFeed();
    heard += '\n';
  }
  void lineFeed() {
    int r = cursorRow() + 1;
    if (r >= kRows) {
      r = kRows - 1;
      // The destination lies before the source, so a forward copy is right for these overlapping
      // rows. The freed bottom row then takes the current attribute, not the one of the row above.
      std::copy(cells.begin() + kColumns * 2, cells.end(), cells.begin());
      for (int c = 0; c < kColumns; ++c) set((kRows - 1) * kColumns + c, ' ');
    }
    store(r, cursorColumn());
  }
};

// Joins the runs into one string, so the screen may split a text as it likes, but an empty run is
// a failure.
class Transcript : public TextListener {
 public:
  std::string heard;
  void onText(std::string_view codes) override {
    EXPECT_FALSE(codes.empty());
    heard += codes;
  }
  void onNewline() override { heard += '\n'; }
};

// Texts weighted towards what moves the cursor: control codes, long runs that wrap, tabs.
std::string randomText(std::mt19937& random) {
  static constexpr char kPieces[] = {'\a', '\b', '\t', '\n', '\r', '\0', 'x', ' ', char(0xFF), char(0x1B)};
  std::string text;
  // One text in thirteen has 80 to 300 codes; the others have at most twelve and may be empty.
  const int length = std::uniform_int_distribution<int>(0, 12)(random) == 0
                         ? std::uniform_int_distribution<int>(80, 300)(random)
                         : std::uniform_int_distribution<int>(0, 12)(random);
  for (int k = 0; k < length; ++k) {
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
      text += kPieces[std::uniform_int_distribution<size_t>(0, sizeof kPieces - 1)(random)];
    else
      text += char(std::uniform_int_distribution<int>(0, 255)(random));
  }
  return text;
}

TEST(TextScreen, AgreesWithTheTeletypeByteForByte) {
  std::mt19937 random(20261224);
  RealMemory memory;
  Speaker speaker;
  TextScreen screen(memory, speaker);
  Transcript transcript;
  screen.setListener(&transcript);
  Teletype oracle;
  oracle.cells.fill(0);

  for (int step = 0; step < 20000; ++step) {
    const uint64_t writesBefore = memory.videoAreaWrites(), movesBefore = screen.cursorChanges();
    oracle.wrote = oracle.moved = false;
    std::string what;
    // Values 5 to 19 all fall to the default, so three steps in four write text.
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
      case 0: {
        const uint8_t attribute = uint8_t(random());
        screen.setAttribute(attribute);
        oracle.attribute = attribute;
        what = "attribute";
        break;
      }
      case 1:
        screen.clear();
        oracle.clear();
        what = "clear";
        break;
      case 2: {
        const int r = std::uniform_int_distribution<int>(-3, 30)(random);
        const int c = std::uniform_int_distribution<int>(-3, 90)(random);
        screen.setCursor(r, c);
        oracle.setCursor(r, c);
        what = "cursor set";
        break;
      }
      case 3: {  // a program pokes the cursor, perhaps off the screen
        const uint8_t r = uint8_t(std::uniform_int_distribution<int>(0, 40)(random));
        const uint8_t c = uint8_t(std::uniform_int_distribution<int>(0, 120)(random));
        memory.write8(kCursor, c);
        memory.write8(kCursor + 1, r);
        oracle.column = c, oracle.row = r;
        // Skips the checks, as the poke goes past the screen; its effect is checked after the next
        // step that does not poke, with the flags and counters taken afresh.
        continue;
      }
      case 4:
        screen.newline();
        oracle.newline();
        what = "newline";
        break;
      default: {
        const std::string text = randomText(random);
        screen.write(text);
        oracle.write(text);
        what = "write of " + std::to_string(text.size()) + " codes";
      }
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    std::array<uint8_t, kRows * kColumns * 2> cells;
    memory.copyOut(TextScreen::kBase, cells.data(), cells.size());
    ASSERT_TRUE(cells == oracle.cells);
    ASSERT_EQ(memory.read8(kCursor), oracle.column);
    ASSERT_EQ(memory.read8(kCursor + 1), oracle.row);
    // Neither transcript is ever emptied, so each comparison covers everything heard since the
    // first step.
    ASSERT_EQ(transcript.heard, oracle.heard);
    ASSERT_EQ(speaker.beeps(), oracle.beeps);
    // Whoever shows the screen learns of every change, and of nothing when nothing changed.
    ASSERT_EQ(memory.videoAreaWrites() != writesBefore, oracle.wrote);
    // Either counter may report a step that both writes and moves, but a move without a write must
    // show in cursorChanges().
    ASSERT_EQ(memory.videoAreaWrites() != writesBefore || screen.cursorChanges() != movesBefore,
              oracle.wrote || oracle.moved);
  }
}

}  // namespace
}  // namespace vx::machine
