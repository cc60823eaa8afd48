#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>

#include "expr/CompiledExpression.h"
#include "expr/ExpressionEnvironment.h"
#include "expr/Fold.h"
#include "expr/FunctionSignatures.h"
#include "expr/MathFunctions.h"
#include "expr/Random.h"
#include "expr/TokenBuffer.h"
#include "expr/VariableTables.h"

namespace vx::platform {
class Platform;
}

namespace vx::expr {

// The three evaluators of token ranges: strictly left to right, no precedence, a pending
// operator combining the running total with every token's value.
//
// A function takes its arguments from the tokens after its name, one token each, also beyond
// the end of the range; the scan goes on after its last argument.
//
// An evaluator works for one script at a time: its variable look-ups go to that script's
// variables. The same steps serve compiled expressions (CompiledExpression.h), whose tokens
// were read once: each function's arguments are evaluated in order and then the function
// applied to their values, on both ways.
class Evaluator {
 public:
  // Bounds for hostile lines: functions nested in argument positions deeper than this, or
  // beyond this many evaluations within one outermost evaluation, read as 0 or the empty
  // string. A line of thousands of function names cannot exhaust the stack, and one of
  // three-argument functions in a row (each argument a further call) cannot run for ages.
  static constexpr int kDeepestNesting = 256;
  static constexpr long kMostEvaluations = 100000;
  // The longest string an evaluation builds; a longer one is a fatal "Out of string space".
  static constexpr size_t kLongestString = 32767;

  Evaluator(const TokenBuffer& tokens, ScriptVariables variables, platform::Platform& platform,
            ExpressionEnvironment& environment, RandomGenerator& random)
      : tokens_(tokens), variables_(variables), platform_(platform), environment_(environment),
        random_(random) {}

  // From now on the evaluator works for the script `owner`.
  void workFor(int16_t owner) { variables_ = ScriptVariables(variables_.tables(), owner); }
  // The variables of the script the evaluator works for (statements assign through it).
  const ScriptVariables& variables() const { return variables_; }

  int16_t EvaluateInteger(int first, int last);
  double EvaluateDouble(int first, int last);
  std::string EvaluateString(int first, int last);

  // The same of compiled expressions; the string is built in `result`. Literals and
  // variables are folded here, everything else by the operand's kind.
  [[gnu::always_inline]] int16_t EvaluateInteger(const CompiledExpression& e) {
    return e.known() ? KnownInteger(e) : integerTerms(e);
  }
  [[gnu::always_inline]] double EvaluateDouble(const CompiledExpression& e) {
    return e.known() ? KnownDouble(e) : doubleTerms(e);
  }
  // The same of a known expression (CompiledExpression::known): a fold of literals and of
  // records, with nothing to look up. A fold that stops the program stops it here as it does
  // on the longer way, at the same operand.
  [[gnu::always_inline]] int16_t KnownInteger(const CompiledExpression& e) {
    return e.constant() ? e.integerConstant() : knownFold<int16_t>(e, variables_.tables().integerTable().data());
  }
  [[gnu::always_inline]] double KnownDouble(const CompiledExpression& e) {
    return e.constant() ? e.doubleConstant() : knownFold<double>(e, variables_.tables().doubleTable().data());
  }
  void EvaluateString(const CompiledExpression& e, std::string& result);

 private:
  // One integer operand at position i (a variable, an integer function with its arguments or
  // a number); i moves to the operand's last token.
  int16_t integerTerm(int& i);
  double doubleValue(int& i);

  // An operator token sets the pending operator; "mod" is a finding while warnings are on.
  bool readsOperator(std::string_view t, PendingOperator& op);

  // The argument rule: the argument at position p, evaluated alone.
  // An argument beyond the line's last token is a finding.
  [[gnu::always_inline]] int16_t integerArgument(int p) { return EvaluateInteger(tokens_.readAt(p), p); }
  [[gnu::always_inline]] double doubleArgument(int p) { return EvaluateDouble(tokens_.readAt(p), p); }
  [[gnu::always_inline]] std::string stringArgument(int p) { return EvaluateString(tokens_.readAt(p), p); }
  // The arguments of the function at position i, in order; i moves to the last of them.
  // String values are kept in `held`.
  void evaluateArguments(Signature signature, int& i, Arguments& a, std::array<std::string, 3>& held);

