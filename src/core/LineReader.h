#pragma once
#include "core/CompiledLine.h"
#include "core/Tokenizer.h"
#include "expr/TokenBuffer.h"

namespace vx::expr {
class RangeEvaluator;
}

namespace vx::core {

// Where the reader reads a line: the buffer that shows its tokens, with what earlier lines
// left beyond them, and the line state it was tokenized into.
struct ReadContext {
  const expr::TokenBuffer& tokens;
  const LineState& state;
  // The line itself set ComparisonIndex (a cached line knows; elsewhere it is taken as not).
  bool ownComparison = false;
  // With warnings on, what the evaluation of the operands finds is reported as they run.
  platform::Diagnostics* warnings = nullptr;
  // The tests' oracle: every operand evaluated by it, on the tokens.
  const expr::RangeEvaluator* oracle = nullptr;
  void (*pace)(void*) = nullptr;
  void* paceWith = nullptr;
};

// The one reader of a line's tokens: the line in the buffer (tokens 1 to TokenCount, and the
// leftovers beyond) made into its compiled form by its row of the statement table.
void readLine(const ReadContext& context, CompiledLine& out);

// The items of the "case" line in the buffer, for a selector of `type`.
void readCaseItems(const ReadContext& context, ValueType type, CaseItems& out);

}  // namespace vx::core
