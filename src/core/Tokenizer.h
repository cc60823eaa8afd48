#pragma once
#include <cstdint>
#include <string_view>

#include "core/ScanStep.h"
#include "expr/TokenBuffer.h"

namespace vx::core {

// The per-line values the tokenizer sets besides the tokens (`ComparisonIndex`,
// `ExclusiveScript`, `SemicolonSeen`).
struct LineState {
  int comparisonIndex = 0;      // the last token during whose scan "<", "=" or ">" was met
  int16_t exclusiveScript = 0;  // the script that holds the exclusive section, or 0
  int16_t semicolonSeen = 0;    // -1 when the line held a ";" by the tokenizer's rules
};

// Splits `line` into tokens 1, 2, ... of the buffer by the character rules of the language.
// The caller starts the line first (TokenBuffer::startLine). "{" hands the exclusive section to
// `currentScript`, "}" takes it away. Each character is looked at a bounded number of times,
// so a line costs time in proportion to its length. What the rules do quietly to what the
// line seems to say (a character swallowed after a comma, a "}" with nothing open) goes to
// `warnings` when there are any. `step`, when given, is called for each token and every so
// many characters of a long one. The tokens refer to `line`, which must stay in place until
// the buffer is materialized or they are written again.
void TokenizeLine(std::string_view line, expr::TokenBuffer& tokens, LineState& state,
                  int16_t currentScript, platform::Diagnostics* warnings = nullptr,
                  const ScanStep& step = {});

}  // namespace vx::core
