/*
 * Draws text straight into real memory, a character byte and an attribute byte per cell, and keeps
 * no copy of the screen or the cursor. write() sorts control codes from glyphs, put() stores a
 * glyph and wraps, and newline() and lineFeed() go down and scroll. They read the cursor back from
 * the BIOS data area and move it through storeCursor(), which does no clamping, so callers must
 * pass a position on the screen.
 */
#include "machine/TextScreen.h"

#include <algorithm>

#include "machine/BiosDataArea.h"
#include "machine/RealMemory.h"
#include "machine/Speaker.h"

namespace vx::machine {

void TextScreen::clear() {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      memory_.write8(cell(r, c), ' ');
      memory_.write8(cell(r, c) + 1, attribute_);
    }
  storeCursor(0, 0);
}

// A position poked off the screen is taken as the nearest one on it.
int TextScreen::cursorRow() const {
  return std::min<int>(memory_.read8(bios_data::kCursorPositions + 1), kRows - 1);
}

int TextScreen::cursorColumn() const {
  return std::min<int>(memory_.read8(bios_data::kCursorPositions), kColumns - 1);
}

void TextScreen::storeCursor(int row, int column) {
  // Compared with the clamped position, so storing the place where the cursor already shows leaves
  // the count alone, though the bytes are still written.
  if (row != cursorRow() || column != cursorColumn()) ++cursorChanges_;
  memory_.write8(bios_data::kCursorPositions, uint8_t(column));
  memory_.write8(bios_data::kCursorPositions + 1, uint8_t(row));
}

void TextScreen::setCursor(int row, int column) {
  storeCursor(std::clamp(row, 0, kRows - 1), std::clamp(column, 0, kColumns - 1));
}

void TextScreen::write(std::string_view text) {
  for (char ch : text) {
    uint8_t code = uint8_t(ch);
    switch (code) {
      case 7:
        speaker_.beep();
        break;
      case 8:
        if (int column = cursorColumn(); column > 0) storeCursor(cursorRow(), column - 1);
        break;
      case 9:
        // At least one blank is put: from column 5 three reach column 8, from column 8 eight reach
        // 16. From column 72 the wrap to column 0 ends the loop.
        do put(' ');
        while (cursorColumn() % 8 != 0);
        break;
      case 10:
        newline();
        break;
      case 13:
        storeCursor(cursorRow(), 0);
        break;
      default:
        put(code);
    }
  }
}

void TextScreen::put(uint8_t code) {
  int row = cursorRow(), column = cursorColumn();
  memory_.write8(cell(row, column), code);
  memory_.write8(cell(row, column) + 1, attribute_);
  if (listener_ != nullptr) listener_->onChar(code);
  if (column + 1 < kColumns) {
    storeCursor(row, column + 1);
    return;
  }
  // The wrap comes as soon as column 79 is filled, so a glyph put at row 24, column 79 scrolls at
  // once.
  storeCursor(row, 0);
  lineFeed();
  if (listener_ != nullptr) listener_->onNewline();
}

void TextScreen::newline() {
  storeCursor(cursorRow(), 0);
  lineFeed();
  if (listener_ != nullptr) listener_->onNewline();
}

void TextScreen::lineFeed() {
  int row = cursorRow() + 1;
  if (row >= kRows) {
    row = kRows - 1;
    scrollUp();
  }
  storeCursor(row, cursorColumn());
}

void TextScreen::scrollUp() {
  // Rows are copied top down, so each is read before the next pass overwrites it.
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      memory_.write8(cell(r - 1, c), memory_.read8(cell(r, c)));
      memory_.write8(cell(r - 1, c) + 1, memory_.read8(cell(r, c) + 1));
    }
  for (int c = 0; c < kColumns; ++c) {
    memory_.write8(cell(kRows - 1, c), ' ');
    memory_.write8(cell(kRows - 1, c) + 1, attribute_);
  }
}

uint8_t TextScreen::charAt(int row, int column) const { return memory_.read8(cell(row, column)); }

uint8_t TextScreen::attributeAt(int row, int column) const {
  return memory_.read8(cell(row, column) + 1);
}

std::string TextScreen::rowText(int row) const {
  std::string s(kColumns, ' ');
  for (int c = 0; c < kColumns; ++c) s[c] = char(charAt(row, c));
  return s;
}

}  // namespace vx::machine
