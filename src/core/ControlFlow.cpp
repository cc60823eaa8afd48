#include <algorithm>
#include <string>

#include "core/ForwardJumps.h"
#include "core/Interpreter.h"
#include "core/SourceChecks.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

ScanStep Interpreter::paceScan() {
  return [this] { platform_.console().pace(); };
}

// On a cached line, the scan's end is found once and kept with the line the scan starts after.
void Interpreter::skipBlockScanning(const Exec& x, Block block) {
  ScriptCopy& copy = x.script->copy;
  const uint32_t start = copy.position();
  const CachedLine* from = x.cached;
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

// Reached by running out of a matched case: the body ends.
void Interpreter::caseStatement(const Exec& x) {
  if (warnings_) warnings_->left(*x.script, Warnings::Block::Select);
  SkipBlock(x, Block::EndSelect);
}

bool Interpreter::caseMatches(const CaseItems& items, bool strings, int16_t selector, const std::string* textSelector) {
  if (items.always) return true;
  for (const CaseItems::Item& item : items.items) {
    if (!strings) {
      if (holds(item.op, selector, evaluator_.EvaluateInteger(item.value))) return true;
      continue;
    }
    std::string& text = operandText_[1];
    evaluator_.EvaluateString(item.value, text);
    if (holds<std::string>(item.op, *textSelector, text)) return true;
  }
  return false;
}

// The items of a case line the scan replays: kept with the line where they read nothing
// beyond it, else read afresh from the buffer, which shows the line.
const CaseItems& Interpreter::caseItemsOf(const CachedLine& line, ValueType type) {
  auto& kept = line.caseItems[type == ValueType::String ? 1 : 0];
  if (kept) return *kept;
  tokens_.show(line.view);
  auto items = std::make_unique<CaseItems>();
  readCaseItems(readContext(line.setsComparison), type, *items);
  if (!items->reusable) {
    scratchItems_ = std::move(*items);
    return scratchItems_;
  }
  kept = std::move(items);
  return *kept;
}

// The script goes on after the first "case" line of the block that matches the selector, or
// after the block's "end select" when none does. Each "case" line on the way is tokenized
// (its tokens stay in the buffer, its effects on the line state stay) and its items are
// evaluated in order. On a cached line, the scan is made once and the case lines it found are
// replayed from the cache, with their items where they read nothing beyond the line.
void Interpreter::selectCase(const Exec& x, bool strings, int16_t selector, const std::string* textSelector) {
  Script& script = *x.script;
  ScriptCopy& copy = script.copy;
  const uint32_t start = copy.position();
  const ValueType type = strings ? ValueType::String : ValueType::Integer;
  const Keyword caseKeyword = keywordNamed("case");
  // A full cache takes no more case lines: the scan reads and tokenizes them as it goes.
  const bool kept = x.cached != nullptr && x.cached->next == start && (x.cached->caseScan || !script.cache.full());
  const CaseScan* scan = kept ? &caseScanAfter(script, *x.cached) : nullptr;
  bool matched = false;
  if (!strings && scan != nullptr) {
    if (const CaseScan::Literals* literals = literalsOf(*scan)) return selectByLiterals(script, *literals, selector);
  }
  if (scan == nullptr || !scan->kept) {
    copy.setPosition(scanCases(copy, start, paceScan(), [&](uint32_t position, std::string_view text) {
      tokens_.startLine();
      if (warnings_) warnings_->atCaseLine(position);
      TokenizeLine(text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
      if (warnings_) check::statementForm(check::BodyLine{tokens_, caseKeyword}, *warnings_);
      readCaseItems(readContext(false), type, scratchItems_);
      return matched = caseMatches(scratchItems_, strings, selector, textSelector);
    }));
    if (warnings_) warnings_->selectScanned(script, start, matched);
    return;
  }
  for (const CachedLine* c : scan->caseLines) {
    if (warnings_) {
      warnings_->atCaseLine(c->position);
      if (c->noisy) retokenize(script, *c, caseKeyword);
    }
    if (!warnings_ || !c->noisy) c->replayState(lineState_, script.number);
    const CaseItems* items = c->caseItems[strings ? 1 : 0].get();
    if (items != nullptr) {
      tokens_.defer(&c->view);
    } else {
      if (!warnings_ || !c->noisy) tokens_.show(c->view);
      items = &caseItemsOf(*c, type);
    }
    if (caseMatches(*items, strings, selector, textSelector)) {
      matched = true;
      copy.setPosition(c->next);
      break;
    }
  }
  if (!matched) copy.setPosition(scan->end);
  if (warnings_) warnings_->selectScanned(script, start, matched);
}

// The first item that matches is the scan's stop; the case lines up to it replayed.
namespace {

size_t firstMatch(const CaseScan::Literals& literals, int16_t selector) {
  for (const CaseScan::Literal& item : literals.items)
    if (item.always || holds(item.op, selector, item.value)) return item.line;
  return literals.stops.size() - 1;
}

}  // namespace

void Interpreter::selectByLiterals(Script& script, const CaseScan::Literals& literals, int16_t selector) {
  size_t stop;
  if (const auto& table = literals.stopOf; !table.empty()) {
    const int32_t k = std::clamp(int32_t(selector) - literals.low, int32_t(0), int32_t(table.size() - 1));
    stop = table[size_t(k)];
  } else {
    stop = firstMatch(literals, selector);
  }
  const CaseScan::Stop& s = literals.stops[stop];
  for (const expr::TokenBuffer::View* shown : s.shown) tokens_.defer(shown);
  if (s.setsComparison) lineState_.comparisonIndex = s.comparisonIndex;
  const uint32_t start = script.copy.position();
  script.copy.moveTo(s.next);
  if (warnings_) warnings_->selectScanned(script, start, stop + 1 < literals.stops.size());
}

// What replaying each way through the scan leaves, once every case line's integer items are
// kept and all are literals (which evaluate to their values and do nothing else). With
// warnings on, no case line may be noisy: nothing is then found on the way.
const CaseScan::Literals* Interpreter::literalsOf(const CaseScan& scan) {
  if (scan.tried == CaseScan::Tried::Made) return scan.literals.get();
  if (scan.tried == CaseScan::Tried::Cannot) return nullptr;
  const bool noisy = warnings_ && std::any_of(scan.caseLines.begin(), scan.caseLines.end(),
                                              [](const CachedLine* c) { return c->noisy; });
  if (!scan.kept || scan.rareEffects || noisy) {
    scan.tried = CaseScan::Tried::Cannot;
    return nullptr;
  }
  auto literals = std::make_unique<CaseScan::Literals>();
  for (size_t k = 0; k < scan.caseLines.size(); ++k) {
    const CaseItems* items = scan.caseLines[k]->caseItems[0].get();
    if (items == nullptr) return nullptr;  // not yet: a scan that reaches the line keeps them
    if (items->always) literals->items.push_back({Comparison::None, true, 0, uint32_t(k)});
    for (const CaseItems::Item& item : items->items) {
      if (!item.value.constant()) {
        scan.tried = CaseScan::Tried::Cannot;
        return nullptr;
      }
      literals->items.push_back({item.op, false, item.value.integerConstant(), uint32_t(k)});
    }
  }
  for (size_t stop = 0; stop <= scan.caseLines.size(); ++stop) {
    const size_t last = std::min(stop + 1, scan.caseLines.size());  // the case lines replayed
    CaseScan::Stop s{stop < scan.caseLines.size() ? scan.caseLines[stop]->next : scan.end, false, 0, {}};
    int covered = 0;  // the most tokens of a later line
    for (size_t k = last; k-- > 0;) {
      const CachedLine& c = *scan.caseLines[k];
      if (c.setsComparison && !s.setsComparison) {
        s.setsComparison = true;
        s.comparisonIndex = c.comparisonIndex;
      }
      if (c.count > covered) s.shown.insert(s.shown.begin(), &c.view);
      covered = std::max(covered, c.count);
    }
    literals->stops.push_back(std::move(s));
  }
  int32_t lowest = 0, highest = 0;
  bool any = false;
  for (const CaseScan::Literal& item : literals->items) {
    if (item.always) continue;
    lowest = any ? std::min(lowest, int32_t(item.value)) : item.value;
    highest = any ? std::max(highest, int32_t(item.value)) : item.value;
    any = true;
  }
  if (highest - lowest + 3 <= CaseScan::Literals::kWidestTable && literals->stops.size() <= 0xffff) {
    literals->low = lowest - 1;
    for (int32_t v = lowest - 1; v <= highest + 1; ++v) {
      const int16_t selector = int16_t(std::clamp(v, -32768, 32767));
      literals->stopOf.push_back(uint16_t(firstMatch(*literals, selector)));
    }
  }
  scan.literals = std::move(literals);
  scan.tried = CaseScan::Tried::Made;
  return scan.literals.get();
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
    scan->rareEffects = scan->rareEffects || c->rareEffects;
  }
  if (scan->kept && !scan->rareEffects && select.runsCompiled != nullptr && !select.rareEffects)
    select.pass &= uint8_t(~CachedLine::kStops);
  select.caseScan = std::move(scan);
  return *select.caseScan;
}

void Interpreter::noLevelFree() { throw platform::RuntimeError(platform::kSubscriptOutOfRange); }

// "loop", "next" or "exit" with no loop level open.
void Interpreter::noLevelOpen() {
  if (warnings_) warnings_->noLoopOpen(tokens_.get(1), tokens_.get(2));
  throw platform::RuntimeError(platform::kSubscriptOutOfRange);
}

// The "for" line's longer way: its counter's record found first, then its bounds, its level,
// its step.
void Interpreter::forFully(const Exec& x) {
  const CompiledLine& line = *x.line;
  const Target& counter = line.target;
  const expr::ScriptVariables& variables = evaluator_.variables();
  if (counter.record < 0) variables.GetIntegerVariable(counter.name, counter.record);
  const int16_t start = evaluator_.EvaluateInteger(line.values[kSlot<Statement::For, 1>]);
  const int16_t end = evaluator_.EvaluateInteger(line.values[kSlot<Statement::For, 2>]);
  const expr::KnownRecord record{size_t(counter.record)};
  int16_t cur = variables.GetIntegerVariable(counter.name, record);
  if (pushLoop(x.script->entry, x.position)) cur = start;
  bool down = false;
  if (line.has(3)) {
    const int16_t step = evaluator_.EvaluateInteger(line.values[kSlot<Statement::For, 3>]);
    cur = int16_t(uint16_t(cur) + uint16_t(step));
    down = step < 0;
  } else {
    cur = int16_t(uint16_t(cur) + 1u);
  }
  if ((!down && end < cur) || (down && end > cur)) return forEnds(x, cur);
  variables.SetIntegerVariable(counter.name, cur, record);
}

// The loop is over: the script goes on after its "next", its level closed, the counter left
// at the value past the end.
void Interpreter::forEnds(const Exec& x, int16_t cur) {
  SkipBlock(x, Block::Next);
  popLevel(x.script->entry);
  evaluator_.variables().SetIntegerVariable(x.line->target.name, cur, expr::KnownRecord{size_t(x.line->target.record)});
}

// Exactly one level is popped, whatever kind it is.
void Interpreter::exitLoop(const Exec& x, Block block) {
  popLevel(x.script->entry);
  SkipBlock(x, block);
}

void Interpreter::exitForStatement(const Exec& x) { exitLoop(x, Block::Next); }

void Interpreter::exitDoStatement(const Exec& x) { exitLoop(x, Block::Loop); }

}  // namespace vx::core
