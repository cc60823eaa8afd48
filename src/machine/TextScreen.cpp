#include "machine/TextScreen.h"

#include <algorithm>

#include "machine/RealMemory.h"
#include "machine/Speaker.h"

namespace vx::machine {

void TextScreen::clear() {
  noteMove(0, 0);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      memory_.write8(cell(r, c), ' ');
      memory_.write8(cell(r, c) + 1, attribute_);
    }
  row_ = 0;
  column_ = 0;
}

void TextScreen::setCursor(int row, int column) {
  const int fromRow = row_, fromColumn = column_;
  row_ = std::clamp(row, 0, kRows - 1);
  column_ = std::clamp(column, 0, kColumns - 1);
  noteMove(fromRow, fromColumn);
}

void TextScreen::write(std::string_view text) {
  const int fromRow = row_, fromColumn = column_;
  for (char ch : text) {
    uint8_t code = uint8_t(ch);
    switch (code) {
      case 7:
        speaker_.beep();
        break;
      case 8:
        if (column_ > 0) --column_;
        break;
      case 9:
        do put(' ');
        while (column_ % 8 != 0);
        break;
      case 10:
        newline();
        break;
      case 13:
        column_ = 0;
        break;
      default:
        put(code);
    }
  }
  noteMove(fromRow, fromColumn);
}

void TextScreen::put(uint8_t code) {
  memory_.write8(cell(row_, column_), code);
  memory_.write8(cell(row_, column_) + 1, attribute_);
  if (listener_ != nullptr) listener_->onChar(code);
  if (++column_ >= kColumns) {
    column_ = 0;
    lineFeed();
    if (listener_ != nullptr) listener_->onNewline();
  }
}

void TextScreen::newline() {
  ++cursorChanges_;  // a new line always moves the cursor, or scrolls the screen under it
  column_ = 0;
  lineFeed();
  if (listener_ != nullptr) listener_->onNewline();
}

void TextScreen::lineFeed() {
  if (++row_ >= kRows) {
    row_ = kRows - 1;
    scrollUp();
  }
}

void TextScreen::scrollUp() {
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
