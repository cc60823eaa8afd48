#include <string>

#include "core/Interpreter.h"
#include "core/ForwardJumps.h"
#include "core/SourceChecks.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// Whether the "case" line in the buffer matches: "case else" always; otherwise one of its
// items, each a value equal to the selector or "is" followed by an operator and a value (an
// operator that is none of the six matches nothing).
template <typename HoldsFor>
bool caseMatches(const expr::TokenBuffer& tokens, HoldsFor holdsFor) {
  if (tokens.get(2) == "else") return true;
  for (int i = 2; i <= tokens.count; ++i) {
    if (tokens.get(i) == "is") {
      const Comparison op = comparisonOf(tokens.get(i + 1));
      if (op != Comparison::None && holdsFor(op, i + 2)) return true;
      i += 2;
    } else if (holdsFor(Comparison::Equal, i)) {
      return true;
    }
  }
  return false;
}

// The same for a "case" line's compiled items; `holdsFor` compares with one item's value.
template <typename HoldsFor>
bool caseMatches(const CaseItems& items, HoldsFor holdsFor) {
  if (items.always) return true;
  for (const CaseItems::Item& item : items.items)
    if (holdsFor(item.op, item.value)) return true;
  return false;
}

}  // namespace

ScanStep Interpreter::paceScan() {
  return [this] { platform_.console().pace(); };
}

// On a cached line, the scan's end is found once and kept with the line the scan starts after.
void Interpreter::skipBlockScanning(const Line& line, Block block) {
  ScriptCopy& copy = line.script.copy;
  const uint32_t start = copy.position();
  const CachedLine* from = line.cached;
  uint32_t end = 0;
  if (from == nullptr || from->next != start) {
    end = blockEnd(copy, start, block, paceScan());
  } else {
    uint32_t& known = from->blockEnds[size_t(block)];
    if (known == 0) known = blockEnd(copy, start, block, paceScan());
    end = known;
  }
  if (end == start && warnings_) warnings_->blockNeverClosed(textsOf(block).closing);
  copy.setPosition(end);
}

void Interpreter::ifStatement(const Line& line) {
  const Comparison op = comparisonOf(token(3));
  const std::optional<ValueType> type = comparedType(token(2));
  if (op == Comparison::None || !type) {  // no comparison: the block runs
    if (warnings_) warnings_->entered(line.script, Warnings::Block::If);
    return;
  }
  TokenOperands operands = tokenOperands(line, {{2, 2}, {4, 4}});
  compareAndSkip(line, *type, op, operands);
}

// Operand 0 compared with operand 1, left before right; a false comparison skips the block.
template <typename Operands>
void Interpreter::compareAndSkip(const Line& line, ValueType type, Comparison op, Operands& operands) {
  bool result;
  if (type == ValueType::String) {
    const std::string& a = operands.text(0);
    result = holds<std::string>(op, a, operands.text(1));
  } else if (type == ValueType::Integer) {
    const int16_t a = operands.integer(0);
    result = holds(op, a, operands.integer(1));
  } else {
    const double a = operands.real(0);
    result = holds(op, a, operands.real(1));
  }
  if (!result) SkipBlock(line, Block::EndIf);
  else if (warnings_) warnings_->entered(line.script, Warnings::Block::If);
}

void Interpreter::selectStatement(const Line& line) {
  const ValueType type = selectorType(token(3));
  TokenOperands operands = tokenOperands(line, {{3, tokens_.count}});
  selectCase(line, type, operands);
}

