#include <string>

#include "core/Interpreter.h"
#include "core/ForwardJumps.h"
#include "core/SourceChecks.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

enum class Operator { None, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

Operator operatorOf(std::string_view op) {
  if (op == "=") return Operator::Equal;
  if (op == "<>") return Operator::NotEqual;
  if (op == "<") return Operator::Less;
  if (op == ">") return Operator::Greater;
  if (op == "<=") return Operator::LessEqual;
  if (op == ">=") return Operator::GreaterEqual;
  return Operator::None;
}

// Integers compare as numbers, strings by character codes (a beginning is the smaller).
template <typename T>
bool holds(Operator op, const T& a, const T& b) {
  switch (op) {
    case Operator::Equal: return a == b;
    case Operator::NotEqual: return a != b;
    case Operator::Less: return a < b;
    case Operator::Greater: return a > b;
    case Operator::LessEqual: return a <= b;
    case Operator::GreaterEqual: return a >= b;
    case Operator::None: return false;
  }
  return false;
}

// std::string compares its characters as unsigned codes 0 to 255 (char_traits<char>).
bool compareStrings(Operator op, const std::string& a, const std::string& b) { return holds(op, a, b); }

// Whether the "case" line in the buffer matches: "case else" always; otherwise one of its
// items, each a value equal to the selector or "is" followed by an operator and a value (an
// operator that is none of the six matches nothing).
template <typename HoldsFor>
bool caseMatches(const expr::TokenBuffer& tokens, HoldsFor holdsFor) {
  if (tokens.get(2) == "else") return true;
  for (int i = 2; i <= tokens.count; ++i) {
    if (tokens.get(i) == "is") {
      const Operator op = operatorOf(tokens.get(i + 1));
      if (op != Operator::None && holdsFor(op, i + 2)) return true;
      i += 2;
    } else if (holdsFor(Operator::Equal, i)) {
      return true;
    }
  }
  return false;
}

// The condition of an "if" line: token 2, the operator in token 3 and token 4, compared as the
// type of token 2 says. Without an operator, or of a type it does not compare, it holds: the
// block runs.
bool ifConditionHolds(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  std::string_view a = tokens.get(2);
  const Operator op = operatorOf(tokens.get(3));
  if (a.empty() || op == Operator::None) return true;
  const char type = a.back();
  if (type == '"' || type == '$') return compareStrings(op, eval.EvaluateString(2, 2), eval.EvaluateString(4, 4));
  if ((type >= '0' && type <= '9') || type == '%') return holds(op, eval.EvaluateInteger(2, 2), eval.EvaluateInteger(4, 4));
  if (type == '#') return holds(op, eval.EvaluateDouble(2, 2), eval.EvaluateDouble(4, 4));
  return true;
}

}  // namespace

ScanStep Interpreter::paceScan() {
  return [this] { platform_.console().pace(); };
}

// On a cached line, the scan's end is found once and kept with the line the scan starts after.
void Interpreter::SkipBlock(const Line& line, Block block) {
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
  if (!ifConditionHolds(tokens_, line.eval)) SkipBlock(line, Block::EndIf);
  else if (warnings_) warnings_->entered(line.script, Warnings::Block::If);
}

