/*
 * Turns cells of the text screen into UTF-8 and works out which cells a selection covers. Whole
 * dumps and selected text share one row conversion, so both trim blanks alike. A selection keeps
 * its two ends as given and puts them in reading order at each use.
 */
#include "host/TextDump.h"

#include <algorithm>
#include <utility>

#include "host/CodePage437.h"
#include "host/FrameRenderer.h"
#include "machine/TextScreen.h"

namespace vx::host {

namespace {

using machine::TextScreen;

// Codes 0 and 255 count as blanks like the space, but are dropped only at the end of a row's
// range.
bool blank(uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// Columns `first` to `last` (included) of a row as UTF-8, trailing blanks trimmed.
std::string rowText(const TextScreen& screen, int row, int first = 0, int last = TextScreen::kColumns - 1) {
  while (last >= first && blank(screen.charAt(row, last))) --last;
  std::string out;
  for (int column = first; column <= last; ++column) out += cp437ToUtf8(screen.charAt(row, column));
  return out;
}

}  // namespace

std::string textDump(const TextScreen& screen) {
  std::string out;
  for (int r = 0; r < TextScreen::kRows; ++r) out += rowText(screen, r) + '\n';
  return out;
}

std::string screenText(const TextScreen& screen) {
  std::string out = textDump(screen);
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  // A blank screen is down to a single line feed here and becomes empty text; other text keeps the
  // line feed of its last line.
  return out == "\n" ? std::string() : out;
}

namespace {

std::pair<TextCell, TextCell> ordered(TextCell a, TextCell b) {
  if (a.row > b.row || (a.row == b.row && a.column > b.column)) std::swap(a, b);
  return {a, b};
}

}  // namespace

bool TextSelection::holds(TextCell cell) const {
  const auto [first, last] = ordered(from, to);
  if (cell.row < first.row || cell.row > last.row) return false;
  // Columns limit only the first and last rows. From row 2, column 70 to row 4, column 5, all of
  // row 3 is held.
  if (cell.row == first.row && cell.column < first.column) return false;
  return cell.row != last.row || cell.column <= last.column;
}

std::string TextSelection::text(const TextScreen& screen) const {
  const auto [first, last] = ordered(from, to);
  std::string out;
  for (int row = first.row; row <= last.row; ++row) {
    if (row > first.row) out += '\n';
    out += rowText(screen, row, row == first.row ? first.column : 0,
                   row == last.row ? last.column : TextScreen::kColumns - 1);
  }
  return out;
}

void TextSelection::highlight(RgbImage& picture) const {
  const int cellWidth = picture.width / TextScreen::kColumns, cellHeight = picture.height / TextScreen::kRows;
  // A picture with less than one pixel a cell would make the divisions below divide by zero.
  if (cellWidth == 0 || cellHeight == 0) return;
  // Pixels left over beyond the whole cells stay as they are. The exclusive or flips the three
  // colour bytes, so highlighting the same cells twice restores the picture.
  for (int y = 0; y < cellHeight * TextScreen::kRows; ++y)
    for (int x = 0; x < cellWidth * TextScreen::kColumns; ++x)
      if (holds({y / cellHeight, x / cellWidth})) picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] ^= 0xFFFFFF;
}

}  // namespace vx::host
