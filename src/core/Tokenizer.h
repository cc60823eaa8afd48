#pragma once
#include <cstdint>
#include <string>

#include "expr/TokenBuffer.h"

namespace vx::core {

// The per-line values the tokenizer sets besides the tokens.
struct LineState {
  int ComparisonIndex = 0;   // the last token during whose scan "<", "=" or ">" was met
  int16_t ExclusiveScript = 0;
  int16_t SemicolonSeen = 0;  // -1 when the line held a ";" by the tokenizer's rules
};

// Splits `line` (consumed from the front, as `CurrentLine` is) into tokens 1, 2, ... of the
// buffer. The caller sets `tokens.count` to 1 first. "{" hands the exclusive section to
// `currentScript`, "}" takes it away.
void TokenizeLine(std::string& line, expr::TokenBuffer& tokens, LineState& state, int16_t currentScript);

}  // namespace vx::core
