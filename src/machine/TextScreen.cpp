#include "machine/TextScreen.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "machine/BiosDataArea.h"
#include "machine/RealMemory.h"
#include "machine/Speaker.h"

namespace vx::machine {
namespace {

constexpr size_t kRowBytes = TextScreen::kColumns * 2;
constexpr size_t kPageBytes = kRowBytes * TextScreen::kRows;
constexpr std::string_view kTabSpaces = "        ";

// The codes that move the cursor or beep; every other code shows its glyph.
constexpr bool isControl(uint8_t code) {
  return code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
}

// How many of the codes at the start of `text`, at most `room`, show as glyphs.
size_t glyphRun(std::string_view text, size_t room) {
  size_t n = 0;
  while (n < text.size() && n < room && !isControl(uint8_t(text[n]))) ++n;
  return n;
}

void blank(uint8_t* cells, size_t count, uint8_t attribute) {
  for (size_t k = 0; k < count; ++k) {
    cells[2 * k] = ' ';
    cells[2 * k + 1] = attribute;
  }
}

}  // namespace

// The page's bytes for writing, taken when the first of them is written: taking them counts a
// write of the video area, and a text that only moves the cursor writes none.
class TextScreen::Page {
 public:
  explicit Page(RealMemory& memory) : memory_(memory) {}
  uint8_t* cells() {
    if (cells_ == nullptr) cells_ = memory_.span(kBase, kPageBytes);
    return cells_;
  }

 private:
  RealMemory& memory_;
  uint8_t* cells_ = nullptr;
};

const uint8_t* TextScreen::cells() const { return std::as_const(memory_).span(kBase, kPageBytes); }

// A position poked off the screen is taken as the nearest one on it.
TextScreen::Position TextScreen::cursor() const {
  const uint8_t* stored = std::as_const(memory_).span(bios_data::kCursorPositions, 2);
  return {std::min<int>(stored[1], kRows - 1), std::min<int>(stored[0], kColumns - 1)};
}

void TextScreen::storeCursor(Position at) {
  const Position was = cursor();
  if (at.row != was.row || at.column != was.column) ++cursorChanges_;
  uint8_t* stored = memory_.span(bios_data::kCursorPositions, 2);
  stored[0] = uint8_t(at.column);
  stored[1] = uint8_t(at.row);
}

void TextScreen::clear() {
  Page page(memory_);
  blank(page.cells(), kPageBytes / 2, attribute_);
  storeCursor({0, 0});
}

void TextScreen::setCursor(int row, int column) {
  storeCursor({std::clamp(row, 0, kRows - 1), std::clamp(column, 0, kColumns - 1)});
}

// The glyphs go in runs, each as far as the row reaches. The cursor is stored once all is
// written, if anything but a beep or a backspace in column 1 came (storing brings a position
// poked off the screen onto it).
void TextScreen::write(std::string_view text) {
  Page page(memory_);
  Position at = cursor();
  bool moves = false;
  for (size_t k = 0; k < text.size();) {
    if (size_t n = glyphRun(text.substr(k), size_t(kColumns - at.column))) {
      put(page, at, text.substr(k, n));
      k += n;
      moves = true;
      continue;
    }
    const char code = text[k++];
    moves = moves || (code != 7 && !(code == 8 && at.column == 0));
    switch (code) {
      case 7:
        speaker_.beep();
        break;
      case 8:
        if (at.column > 0) --at.column;
        break;
      case 9:  // spaces to the next multiple of 8 (the row ends at one)
        put(page, at, kTabSpaces.substr(size_t(at.column % 8)));
        break;
      case 10:
        at.column = 0;
        lineFeed(page, at);
        break;
      case 13:
        at.column = 0;
        break;
    }
  }
  if (moves) storeCursor(at);
}

// Codes that fit in the row from `at` on; the cursor goes on after them, to the next row
// when they fill it.
void TextScreen::put(Page& page, Position& at, std::string_view codes) {
  uint8_t* cell = page.cells() + (at.row * kColumns + at.column) * 2;
  for (char code : codes) {
    *cell++ = uint8_t(code);
    *cell++ = attribute_;
  }
  if (listener_ != nullptr) listener_->onText(codes);
  at.column += int(codes.size());
  if (at.column < kColumns) return;
  at.column = 0;
  lineFeed(page, at);
}

void TextScreen::newline() {
  Page page(memory_);
  Position at = cursor();
  at.column = 0;
  lineFeed(page, at);
  storeCursor(at);
}

// Down a row, the page moving up a row at the bottom; the listener hears of every line ended.
void TextScreen::lineFeed(Page& page, Position& at) {
  if (++at.row == kRows) {
    at.row = kRows - 1;
    uint8_t* cells = page.cells();
    std::memmove(cells, cells + kRowBytes, kPageBytes - kRowBytes);
    blank(cells + kPageBytes - kRowBytes, kColumns, attribute_);
  }
  if (listener_ != nullptr) listener_->onNewline();
}

uint8_t TextScreen::charAt(int row, int column) const { return cells()[(row * kColumns + column) * 2]; }

uint8_t TextScreen::attributeAt(int row, int column) const {
  return cells()[(row * kColumns + column) * 2 + 1];
}

std::string TextScreen::rowText(int row) const {
  std::string s(kColumns, ' ');
  for (int c = 0; c < kColumns; ++c) s[c] = char(charAt(row, c));
  return s;
}

int TextScreen::cursorRow() const { return cursor().row; }

int TextScreen::cursorColumn() const { return cursor().column; }

}  // namespace vx::machine
