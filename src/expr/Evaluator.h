#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/ExpressionEnvironment.h"
#include "expr/Random.h"
#include "expr/TokenBuffer.h"
#include "expr/VariableTables.h"

namespace vx::platform {
class Platform;
}

namespace vx::expr {

enum class MathFunction : uint8_t;
enum class IntegerFunction : uint8_t;
enum class StringFunction : uint8_t;

// The three evaluators of token ranges: strictly left to right, no precedence, a pending
// operator combining the running total with every token's value.
//
// A function takes its arguments from the tokens after its name, one token each, also beyond
// the end of the range; the scan goes on after its last argument.
//
// An evaluator works for one script: its variable look-ups go to that script's variables. It
// is made for each line that runs.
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

  int16_t EvaluateInteger(int first, int last);
  // The variables of the script the evaluator works for (statements assign through it).
  const ScriptVariables& variables() const { return variables_; }
  double EvaluateDouble(int first, int last);
  std::string EvaluateString(int first, int last);

 private:
  enum class Operator : uint8_t { Add, Subtract, Multiply, Divide };
  bool setsOperator(std::string_view token, Operator& op);
  static int16_t combine(int16_t total, Operator op, int16_t value);
  static double combine(double total, Operator op, double value);

  // One integer operand at position i (a variable, an integer function with its arguments or
  // a number); i moves to the operand's last token.
  int16_t integerTerm(int& i);

  // The argument rule: the argument at position p, evaluated alone.
  // An argument beyond the line's last token is a finding.
  [[gnu::always_inline]] int16_t integerArgument(int p) { return EvaluateInteger(tokens_.readAt(p), p); }
  [[gnu::always_inline]] double doubleArgument(int p) { return EvaluateDouble(tokens_.readAt(p), p); }
  [[gnu::always_inline]] std::string stringArgument(int p) { return EvaluateString(tokens_.readAt(p), p); }

  // Integer functions by group (IntegerFunctions.cpp); each moves i to its last argument.
  int16_t callIntegerFunction(IntegerFunction function, int& i);
  int16_t integerMath(MathFunction function, int& i);
  int16_t stringMeasure(IntegerFunction function, int& i);
  int16_t memoryFunction(IntegerFunction function, int& i);
  int16_t systemFunction(IntegerFunction function, int& i);

  // Double functions (DoubleFunctions.cpp).
  double doubleValue(int& i);
  double doubleMath(MathFunction function, int& i);

  // String functions (StringFunctions.cpp): append to or replace result.
  void callStringFunction(StringFunction function, int& i, std::string& result);
  void appendingFunction(StringFunction function, int& i, std::string& result);
  void replacingFunction(StringFunction function, int& i, std::string& result);
  static void append(std::string& result, std::string_view piece);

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
};

}  // namespace vx::expr
