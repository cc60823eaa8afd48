#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::machine {

class RealMemory;
class Speaker;

// Receives what is written to the text screen as a stream (the headless front end echoes it).
class TextListener {
 public:
  virtual ~TextListener() = default;
  // Character codes shown as their glyphs, in order, all on one row.
  virtual void onText(std::string_view codes) = 0;
  virtual void onNewline() = 0;
};

// The 80 x 25 colour text screen. Its characters and attributes live in real memory at
// B800:0000, two bytes a cell, so a poke there shows on the screen. The cursor lives where the
// BIOS keeps it, page 0's position in the BIOS data area (0040:0050 column, 0040:0051 row): a
// program reads it there, and the next text goes where a poke there put it. Both lie in plain
// memory, never in the adapter's window, so the screen works on their bytes directly: a text
// is written cell by cell at a position it keeps, and scrolling moves the page up a row at once.
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint32_t kBase = 0xB8000;

  TextScreen(RealMemory& memory, Speaker& speaker) : memory_(memory), speaker_(speaker) {}

  void clear();
  // 0-based row and column, kept on the screen.
  void setCursor(int row, int column);
  int cursorRow() const;
  int cursorColumn() const;
  void setAttribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t attribute() const { return attribute_; }

  // Writes text at the cursor, teletype style: BEL beeps, BS moves back, TAB goes to the next
  // multiple of 8, LF goes down, CR to column 1; every other code shows its glyph.
  void write(std::string_view text);
  // Moves the cursor to the start of the next line, scrolling at the bottom.
  void newline();

  uint8_t charAt(int row, int column) const;
  uint8_t attributeAt(int row, int column) const;
  // One row of characters, trailing blanks kept.
  std::string rowText(int row) const;

  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool v) {
    if (v != cursorVisible_) ++cursorChanges_;
    cursorVisible_ = v;
  }
  // Counts the writes that left the cursor elsewhere, and the changes of its visibility (the
  // characters live in real memory, which counts their writes).
  uint64_t cursorChanges() const { return cursorChanges_; }

  void setListener(TextListener* l) { listener_ = l; }

 private:
  struct Position {
    int row, column;
  };
  class Page;

  const uint8_t* cells() const;
  Position cursor() const;
  void storeCursor(Position at);
  void put(Page& page, Position& at, std::string_view codes);
  void lineFeed(Page& page, Position& at);

  RealMemory& memory_;
  Speaker& speaker_;
  TextListener* listener_ = nullptr;
  uint8_t attribute_ = 0x07;
  bool cursorVisible_ = true;
  uint64_t cursorChanges_ = 0;
};

}  // namespace vx::machine
