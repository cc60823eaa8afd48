#pragma once
#include <string>
#include <vector>

namespace vx::machine {
class TextScreen;
}

namespace vx::host {

// The text screen's lines that a reader has not heard yet, between two looks: a line that
// changed is said whole, a line that only grew says what was added (the keys typed at a
// prompt), and when the screen scrolled, only the lines that came in below are new. Blank
// lines are not said. Lines are UTF-8, trailing blanks trimmed.
class TextChanges {
 public:
  void look(const machine::TextScreen& screen, std::vector<std::string>& said);
  // The same for lines given (25 of them, top first).
  void look(const std::vector<std::string>& lines, std::vector<std::string>& said);

 private:
  std::vector<std::string> heard_;
};

// The screen's 25 lines (as the text dump writes them).
std::vector<std::string> textLines(const machine::TextScreen& screen);

}  // namespace vx::host
