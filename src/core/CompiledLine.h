#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Operands.h"
#include "expr/CompiledExpression.h"

namespace vx::core {

struct CachedLine;

// The items of a "case" line as the "select" scan matches them against a selector of one
// type: "case else" matches always; otherwise each item in order, a value equal to the
// selector or "is" with an operator and a value.
struct CaseItems {
  struct Item {
    Comparison op;
    expr::CompiledExpression value;
  };
  bool always = false;
  std::vector<Item> items;
};

// A cached line's statement in a form made once, when the line is first read: which
// statement it is, what its tokens choose (types, operators, a step), its operands compiled
// and the variable it sets, so that running it again reads no token. A line gets this form
// only when its meaning lies within its own tokens; the others, and every statement that is
// not among these, run on their tokens.
struct CompiledLine {
  enum class Statement : uint8_t {
    Nothing,    // runs and does nothing: "end if", "end select", a line that is no statement
    Assign,     // target = operand 0 (let and name = expression), of `type`
    For,        // counter `target`; operands start, end and, with `step`, the step
    Next,       // back to the "for" line
    Do,         // opens a loop level
    LoopBack,   // a "loop" that jumps back (no condition, or an operator that is none of six)
    LoopUntil,  // operand 0 `comparison` operand 1, of `type`, ends the loop
    If,         // operand 0 `comparison` operand 1, of `type`; false skips the block
    Select,     // selector operand 0 of `type`
    Case,       // the end of a matched case's body
    ExitFor,
    ExitDo,
    Print,      // operand 0 of `type`, or nothing without operands
  };

  Statement statement = Statement::Nothing;
  ValueType type = ValueType::Integer;
  // The statement and the type together (formOf), what the dispatch looks at; with kKnown
  // once the line is known.
  mutable uint8_t form = 0;
  Comparison comparison = Comparison::None;
  bool step = false;   // "for" with a step
  bool value = false;  // "print" with an operand
  expr::Operand target;  // the variable an assignment or a "for" sets
  std::vector<expr::CompiledExpression> operands;
  // Of a "case" line: its items for an integer and for a string selector, compiled when a
  // scan first needs them (none: they read beyond the line).
  mutable std::array<std::optional<std::optional<CaseItems>>, 2> caseItems;
  mutable bool known_ = false;
  bool becomesKnown() const;

  CompiledVariable targetRef() const { return {target.text, &target.record}; }
  KnownVariable knownTarget() const { return {target.text, target.record}; }
  // Every numeric operand known and the variable it sets found (an assignment's, a "for"
  // counter's): it runs with KnownOperands from then on, and its form says so.
  static constexpr uint8_t kKnown = 0x40;  // above every form
  bool known() const {
    if (!known_) [[unlikely]] {
      known_ = becomesKnown();
      if (known_) form |= kKnown;
    }
    return known_;
  }
  // About what it costs in memory, with the case items it has so far.
  size_t footprint() const;
};

constexpr uint8_t formOf(CompiledLine::Statement statement, ValueType type) {
  return uint8_t(uint8_t(statement) * 3 + uint8_t(type));
}
constexpr uint8_t knownFormOf(CompiledLine::Statement statement, ValueType type) {
  return formOf(statement, type) | CompiledLine::kKnown;
}

// The compiled form of a line, or none when it runs on its tokens.
std::unique_ptr<const CompiledLine> compileLine(const CachedLine& line);

// The items of the "case" line `line` for a selector of `type`, compiled the first time, or
// none when matching them reads beyond the line.
[[gnu::noinline]] const CaseItems* compiledCaseItems(const CachedLine& line, ValueType type);
inline const CaseItems* caseItemsOf(const CompiledLine* compiled, const CachedLine& line, ValueType type) {
  if (compiled == nullptr) return nullptr;
  const auto& slot = compiled->caseItems[type == ValueType::String ? 1 : 0];
  if (slot) [[likely]]
    return *slot ? &**slot : nullptr;
  return compiledCaseItems(line, type);
}

}  // namespace vx::core