// The script goes on after the first "case" line of the block that matches the selector
// (operand 0), or after the block's "end select" when none does. Each "case" line on the way
// is tokenized (its tokens stay in the buffer, its effects on the line state stay) and its
// items are evaluated in order. On a cached line, the scan is made once and the case lines
// it found are replayed from the cache, with their compiled items where they have them.
template <typename Operands>
void Interpreter::selectCase(const Line& line, ValueType type, Operands& operands) {
  const bool strings = type == ValueType::String;
  const std::string* textSelector = strings ? &operands.text(0) : nullptr;
  const int16_t selector = strings ? 0 : operands.integer(0);
  expr::Evaluator& eval = line.eval;
  // The case value in token k compared with the selector (tokens of the "case" line).
  auto holdsFor = [&](Comparison op, int k) {
    return strings ? holds<std::string>(op, *textSelector, eval.EvaluateString(k, k))
                   : holds(op, selector, eval.EvaluateInteger(k, k));
  };
  auto holdsForCompiled = [&](Comparison op, const expr::CompiledExpression& value) {
    if (!strings) return holds(op, selector, eval.EvaluateInteger(value));
    std::string& text = operandText_[1];
    eval.EvaluateString(value, text);
    return holds<std::string>(op, *textSelector, text);
  };
  Script& script = line.script;
  ScriptCopy& copy = script.copy;
  const uint32_t start = copy.position();
  // A full cache takes no more case lines: the scan reads and tokenizes them as it goes; so it
  // does with warnings, so that each case line is the place of its own findings.
  const bool kept = line.cached != nullptr && line.cached->next == start &&
                    (line.cached->caseScan || !script.cache.full()) && !warnings_;
  const CaseScan* scan = kept ? &caseScanAfter(script, *line.cached) : nullptr;
  if (scan == nullptr || !scan->kept) {
    bool matched = false;
    copy.setPosition(scanCases(copy, start, paceScan(), [&](uint32_t position, std::string_view text) {
      tokens_.count = 1;
      if (warnings_) warnings_->atCaseLine(position);
      TokenizeLine(text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
      if (warnings_) check::statementForm(check::BodyLine{tokens_, Keyword::Case}, *warnings_);
      return matched = caseMatches(tokens_, holdsFor);
    }));
    if (warnings_) warnings_->selectScanned(script, start, matched);
    return;
  }
  for (const CachedLine* c : scan->caseLines) {
    bool matched;
    if (const CaseItems* items = caseItemsOf(c->compiled.get(), *c, type)) {
      c->replayState(lineState_, script.number);
      tokens_.defer(&c->view);
      matched = caseMatches(*items, holdsForCompiled);
    } else {
      c->replay(tokens_, lineState_, script.number);
      matched = caseMatches(tokens_, holdsFor);
    }
    if (matched) {
      copy.setPosition(c->next);
      return;
    }
  }
  copy.setPosition(scan->end);
}

// The case lines after a "select" line, cached with it; when the cache cannot hold them all,
// the scan is noted as not kept.
const CaseScan& Interpreter::caseScanAfter(Script& script, const CachedLine& select) {
  if (select.caseScan) return *select.caseScan;
  std::vector<uint32_t> positions;
  auto scan = std::make_unique<CaseScan>();
  scan->end = scanCases(script.copy, select.next, paceScan(), [&](uint32_t position, std::string_view) {
    positions.push_back(position);
    return false;
  });
  for (uint32_t p : positions) {
    const CachedLine* c = cacheLine(script, p);
    if (c == nullptr) {
      scan->kept = false;
      scan->caseLines.clear();
      break;
    }
    scan->caseLines.push_back(c);
  }
  select.caseScan = std::move(scan);
  return *select.caseScan;
}

void Interpreter::noLevelFree() { throw platform::RuntimeError(platform::kSubscriptOutOfRange); }

// "loop", "next" or "exit" with no loop level open.
void Interpreter::noLevelOpen() {
  if (warnings_) warnings_->noLoopOpen(token(1), tokens_.get(2));
  throw platform::RuntimeError(platform::kSubscriptOutOfRange);
}

void Interpreter::doStatement(const Line& line) { pushLoop(line.entry(), line.position); }

void Interpreter::loopStatement(const Line& line) {
  const int count = tokens_.count;
  const int ci = lineState_.comparisonIndex;
  const Comparison op = count == 1 ? Comparison::None : comparisonOf(token(ci));
  if (warnings_ && count > 1 && (op == Comparison::None || ci > count)) warnings_->loopWithoutComparison();
  if (op == Comparison::None) {  // a bare "loop", or no operator: back to the "do" line
    jumpBack(line.script);
    return;
  }
  TokenOperands operands = tokenOperands(line, {{3, ci - 1}, {ci + 1, count}});
  loopUntil(line, loopType(token(3)), op, operands);
}

// The loop ends when operand 0 `op` operand 1 holds; otherwise it goes back to its "do" line.
template <typename Operands>
void Interpreter::loopUntil(const Line& line, ValueType type, Comparison op, Operands& operands) {
  bool ended;
  if (type == ValueType::String) {
    const std::string& a = operands.text(0);
    ended = holds<std::string>(op, a, operands.text(1));
  } else {
    const int16_t a = operands.integer(0);
    ended = holds(op, a, operands.integer(1));
  }
  if (ended) popLevel(line.entry());
  else jumpBack(line.script);
}

void Interpreter::forStatement(const Line& line) {
  TokenOperands operands = tokenOperands(line, {{4, 4}, {6, 6}, {8, 8}});
  forLoop(line, {token(2), tokens_.hint(2)}, operands, tokens_.count == 8);
}

// The counter's value, start (operand 0) and end (operand 1) are read every time the line
// runs, the step (operand 2) after the level is opened.
template <typename Operands>
void Interpreter::forLoop(const Line& line, typename Operands::Variable counter, Operands& operands, bool hasStep) {
  const expr::ScriptVariables& variables = line.eval.variables();
  int16_t cur = variables.GetIntegerVariable(counter.name, counter.where());
  const int16_t start = operands.integer(0);
  const int16_t end = operands.integer(1);
  if (pushLoop(line.entry(), line.position)) cur = start;
  bool down = false;
  if (hasStep) {
    const int16_t step = operands.integer(2);
    cur = int16_t(uint16_t(cur) + uint16_t(step));
    down = step < 0;
  } else {
    cur = int16_t(uint16_t(cur) + 1u);
  }
  if ((!down && end < cur) || (down && end > cur)) {
    SkipBlock(line, Block::Next);
    popLevel(line.entry());
  }
  variables.SetIntegerVariable(counter.name, cur, counter.where());
}

void Interpreter::exitStatement(const Line& line) {
  std::string_view what = token(2);
  if (what == "for") {
    exitLoop(line, Block::Next);
  } else if (what == "do") {
    exitLoop(line, Block::Loop);
  } else if (what == "gui") {
    desktop_.exitStatement(tokens_, line.eval);
  }
}

// Exactly one level is popped, whatever kind it is.
void Interpreter::exitLoop(const Line& line, Block block) {
  popLevel(line.entry());
  SkipBlock(line, block);
}

template void Interpreter::compareAndSkip(const Line&, ValueType, Comparison, TokenOperands&);
template void Interpreter::compareAndSkip(const Line&, ValueType, Comparison, CompiledOperands&);
template void Interpreter::compareAndSkip(const Line&, ValueType, Comparison, KnownOperands&);
template void Interpreter::selectCase(const Line&, ValueType, TokenOperands&);
template void Interpreter::selectCase(const Line&, ValueType, CompiledOperands&);
template void Interpreter::loopUntil(const Line&, ValueType, Comparison, TokenOperands&);
template void Interpreter::loopUntil(const Line&, ValueType, Comparison, CompiledOperands&);
template void Interpreter::loopUntil(const Line&, ValueType, Comparison, KnownOperands&);
template void Interpreter::forLoop(const Line&, TokenVariable, TokenOperands&, bool);
template void Interpreter::forLoop(const Line&, CompiledVariable, CompiledOperands&, bool);
template void Interpreter::forLoop(const Line&, KnownVariable, KnownOperands&, bool);

}  // namespace vx::core