// The script goes on after the first "case" line of the block that matches the selector,
// or after the block's "end select" when none does. Each "case" line on the way is tokenized
// (its tokens stay in the buffer, its effects on the line state stay) and its items are
// evaluated in order. On a cached line, the scan is made once and the case lines it found are
// replayed from the cache.
void Interpreter::selectStatement(const Line& line) {
  const int count = tokens_.count;
  expr::Evaluator& eval = line.eval;
  const bool strings = !token(3).empty() && (token(3).back() == '"' || token(3).back() == '$');
  const std::string textSelector = strings ? eval.EvaluateString(3, count) : std::string();
  const int16_t selector = strings ? 0 : eval.EvaluateInteger(3, count);
  // The case value in token k compared with the selector (tokens of the "case" line).
  auto holdsFor = [&](Operator op, int k) {
    return strings ? compareStrings(op, textSelector, eval.EvaluateString(k, k))
                   : holds(op, selector, eval.EvaluateInteger(k, k));
  };
  Script& script = line.script;
  ScriptCopy& copy = script.copy;
  const uint32_t start = copy.position();
  // A full cache takes no more case lines: the scan reads and tokenizes them as it goes; so it
  // does with warnings, so that each case line is the place of its own findings.
  const bool kept = line.cached != nullptr && line.cached->next == start &&
                    (line.cached->caseScan || !script.cache.full()) && !warnings_;
  if (!kept) {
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
  const CaseScan& scan = caseScanAfter(script, *line.cached);
  for (const CachedLine* c : scan.caseLines) {
    c->replay(tokens_, lineState_, script.number);
    if (caseMatches(tokens_, holdsFor)) {
      copy.setPosition(c->next);
      return;
    }
  }
  copy.setPosition(scan.end);
}

const CaseScan& Interpreter::caseScanAfter(Script& script, const CachedLine& select) {
  if (select.caseScan) return *select.caseScan;
  std::vector<uint32_t> positions;
  auto scan = std::make_unique<CaseScan>();
  scan->end = scanCases(script.copy, select.next, paceScan(), [&](uint32_t position, std::string_view) {
    positions.push_back(position);
    return false;
  });
  for (uint32_t p : positions) scan->caseLines.push_back(&cachedLineAt(script, p));
  select.caseScan = std::move(scan);
  return *select.caseScan;
}

// Opens a loop level for the "do" or "for" line at `linePosition`, unless it is the open
// level already (the loop came back to its line). True when a level was opened.
bool Interpreter::pushLoop(ScriptEntry& entry, uint32_t linePosition) {
  if (entry.loopStack[size_t(entry.loopDepth)] == linePosition) return false;
  if (entry.loopDepth >= ScriptEntry::kLoopLevels) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
  entry.loopStack[size_t(++entry.loopDepth)] = linePosition;
  return true;
}

void Interpreter::jumpBack(Script& script) {
  const ScriptEntry& entry = script.entry;
  if (entry.loopDepth < 1) noLevelOpen();
  script.copy.setPosition(entry.loopStack[size_t(entry.loopDepth)]);
}

void Interpreter::popLevel(ScriptEntry& entry) {
  if (entry.loopDepth < 1) noLevelOpen();
  --entry.loopDepth;
}

// "loop", "next" or "exit" with no loop level open.
void Interpreter::noLevelOpen() {
  if (warnings_) warnings_->noLoopOpen(token(1), tokens_.get(2));
  throw platform::RuntimeError(platform::kSubscriptOutOfRange);
}

void Interpreter::doStatement(const Line& line) { pushLoop(line.entry(), line.position); }

void Interpreter::loopStatement(const Line& line) {
  const int count = tokens_.count;
  if (count == 1) {
    jumpBack(line.script);
    return;
  }
  expr::Evaluator& eval = line.eval;
  const int ci = lineState_.comparisonIndex;
  const Operator op = operatorOf(token(ci));
  bool ended = false;
  if (warnings_ && (op == Operator::None || ci > count)) warnings_->loopWithoutComparison();
  if (op != Operator::None) {
    std::string_view left = token(3);
    if (!left.empty() && left.back() == '$')
      ended = compareStrings(op, eval.EvaluateString(3, ci - 1), eval.EvaluateString(ci + 1, count));
    else
      ended = holds(op, eval.EvaluateInteger(3, ci - 1), eval.EvaluateInteger(ci + 1, count));
  }
  if (ended) popLevel(line.entry());
  else jumpBack(line.script);
}

void Interpreter::forStatement(const Line& line) {
  expr::Evaluator& eval = line.eval;
  std::string_view counter = token(2);
  expr::TokenHint* hint = tokens_.hint(2);
  int16_t cur = eval.variables().GetIntegerVariable(counter, hint);
  const int16_t start = eval.EvaluateInteger(4, 4);
  const int16_t end = eval.EvaluateInteger(6, 6);
  if (pushLoop(line.entry(), line.position)) cur = start;
  bool down = false;
  if (tokens_.count == 8) {
    const int16_t step = eval.EvaluateInteger(8, 8);
    cur = int16_t(uint16_t(cur) + uint16_t(step));
    down = step < 0;
  } else {
    cur = int16_t(uint16_t(cur) + 1u);
  }
  if ((!down && end < cur) || (down && end > cur)) {
    SkipBlock(line, Block::Next);
    popLevel(line.entry());
  }
  eval.variables().SetIntegerVariable(counter, cur, hint);
}

void Interpreter::exitStatement(const Line& line) {
  std::string_view what = token(2);
  if (what == "for") {
    popLevel(line.entry());
    SkipBlock(line, Block::Next);
  } else if (what == "do") {
    popLevel(line.entry());
    SkipBlock(line, Block::Loop);
  } else if (what == "gui") {
    desktop_.exitStatement(tokens_, line.eval);
  }
}

}  // namespace vx::core
