#include "core/Normalise.h"

namespace vx::core {

std::string normaliseLine(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = line.find_last_not_of(' ');
  std::string s(line.substr(first, last - first + 1));
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

void splitAtSpaces(std::string_view line, expr::TokenBuffer& tokens) {
  tokens.startLine();
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ') {
      tokens.at(tokens.count()) = line.substr(start, i - start);
      if (i == line.size()) break;
      tokens.nextToken();
      start = i + 1;
    }
  }
}

}  // namespace vx::core
