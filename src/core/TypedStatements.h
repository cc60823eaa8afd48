#pragma once
// The bodies of the TYPED rows of the statement table: a form for each type of their values,
// and one (Known) for a kept line whose variables were all found by its first run, which
// folds over the records without a look-up. Only the executor includes this.
#include <string>
#include <type_traits>

#include "core/Interpreter.h"
#include "platform/Platform.h"

namespace vx::core {

// The values of a line's operands as its body asks for them, each evaluated when it is asked
// for; a string is built in the statement's string for its place (two at most).
template <bool Known>
class Values {
 public:
  Values(expr::Evaluator& eval, std::array<std::string, 2>& texts, const CompiledLine& line)
      : eval_(eval), texts_(texts), line_(line) {}

  [[gnu::always_inline]] int16_t integer(size_t slot) {
    if constexpr (Known)
      return eval_.KnownInteger(line_.values[slot]);
    else
      return eval_.EvaluateInteger(line_.values[slot]);
  }
  [[gnu::always_inline]] double real(size_t slot) {
    if constexpr (Known)
      return eval_.KnownDouble(line_.values[slot]);
    else
      return eval_.EvaluateDouble(line_.values[slot]);
  }
  // Valid until the value of that place is built again.
  const std::string& text(size_t slot, size_t place = 0) {
    eval_.EvaluateString(line_.values[slot], texts_[place]);
    return texts_[place];
  }

 private:
  expr::Evaluator& eval_;
  std::array<std::string, 2>& texts_;
  const CompiledLine& line_;
};

// The variable's record as the tables take it: the index a first look-up keeps, or the one
// found already.
template <bool Known>
[[gnu::always_inline]] inline decltype(auto) recordOf(const Target& t) {
  if constexpr (Known)
    return expr::KnownRecord{size_t(t.record)};
  else
    return (t.record);
}

// The target is looked up (and made) after its value is evaluated.
template <ValueType T, bool Known>
void Interpreter::assignStatement(const Exec& x) {
  Values<Known> values(evaluator_, operandText_, x.line);
  const expr::ScriptVariables& variables = evaluator_.variables();
  const Target& target = x.line.target;
  constexpr size_t value = kSlot<Statement::Assign, 0>;
  if constexpr (T == ValueType::String)
    variables.SetStringVariable(target.name, values.text(value), recordOf<Known>(target));
  else if constexpr (T == ValueType::Integer)
    variables.SetIntegerVariable(target.name, values.integer(value), recordOf<Known>(target));
  else
    variables.SetDoubleVariable(target.name, values.real(value), recordOf<Known>(target));
}

template <ValueType T, bool Known>
void Interpreter::letStatement(const Exec& x) {
  static_assert(kSlot<Statement::Let, 0> == kSlot<Statement::Assign, 0>);
  assignStatement<T, Known>(x);
}

// The counter's value, start and end are read every time the line runs, the step after the
// level is opened. The counter is an integer variable whatever its name.
template <ValueType, bool Known>
void Interpreter::forStatement(const Exec& x) {
  Values<Known> values(evaluator_, operandText_, x.line);
  const expr::ScriptVariables& variables = evaluator_.variables();
  const Target& counter = x.line.target;
  ScriptEntry& entry = x.script.entry;
  int16_t cur = variables.GetIntegerVariable(counter.name, recordOf<Known>(counter));
  const int16_t start = values.integer(kSlot<Statement::For, 1>);
  const int16_t end = values.integer(kSlot<Statement::For, 2>);
  if (pushLoop(entry, x.position)) cur = start;
  bool down = false;
  if (x.line.has(3)) {
    const int16_t step = values.integer(kSlot<Statement::For, 3>);
    cur = int16_t(uint16_t(cur) + uint16_t(step));
    down = step < 0;
  } else {
    cur = int16_t(uint16_t(cur) + 1u);
  }
  if ((!down && end < cur) || (down && end > cur)) {
    SkipBlock(x, Block::Next);
    popLevel(entry);
  }
  variables.SetIntegerVariable(counter.name, cur, recordOf<Known>(counter));
}

// Operand 0 compared with operand 1, left before right; a false comparison skips the block.
// With no comparison (no operator, or a token 2 of no type) the block runs.
template <ValueType T, bool Known>
void Interpreter::ifStatement(const Exec& x) {
  const Comparison op = x.line.comparison;
  if (op == Comparison::None) {
    if (warnings_) warnings_->entered(x.script, Warnings::Block::If);
    return;
  }
  Values<Known> values(evaluator_, operandText_, x.line);
  bool result;
  if constexpr (T == ValueType::String) {
    const std::string& a = values.text(0, 0);
    result = holds<std::string>(op, a, values.text(1, 1));
  } else if constexpr (T == ValueType::Integer) {
    const int16_t a = values.integer(0);
    result = holds(op, a, values.integer(1));
  } else {
    const double a = values.real(0);
    result = holds(op, a, values.real(1));
  }
  if (!result) SkipBlock(x, Block::EndIf);
  else if (warnings_) warnings_->entered(x.script, Warnings::Block::If);
}

// The loop ends when operand 0 `op` operand 1 holds; otherwise it goes back to its "do" line.
// An operator that is none of the six, at an earlier line's comparison position, goes back.
template <ValueType T, bool Known>
void Interpreter::loopUntilStatement(const Exec& x) {
  const Comparison op = x.line.comparison;
  if (warnings_ && (op == Comparison::None || x.line.comparisonIndex > x.line.count)) warnings_->loopWithoutComparison();
  if (op == Comparison::None) {
    jumpBack(x.script);
    return;
  }
  Values<Known> values(evaluator_, operandText_, x.line);
  bool ended;
  if constexpr (T == ValueType::String) {
    const std::string& a = values.text(0, 0);
    ended = holds<std::string>(op, a, values.text(1, 1));
  } else {
    const int16_t a = values.integer(0);
    ended = holds(op, a, values.integer(1));
  }
  if (ended) popLevel(x.script.entry);
  else jumpBack(x.script);
}

// "print" never uses the double evaluator: an operand that is no string is printed as an
// integer.
template <ValueType T, bool Known>
void Interpreter::printStatement(const Exec& x) {
  Values<Known> values(evaluator_, operandText_, x.line);
  if (!x.line.has(0)) return printText(x, {});
  if constexpr (T == ValueType::String) {
    printText(x, values.text(0));
  } else {
    const int16_t v = values.integer(0);
    printText(x, (v >= 0 ? " " : "") + std::to_string(v));
  }
}

template <ValueType T, bool Known>
void Interpreter::selectStatement(const Exec& x) {
  Values<Known> values(evaluator_, operandText_, x.line);
  if constexpr (T == ValueType::String) selectCase(x, true, 0, &values.text(0));
  else selectCase(x, false, values.integer(0), nullptr);
}

}  // namespace vx::core
