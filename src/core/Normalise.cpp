/*
 * Trims and lower-cases script lines and cuts them into tokens, pausing at intervals for the
 * caller's step so that a very long line does not hold up the host.
 */
#include "core/Normalise.h"

namespace vx::core {

std::string normaliseLine(std::string_view line) {
  std::string s;
  appendNormalised(s, line, {});
  return s;
}

void appendNormalised(std::string& out, std::string_view line, const ScanStep& step) {
  constexpr size_t kSlice = 1u << 16;
  size_t first = line.find_first_not_of(' ');
  // A line that is empty or all spaces appends nothing; `out` keeps what it had.
  if (first == std::string_view::npos) return;
  size_t last = line.find_last_not_of(' ');
  line = line.substr(first, last - first + 1);
  for (size_t at = 0; at < line.size(); at += kSlice) {
    if (at > 0 && step) step();
    const size_t start = out.size();
    out.append(line.substr(at, kSlice));
    // Starts at `start`, so text already in `out` is not touched.
    for (size_t i = start; i < out.size(); ++i)
      if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] - 'A' + 'a');
  }
}

void splitAtSpaces(std::string_view line, expr::TokenBuffer& tokens, const ScanStep& step) {
  constexpr size_t kCharactersPerStep = 64;
  tokens.startLine();
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i % kCharactersPerStep == kCharactersPerStep - 1 && step) step();
    // The end of the line closes a token as a space does: "a " gives "a" and an empty token, an
    // empty line one empty token.
    if (i == line.size() || line[i] == ' ') {
      tokens.refer(tokens.count(), line.substr(start, i - start));
      if (i == line.size()) break;
      tokens.nextToken();
      start = i + 1;
    }
  }
}

}  // namespace vx::core
