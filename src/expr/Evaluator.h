#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "expr/CompiledExpression.h"
#include "expr/ExpressionEnvironment.h"
#include "expr/Fold.h"
#include "expr/FunctionSignatures.h"
#include "expr/MathFunctions.h"
#include "expr/Random.h"
#include "expr/RangeEvaluator.h"
#include "expr/VariableTables.h"

namespace vx::platform {
class Platform;
}

namespace vx::expr {

// The evaluation of compiled expressions (CompiledExpression.h): strictly left to right, no
// precedence, a pending operator combining the running total with every operand's value;
// each function's arguments evaluated in order and then the function applied to their
// values.
//
// An evaluator works for one script at a time: its variable look-ups go to that script's
// variables.
class Evaluator {
 public:
  // The longest string an evaluation builds; a longer one is a fatal "Out of string space".
  static constexpr size_t kLongestString = 32767;

  Evaluator(ScriptVariables variables, platform::Platform& platform, ExpressionEnvironment& environment,
            RandomGenerator& random)
      : variables_(variables), platform_(platform), environment_(environment), random_(random) {}

  // From now on the evaluator works for the script `owner`.
  void workFor(int16_t owner) { variables_ = ScriptVariables(variables_.tables(), owner); }
  // The variables of the script the evaluator works for (statements assign through it).
  const ScriptVariables& variables() const { return variables_; }
  platform::Platform& platform() { return platform_; }
  // The evaluator of the ranges an oracle's compilation leaves to it (tests only).
  void useOracle(const RangeEvaluator* oracle) { oracle_ = oracle; }

  // An expression in a short form (CompiledExpression::Shape) is one step of the fold over
  // its records, with nothing to look up; any other takes its terms in turn. A fold that stops
  // the program stops it the same way, at the same operand.
  [[gnu::always_inline]] int16_t EvaluateInteger(const CompiledExpression& e) {
    int16_t value;
    return shortInteger(e, value) ? value : integerTerms(e);
  }
  // The value of an expression in a short form, found without a call; false for any other.
  [[gnu::always_inline]] bool shortInteger(const CompiledExpression& e, int16_t& value) const {
    using Shape = CompiledExpression::Shape;
    using enum PendingOperator;
    // (Tests in turn, the commonest first, rather than a jump on the shape: an indirect jump
    // that every line of a kind shares is mispredicted far more often.)
    const IntegerVariable* r = variables_.tables().integerTable().data();
    const Shape shape = e.shape();
    if (shape == Shape::Record) {
      value = r[e.recordA()].value;
    } else if (shape == Shape::Constant) {
      value = e.integerConstant();
    } else if (shape == Shape::RecordAddLiteral) {
      value = combine(r[e.recordA()].value, Add, e.integerLiteral());
    } else if (shape == Shape::Known) {
      int16_t total = 0;
      for (const Node& o : e) total = combine(total, o.op, o.record >= 0 ? r[o.record].value : o.integer);
      value = total;
    } else if (shape == Shape::RecordAddRecord) {
      value = combine(r[e.recordA()].value, Add, r[e.recordB()].value);
    } else if (shape == Shape::RecordSubtractRecord) {
      value = combine(r[e.recordA()].value, Subtract, r[e.recordB()].value);
    } else {
      return false;  // any terms (RecordSubtractLiteral is a double's)
    }
    return true;
  }
  // A double fold starts from 0.0: its first term's sum turns -0 into 0.
  [[gnu::always_inline]] double EvaluateDouble(const CompiledExpression& e) {
    using Shape = CompiledExpression::Shape;
    using enum PendingOperator;
    const DoubleVariable* r = variables_.tables().doubleTable().data();
    auto a = [&] { return combine(0.0, Add, r[e.recordA()].value); };
    const Shape shape = e.shape();
    if (shape == Shape::Record) return a();
    if (shape == Shape::Constant) return e.doubleConstant();
    if (shape == Shape::RecordAddLiteral) return combine(a(), Add, e.doubleLiteral());
    if (shape == Shape::Known) return knownDoubleTerms(e);
    if (shape == Shape::RecordSubtractLiteral) return combine(a(), Subtract, e.doubleLiteral());
    if (shape == Shape::RecordAddRecord) return combine(a(), Add, r[e.recordB()].value);
    if (shape == Shape::RecordSubtractRecord) return combine(a(), Subtract, r[e.recordB()].value);
    return doubleTerms(e);
  }
  // The string is built in `result`.
  void EvaluateString(const CompiledExpression& e, std::string& result);

  // The functions applied to their arguments' values (IntegerFunctions.cpp,
  // StringFunctions.cpp): the integer functions give their value, the string functions append
  // theirs to `result` or replace it. The walk over the tokens that the tests keep as their
  // oracle applies them too.
  int16_t integerFunctionValue(IntegerFunction function, const Arguments& a);
  static int16_t integerMathValue(MathFunction function, int16_t x);
  void stringFunctionValue(StringFunction function, const Arguments& a, std::string& result);
  static void append(std::string& result, std::string_view piece);

 private:
  // Folds of any operands, and the operands (CompiledEvaluation.cpp); `depth` counts the
  // arguments they sit in.
  [[gnu::noinline]] int16_t integerTerms(const CompiledExpression& e);
  [[gnu::noinline]] double doubleTerms(const CompiledExpression& e);
  [[gnu::noinline]] double knownDoubleTerms(const CompiledExpression& e);
  // The same with finding nodes, an outside evaluator, or a stop looked for now and then.
  [[gnu::noinline, gnu::cold]] int16_t slowIntegerTerms(const CompiledExpression& e);
  [[gnu::noinline, gnu::cold]] double slowDoubleTerms(const CompiledExpression& e);
  int16_t integerOperand(const CompiledExpression& e, const Node& o, int depth);
  double doubleOperand(const CompiledExpression& e, const Node& o, int depth);
  std::string_view stringOperand(const CompiledExpression& e, const Node& o, int depth, int slot);
  void appendOperand(const CompiledExpression& e, const Node& o, std::string& result, int depth);
  void argumentsOf(const CompiledExpression& e, const Node& call, int depth, Arguments& a);
  // What a finding node reports, and whether it stands alone (adds nothing to a fold).
  bool report(const Node& finding);
  // A string for the value of argument `slot` at `depth`, kept from one line to the next.
  std::string& scratch(int depth, int slot);
  void paceEvery(uint32_t k);

  ScriptVariables variables_;
  platform::Platform& platform_;
  ExpressionEnvironment& environment_;
  RandomGenerator& random_;
  const RangeEvaluator* oracle_ = nullptr;
  std::deque<std::string> scratch_;
};

}  // namespace vx::expr
