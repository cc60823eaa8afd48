#pragma once
#include <string>

namespace vx::machine {
class TextScreen;
}

namespace vx::host {

struct RgbImage;

// The 80 x 25 text screen as 25 lines of UTF-8, trailing blanks trimmed.
std::string textDump(const machine::TextScreen& screen);

// The text screen as a clipboard takes it: the lines of textDump without the empty lines
// after the last one that holds something.
std::string screenText(const machine::TextScreen& screen);

// A cell of the text screen, 0-based.
struct TextCell {
  int row = 0, column = 0;
  bool operator==(const TextCell&) const = default;
};

// The cells from one to the other in reading order, both included (either may come first),
// as a terminal selects them with the mouse.
struct TextSelection {
  TextCell from, to;
  bool holds(TextCell cell) const;
  // Their characters as UTF-8: each line's trailing blanks trimmed, lines joined by line feeds.
  std::string text(const machine::TextScreen& screen) const;
  // Shows the cells inverted in a picture of the text screen.
  void highlight(RgbImage& picture) const;
};

}  // namespace vx::host
