#include "core/Tokenizer.h"

namespace vx::core {

namespace {

// The text of `line` from the 1-based position `start` on, leading spaces removed.
std::string restFrom(const std::string& line, size_t start) {
  size_t from = start - 1;
  if (from >= line.size()) return {};
  size_t first = line.find_first_not_of(' ', from);
  return first == std::string::npos ? std::string() : line.substr(first);
}

}  // namespace

void TokenizeLine(std::string& R, expr::TokenBuffer& tokens, LineState& state, int16_t currentScript) {
  for (;;) {
    const size_t L = R.size();
    size_t nextStart = 0;
    bool endsAll = false;
    for (size_t i = 1; i <= L; ++i) {
      // After "{" the text is shorter than L: a position past its end holds no delimiter.
      if (i > R.size()) continue;
      const char c = R[i - 1];
      bool scanEnds = false;
      switch (c) {
        case ' ':
        case '(':
        case ')':
          tokens.at(tokens.count) = R.substr(0, i - 1);
          nextStart = i + 1;
          scanEnds = true;
          break;
        case ',':
          tokens.at(tokens.count) = R.substr(0, i - 1);
          nextStart = i + 2;  // the character after the comma is passed over as well
          scanEnds = true;
          break;
        case '"': {
          size_t closing = R.find('"', 1);
          size_t j = closing == std::string::npos ? 0 : closing + 1;
          tokens.at(tokens.count) = R.substr(0, j);
          nextStart = j + 2;  // the character after the closing mark is passed over as well
          scanEnds = true;
          break;
        }
        case '<':
        case '=':
        case '>':
          state.ComparisonIndex = tokens.count;
          break;
        case '{':
          state.ExclusiveScript = currentScript;
          R.erase(0, 1);
          break;
        case '}':
          state.ExclusiveScript = 0;
          if (i > 1) tokens.at(tokens.count) = R.substr(0, i - 1);
          break;
        case ';':
          tokens.at(tokens.count) = R.substr(0, i - 1);
          nextStart = i + 1;
          state.SemicolonSeen = -1;
          break;
        case '\'':
          tokens.at(tokens.count) = R.substr(0, i);
          endsAll = true;
          scanEnds = true;
          break;
        default:
          break;
      }
      if (scanEnds) break;
    }
    if (endsAll) return;
    if (nextStart > 0) {
      R = restFrom(R, nextStart);
      ++tokens.count;
      continue;
    }
    tokens.at(tokens.count) = R;
    return;
  }
}

}  // namespace vx::core
