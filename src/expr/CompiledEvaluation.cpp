// The evaluation of compiled expressions. String arguments are views of a literal's text, of
// a variable's value or of a string kept for the argument's place, so that a line run again
// builds its strings without allocating.
#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/MathFunctions.h"
#include "expr/NumberReading.h"
#include "platform/Platform.h"

namespace vx::expr {

using Kind = Node::Kind;

// Starts at 0 and combines each term in turn under the operator stored in its node, so the first
// term is normally added to 0. Top-level operands run at depth 0, and their arguments one level
// deeper.
int16_t Evaluator::integerTerms(const CompiledExpression& e) {
  // Findings, pacing and an oracle all set the slow flag when the expression is compiled, so the
  // loop below needs no test for them on each term.
  if (e.slow()) [[unlikely]]
    return slowIntegerTerms(e);
  int16_t total = 0;
  for (const Node& o : e) total = combine(total, o.op, integerOperand(e, o, 0));
  // Comes after the loop because the records of variables are found as the evaluation reaches
  // them.
  e.noteRecords();
  return total;
}

// Indexes the double table directly, without a lookup by name. Each term must therefore be a
// double literal, a double variable whose record is already found, or a math function of one of
// these, as takeShape requires before it sets Shape::Known. A record still negative would read
// outside the table.
double Evaluator::knownDoubleTerms(const CompiledExpression& e) {
  double total = 0.0;
  const DoubleVariable* r = variables_.tables().doubleTable().data();
  auto value = [&](const Node& o) { return o.kind == Kind::Double ? o.real : r[o.record].value; };
  for (const Node& o : e) {
    if (o.kind != Kind::DoubleMath) {
      total = combine(total, o.op, value(o));
      continue;
    }
    // The argument is a fold of its own, so it is added to 0.0 first: an argument of -0 reaches
    // the function as 0, just as in doubleOperand.
    const double x = combine(0.0, PendingOperator::Add, value(e.argument(o, 0)));
    total = combine(total, o.op, applyMath(MathFunction(o.function), x));
  }
  return total;
}

double Evaluator::doubleTerms(const CompiledExpression& e) {
  double total = 0.0;
  if (e.slow()) [[unlikely]]
    return slowDoubleTerms(e);
  for (const Node& o : e) total = combine(total, o.op, doubleOperand(e, o, 0));
  e.noteRecords();
  return total;
}

// A finding alone adds nothing; a term of an oracle is its range's value.
int16_t Evaluator::slowIntegerTerms(const CompiledExpression& e) {
  int16_t total = 0;
  uint32_t k = 0;
  for (const Node& o : e) {
    paceEvery(++k);
    // A range node is the whole expression when an oracle is present, so its value is returned at
    // once. Its count field holds the last token position, not a number of tokens.
    if (o.kind == Kind::Range) return oracle_->integer(*this, o.position, o.count);
    if (o.kind == Kind::Finding && report(o)) continue;
    // The operator comes from the finding itself, even when the value comes from the node it
    // wraps: the compiler stores the wrapped copy before it sets the operator on the term.
    total = combine(total, o.op, integerOperand(e, o.kind == Kind::Finding ? e.wrapped(o) : o, 0));
  }
  return total;
}

double Evaluator::slowDoubleTerms(const CompiledExpression& e) {
  double total = 0.0;
  uint32_t k = 0;
  for (const Node& o : e) {
    paceEvery(++k);
    if (o.kind == Kind::Range) return oracle_->real(*this, o.position, o.count);
    if (o.kind == Kind::Finding && report(o)) continue;
    total = combine(total, o.op, doubleOperand(e, o.kind == Kind::Finding ? e.wrapped(o) : o, 0));
  }
  return total;
}

// The result is cleared before the terms are read, so it must not be the storage of a variable
// that the expression names. Findings need no handling in the loop, since appendOperand reports
// them.
void Evaluator::EvaluateString(const CompiledExpression& e, std::string& result) {
  if (e.constant()) {
    result.assign(e.textConstant());
    return;
  }
  result.clear();
  uint32_t k = 0;
  for (const Node& o : e) {
    if (e.slow()) [[unlikely]] {
      paceEvery(++k);
      if (o.kind == Kind::Range) {
        result = oracle_->text(*this, o.position, o.count);
        return;
      }
    }
    appendOperand(e, o, result, 0);
  }
}

// Callers count from 1, so the first pause comes with term number kPacedTerms and not at the
// start.
void Evaluator::paceEvery(uint32_t k) {
  if (k % CompiledExpression::kPacedTerms == 0) platform_.console().pace();
}

int16_t Evaluator::integerOperand(const CompiledExpression& e, const Node& o, int depth) {
  switch (o.kind) {
    case Kind::Integer: return o.integer;
    case Kind::IntegerName: return variables_.GetIntegerVariable(o.text, o.record);
    case Kind::IntegerCall: {
      Arguments a;
      argumentsOf(e, o, depth, a);
      return integerFunctionValue(IntegerFunction(o.function), a);
    }
    case Kind::IntegerMath:
      return integerMathValue(MathFunction(o.function), integerOperand(e, e.argument(o, 0), depth + 1));
    case Kind::IntegerRead: return roundToInteger(readNumber(o.text));  // stops the program
    case Kind::Finding:
      if (report(o)) return 0;
      // The wrapped node stands in the finding's place, so the depth stays the same.
      return integerOperand(e, e.wrapped(o), depth);
    default: return 0;
  }
}

double Evaluator::doubleOperand(const CompiledExpression& e, const Node& o, int depth) {
  switch (o.kind) {
    case Kind::Double: return o.real;
    case Kind::DoubleName: return variables_.GetDoubleVariable(o.text, o.record);
    case Kind::DoubleMath:
      return applyMath(MathFunction(o.function),
                       combine(0.0, PendingOperator::Add, doubleOperand(e, e.argument(o, 0), depth + 1)));
    case Kind::DoubleVal: return readNumber(stringOperand(e, e.argument(o, 0), depth + 1, 0));
    case Kind::DoubleRead: return readNumber(o.text);  // stops the program
    case Kind::Nothing: return 0.0;
    case Kind::Finding:
      if (report(o)) return 0.0;
      return doubleOperand(e, e.wrapped(o), depth);
    default: return integerOperand(e, o, depth);  // an integer operand, converted
  }
}

// The view returned for a string call points into the scratch string of this depth and slot, and
// lasts only until that pair is used again.
std::string_view Evaluator::stringOperand(const CompiledExpression& e, const Node& o, int depth, int slot) {
  switch (o.kind) {
    case Kind::Text: return o.text;
    case Kind::StringName: return variables_.GetStringVariable(o.text, o.record);
    case Kind::StringCall: {
      std::string& value = scratch(depth, slot);
      value.clear();
      appendOperand(e, o, value, depth);
      return value;
    }
    case Kind::Finding:
      if (report(o)) return {};
      return stringOperand(e, e.wrapped(o), depth, slot);
    default: return {};
  }
}

void Evaluator::appendOperand(const CompiledExpression& e, const Node& o, std::string& result, int depth) {
  switch (o.kind) {
    case Kind::Text: append(result, o.text); return;
    case Kind::StringName: append(result, variables_.GetStringVariable(o.text, o.record)); return;
    case Kind::StringCall: {
      const auto function = StringFunction(o.function);
      // The key's text is written before the arguments are evaluated, so it precedes anything
      // their evaluation does.
      if (function == StringFunction::ReadInf) platform_.console().writeText(o.text, true);
      Arguments a;
      argumentsOf(e, o, depth, a);
      stringFunctionValue(function, a, result);
      return;
    }
    case Kind::Finding:
      if (!report(o)) appendOperand(e, e.wrapped(o), result, depth);
      return;
    default: return;
  }
}

// Each argument evaluated alone, in order: a double argument is a fold of one operand.
void Evaluator::argumentsOf(const CompiledExpression& e, const Node& call, int depth, Arguments& a) {
  a.kinds = call.signature.kinds;
  for (int k = 0; k < call.signature.count; ++k) {
    const Node& argument = e.argument(call, k);
    const size_t slot = size_t(k);
    switch (a.kinds[slot]) {
      case Argument::Integer: a.integer[slot] = integerOperand(e, argument, depth + 1); break;
      case Argument::Double:
        a.real[slot] = combine(0.0, PendingOperator::Add, doubleOperand(e, argument, depth + 1));
        break;
      // The argument's index is its scratch slot, which keeps the string arguments of one call
      // apart: at depth 0, arguments 0 and 1 use scratch strings 3 and 4.
      default: a.text[slot] = stringOperand(e, argument, depth + 1, k);
    }
  }
}

// Returns true when the finding wraps no node and so has no value to give. That answer is the same
// with or without a warnings receiver; only the message depends on it.
bool Evaluator::report(const Node& finding) {
  if (platform::Diagnostics* warnings = platform_.warnings()) {
    switch (Finding(finding.function)) {
      case Finding::ModDivides: warnings->modDivides(finding.text); break;
      case Finding::StringWhereNumber: warnings->stringWhereNumber(finding.text); break;
      case Finding::DoubleWhereInteger: warnings->doubleWhereInteger(finding.text); break;
      case Finding::WordReadsZero: warnings->wordReadsZero(finding.text, functionMeant(finding.text)); break;
      case Finding::DoubleLiteralRounded: warnings->doubleLiteralRounded(finding.text); break;
      case Finding::NumberWhereString: warnings->numberWhereString(finding.text); break;
      case Finding::ReadBeyondLine: warnings->readBeyondLine(finding.text, finding.position, finding.count); break;
    }
  }
  return finding.firstArgument == Node::kNone;
}

// Each depth has three slots, so depth 2, slot 1 is string 7; a slot of 3 would fall on the next
// depth's first string. Callers hold references and views while deeper arguments add strings, so
// growth must leave existing strings in place.
std::string& Evaluator::scratch(int depth, int slot) {
  const size_t k = size_t(depth) * 3 + size_t(slot);
  while (scratch_.size() <= k) scratch_.emplace_back();
  return scratch_[k];
}

}  // namespace vx::expr
