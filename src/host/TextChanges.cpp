/*
 * Works out what a reader of the text screen has yet to hear, by comparing the screen's lines with
 * those of the look before. The old lines are first aligned with the new ones by the likeliest
 * upward scroll, then each row is compared with its counterpart. Each look leaves its lines as the
 * base for the next one.
 */
#include "host/TextChanges.h"

#include "host/TextDump.h"
#include "machine/TextScreen.h"

namespace vx::host {

namespace {

constexpr int kRows = machine::TextScreen::kRows;

// How far the screen scrolled between the lines heard and those shown: the shift that lines
// up the most lines with text on them (none, when no shift does better than none).
int scrolledBy(const std::vector<std::string>& heard, const std::vector<std::string>& shown) {
  int best = 0, bestMatches = -1;
  for (int shift = 0; shift < kRows; ++shift) {
    int matches = 0;
    for (int row = 0; row + shift < kRows; ++row)
      if (!shown[size_t(row)].empty() && shown[size_t(row)] == heard[size_t(row + shift)]) ++matches;
    // Only a strictly better count wins, so a tie keeps the smaller shift. Heard A, B, C and shown
    // B, C, D: shift 0 matches nothing, shift 1 matches two lines and is taken.
    if (matches > bestMatches) best = shift, bestMatches = matches;
  }
  return best;
}

std::string withoutLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

}  // namespace

std::vector<std::string> textLines(const machine::TextScreen& screen) {
  std::vector<std::string> lines;
  const std::string dump = textDump(screen);
  for (size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(dump.substr(start, end - start));
  lines.resize(size_t(kRows));
  return lines;
}

void TextChanges::look(const machine::TextScreen& screen, std::vector<std::string>& said) {
  look(textLines(screen), said);
}

void TextChanges::look(const std::vector<std::string>& lines, std::vector<std::string>& said) {
  std::vector<std::string> shown = lines;
  shown.resize(size_t(kRows));
  // Before the first look everything heard counts as empty, so each line with text is said whole.
  if (heard_.empty()) heard_.resize(size_t(kRows));
  const int shift = scrolledBy(heard_, shown);
  for (int row = 0; row < kRows; ++row) {
    const std::string& line = shown[size_t(row)];
    const std::string before = row + shift < kRows ? heard_[size_t(row + shift)] : std::string();
    if (line == before || line.empty()) continue;
    // Lines come trimmed, so a prompt "A>" that becomes "A> dir" grew by " dir", and "dir" is
    // said.
    const bool grew = !before.empty() && line.size() > before.size() && line.compare(0, before.size(), before) == 0;
    std::string text = grew ? withoutLeadingBlanks(std::string_view(line).substr(before.size())) : line;
    if (!text.empty()) said.push_back(std::move(text));
  }
  heard_ = std::move(shown);
}

}  // namespace vx::host
