#pragma once
// The bodies of the TYPED rows of the statement table, a form for each type of their values,
// and the short bodies of the lines the executor runs in place (runCached). Only the executor
// and the scheduler's loops include this.
#include <string>
#include <type_traits>

#include "core/Interpreter.h"
#include "platform/Platform.h"

namespace vx::core {

// The values of a line's operands as its body asks for them, each evaluated when it is asked
// for; a string is built in the statement's string for its place (two at most).
class Values {
 public:
  Values(expr::Evaluator& eval, std::array<std::string, 2>& texts, const CompiledLine& line)
      : eval_(eval), texts_(texts), line_(line) {}

  [[gnu::always_inline]] int16_t integer(size_t slot) { return eval_.EvaluateInteger(line_.values[slot]); }
  [[gnu::always_inline]] double real(size_t slot) { return eval_.EvaluateDouble(line_.values[slot]); }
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

// The target is looked up (and made) after its value is evaluated. An integer value in a
// short form, for a target found already, is stored without a call; so is a double value of
// a target found already.
template <ValueType T>
[[gnu::always_inline]] inline void Interpreter::assignStatement(const Exec& x) {
  constexpr size_t value = kSlot<Statement::Assign, 0>;
  const Target& target = x.line->target;
  if constexpr (T == ValueType::Integer) {
    int16_t v;
    if (target.record >= 0 && evaluator_.shortInteger(x.line->values[value], v)) {
      evaluator_.variables().SetIntegerVariable(target.name, v, expr::KnownRecord{size_t(target.record)});
      return;
    }
  } else if constexpr (T == ValueType::Double) {
    if (target.record >= 0) {
      const double v = evaluator_.EvaluateDouble(x.line->values[value]);
      evaluator_.variables().SetDoubleVariable(target.name, v, expr::KnownRecord{size_t(target.record)});
      return;
    }
  }
  assignFully<T>(x);
}

template <ValueType T>
void Interpreter::assignFully(const Exec& x) {
  constexpr size_t value = kSlot<Statement::Assign, 0>;
  Values values(evaluator_, operandText_, *x.line);
  const expr::ScriptVariables& variables = evaluator_.variables();
  const Target& target = x.line->target;
  if constexpr (T == ValueType::String)
    variables.SetStringVariable(target.name, values.text(value), target.record);
  else if constexpr (T == ValueType::Integer)
    variables.SetIntegerVariable(target.name, values.integer(value), target.record);
  else
    variables.SetDoubleVariable(target.name, values.real(value), target.record);
}

template <ValueType T>
[[gnu::always_inline]] inline void Interpreter::letStatement(const Exec& x) {
  static_assert(kSlot<Statement::Let, 0> == kSlot<Statement::Assign, 0>);
  assignStatement<T>(x);
}

// The counter's value, start and end are read every time the line runs, the step after the
// level is opened. The counter is an integer variable whatever its name. Its record is found
// (and made) before the bounds are evaluated; its value is read after them, which reads the
// same, for an evaluation assigns no variable. A loop that goes on, its level open, its
// counter found and its bounds in short forms, runs without a call.
template <ValueType>
[[gnu::always_inline]] inline void Interpreter::forStatement(const Exec& x) {
  const CompiledLine& line = *x.line;
  const Target& counter = line.target;
  const ScriptEntry& entry = x.script->entry;
  int16_t start, end, step = 1;
  if (counter.record >= 0 && evaluator_.shortInteger(line.values[kSlot<Statement::For, 1>], start) &&
      evaluator_.shortInteger(line.values[kSlot<Statement::For, 2>], end) &&
      entry.loopStack[size_t(entry.loopDepth)] == x.position &&
      (!line.has(3) || evaluator_.shortInteger(line.values[kSlot<Statement::For, 3>], step))) [[likely]] {
    const expr::ScriptVariables& variables = evaluator_.variables();
    const expr::KnownRecord record{size_t(counter.record)};
    const int16_t cur = int16_t(uint16_t(variables.GetIntegerVariable(counter.name, record)) + uint16_t(step));
    if (step < 0 ? end > cur : end < cur) return forEnds(x, cur);
    variables.SetIntegerVariable(counter.name, cur, record);
    return;
  }
  forFully(x);
}

// The same when the end and the step are literals, which evaluate to their values and do
// nothing else: a loop that goes on reads only its counter.
[[gnu::always_inline]] inline void Interpreter::forToConstant(const Exec& x) {
  const CompiledLine& line = *x.line;
  const Target& counter = line.target;
  const ScriptEntry& entry = x.script->entry;
  if (counter.record >= 0 && entry.loopStack[size_t(entry.loopDepth)] == x.position) [[likely]] {
    const int16_t end = line.values[kSlot<Statement::For, 2>].integerConstant();
    const int16_t step = line.has(3) ? line.values[kSlot<Statement::For, 3>].integerConstant() : int16_t(1);
    const expr::ScriptVariables& variables = evaluator_.variables();
    const expr::KnownRecord record{size_t(counter.record)};
    const int16_t cur = int16_t(uint16_t(variables.GetIntegerVariable(counter.name, record)) + uint16_t(step));
    if (step < 0 ? end > cur : end < cur) return forEnds(x, cur);
    variables.SetIntegerVariable(counter.name, cur, record);
    return;
  }
  forFully(x);
}

// Operand 0 compared with operand 1, left before right; a false comparison skips the block.
// With no comparison (no operator, or a token 2 of no type) the block runs.
template <ValueType T>
[[gnu::always_inline]] inline void Interpreter::ifStatement(const Exec& x) {
  const Comparison op = x.line->comparison;
  if constexpr (T == ValueType::Integer) {
    int16_t a, b;
    if (op != Comparison::None && evaluator_.shortInteger(x.line->values[0], a) &&
        evaluator_.shortInteger(x.line->values[1], b)) {
      if (!holds(op, a, b)) SkipBlock(x, Block::EndIf);
      else if (warnings_) warnings_->entered(*x.script, Warnings::Block::If);
      return;
    }
  }
  ifFully<T>(x);
}

template <ValueType T>
void Interpreter::ifFully(const Exec& x) {
  const Comparison op = x.line->comparison;
  if (op == Comparison::None) {
    if (warnings_) warnings_->entered(*x.script, Warnings::Block::If);
    return;
  }
  Values values(evaluator_, operandText_, *x.line);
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
  else if (warnings_) warnings_->entered(*x.script, Warnings::Block::If);
}

// The loop ends when operand 0 `op` operand 1 holds; otherwise it goes back to its "do" line.
// An operator that is none of the six, at an earlier line's comparison position, goes back.
template <ValueType T>
[[gnu::always_inline]] inline void Interpreter::loopUntilStatement(const Exec& x) {
  const Comparison op = x.line->comparison;
  if constexpr (T == ValueType::Integer) {
    int16_t a, b;
    // Short forms find nothing; a comparison of the line's own is none that warnings look at.
    if (op != Comparison::None && (!warnings_ || x.line->comparisonIndex <= x.line->count) &&
        evaluator_.shortInteger(x.line->values[0], a) && evaluator_.shortInteger(x.line->values[1], b)) {
      if (holds(op, a, b)) popLevel(x.script->entry);
      else jumpBack(*x.script);
      return;
    }
  }
  loopFully<T>(x);
}

template <ValueType T>
void Interpreter::loopFully(const Exec& x) {
  const Comparison op = x.line->comparison;
  if (warnings_ && (op == Comparison::None || x.line->comparisonIndex > x.line->count)) warnings_->loopWithoutComparison();
  if (op == Comparison::None) {
    jumpBack(*x.script);
    return;
  }
  Values values(evaluator_, operandText_, *x.line);
  bool ended;
  if constexpr (T == ValueType::String) {
    const std::string& a = values.text(0, 0);
    ended = holds<std::string>(op, a, values.text(1, 1));
  } else {
    const int16_t a = values.integer(0);
    ended = holds(op, a, values.integer(1));
  }
  if (ended) popLevel(x.script->entry);
  else jumpBack(*x.script);
}

inline void Interpreter::doStatement(const Exec& x) { pushLoop(x.script->entry, x.position); }

inline void Interpreter::nextStatement(const Exec& x) { jumpBack(*x.script); }

inline void Interpreter::loopBackStatement(const Exec& x) { jumpBack(*x.script); }

// "end if", "end select", "end" with a comment: nothing.
inline void Interpreter::endBlockStatement(const Exec& x) {
  if (warnings_) warnings_->endLine(*x.script, x.line->word);
}

// The commonest forms tested in turn, each then run with its body inlined.
inline void Interpreter::runCached(const CachedLine& line) {
  const Exec& x = line.exec;
  switch (line.inPlace) {
    case InPlace::No: return line.runner(*this, x);
    case InPlace::Next: return nextStatement(x);
    case InPlace::AssignInteger: return assignStatement<ValueType::Integer>(x);
    case InPlace::ForToConstant: return forToConstant(x);
    case InPlace::IfInteger: return ifStatement<ValueType::Integer>(x);
    case InPlace::EndBlock: return endBlockStatement(x);
    case InPlace::LoopUntilInteger: return loopUntilStatement<ValueType::Integer>(x);
    case InPlace::Do: return doStatement(x);
    case InPlace::AssignDouble: return assignStatement<ValueType::Double>(x);
  }
  __builtin_unreachable();  // every form is one of these
}

// "print" never uses the double evaluator: an operand that is no string is printed as an
// integer.
template <ValueType T>
void Interpreter::printStatement(const Exec& x) {
  Values values(evaluator_, operandText_, *x.line);
  if (!x.line->has(0)) return printText(x, {});
  if constexpr (T == ValueType::String) {
    printText(x, values.text(0));
  } else {
    const int16_t v = values.integer(0);
    printText(x, (v >= 0 ? " " : "") + std::to_string(v));
  }
}

template <ValueType T>
void Interpreter::selectStatement(const Exec& x) {
  Values values(evaluator_, operandText_, *x.line);
  if constexpr (T == ValueType::String) {
    selectCase(x, true, 0, &values.text(0));
  } else {
    const int16_t selector = values.integer(0);
    // A scan replayed from the cache whose items are literals goes straight to its stop.
    if (const CachedLine* c = x.cached; c != nullptr && c->caseScan && c->caseScan->literals &&
                                        x.script->copy.position() == c->next) [[likely]]
      return selectByLiterals(*x.script, *c->caseScan->literals, selector);
    selectCase(x, false, selector, nullptr);
  }
}

}  // namespace vx::core