  // The functions applied to their arguments' values (IntegerFunctions.cpp,
  // StringFunctions.cpp): the integer functions give their value, the string functions append
  // theirs to `result` or replace it.
  int16_t integerFunctionValue(IntegerFunction function, const Arguments& a);
  static int16_t integerMathValue(MathFunction function, int16_t x);
  void stringFunctionValue(StringFunction function, const Arguments& a, std::string& result);
  static void append(std::string& result, std::string_view piece);

  template <typename Value, typename Record>
  [[gnu::always_inline]] static Value knownFold(const CompiledExpression& e, const Record* table) {
    Value total = Value();
    auto plain = [table](const Operand& o) -> Value {
      if (o.kind == Operand::Kind::IntegerName || o.kind == Operand::Kind::DoubleName) return table[o.record].value;
      if constexpr (std::is_same_v<Value, int16_t>) return o.integer;
      else return o.real;
    };
    const Operand* o = e.terms().data();
    const Operand* const end = o + e.terms().size();
    // 0 plus a value is the value (a double sum also turns -0 into 0, so it is made).
    if constexpr (std::is_same_v<Value, int16_t>) {
      if (o != end && o->op == PendingOperator::Add) total = plain(*o++);
    }
    for (; o != end; ++o) {
      Value value;
      if constexpr (std::is_same_v<Value, double>) {
        if (o->kind == Operand::Kind::DoubleMath)  // its argument evaluated alone: a fold of one operand
          value = applyMath(MathFunction(o->function), combine(0.0, PendingOperator::Add, plain(e.argument(*o, 0))));
        else
          value = plain(*o);
      } else {
        value = plain(*o);
      }
      total = combine(total, o->op, value);
    }
    return total;
  }

  // Compiled folds of any operands, and the operands (CompiledEvaluation.cpp); `depth` counts
  // the arguments they sit in.
  [[gnu::noinline]] int16_t integerTerms(const CompiledExpression& e);
  [[gnu::noinline]] double doubleTerms(const CompiledExpression& e);
  int16_t integerOperand(const CompiledExpression& e, const Operand& o, int depth);
  double doubleOperand(const CompiledExpression& e, const Operand& o, int depth);
  std::string_view stringOperand(const CompiledExpression& e, const Operand& o, int depth, int slot);
  void appendOperand(const CompiledExpression& e, const Operand& o, std::string& result, int depth);
  void argumentsOf(const CompiledExpression& e, const Operand& call, int depth, Arguments& a);
  // A string for the value of argument `slot` at `depth`, kept from one line to the next.
  std::string& scratch(int depth, int slot);

  // Counts the evaluations in progress and those of the outermost one; allowed() is false
  // beyond the bounds above.
  class Nesting {
   public:
    explicit Nesting(Evaluator& e) : e_(e) {
      if (e_.depth_++ == 0) e_.evaluations_ = 0;
      ++e_.evaluations_;
    }
    ~Nesting() { --e_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool allowed() const { return e_.depth_ <= kDeepestNesting && e_.evaluations_ <= kMostEvaluations; }

   private:
    Evaluator& e_;
  };
  // The positions worth reading: every element before 0 or beyond the buffer reads as empty,
  // which changes no total.
  static int firstStored(int first) { return first > 0 ? first : 0; }
  int lastStored(int last) const { return last < tokens_.size() ? last : tokens_.size() - 1; }

  const TokenBuffer& tokens_;
  ScriptVariables variables_;
  platform::Platform& platform_;
  ExpressionEnvironment& environment_;
  RandomGenerator& random_;
  int depth_ = 0;
  long evaluations_ = 0;
  std::deque<std::string> scratch_;
};

}  // namespace vx::expr
