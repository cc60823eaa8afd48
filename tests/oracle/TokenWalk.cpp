/*
 * Evaluates operands directly from the stored tokens, giving the tests a reference for the
 * interpreter's own evaluation. The integer, real and text walks go through a token range from
 * left to right; the numeric ones fold each operand into a running total without precedence, so 2
 * + 3 * 4 gives 20. Function arguments recurse into these walks one token at a time. The shared
 * index i is left on the last token an operand accounts for, so that the caller's loop steps to
 * the next.
 */
#include "oracle/TokenWalk.h"

#include "expr/FunctionNames.h"
#include "expr/MathFunctions.h"
#include "expr/NumberReading.h"
#include "platform/Platform.h"

namespace vx::test {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

using expr::Argument;
using expr::IntegerFunction;
using expr::MathFunction;
using expr::PendingOperator;
using expr::StringFunction;

int16_t TokenWalk::integerTerm(expr::Evaluator& context, int& i) const {
  std::string_view t = tokens_->get(i);
  if (t.empty()) return 0;
  if (t.back() == '%') return context.variables().GetIntegerVariable(t);
  if (IntegerFunction f = expr::integerFunctionNamed(t); f != IntegerFunction::None) {
    expr::Arguments a;
    std::array<std::string, 3> held;
    evaluateArguments(context, expr::signatureOf(f), i, a, held);
    return context.integerFunctionValue(f, a);
  }
  if (MathFunction f = expr::mathFunctionNamed(t); f != MathFunction::None) {
    const int p = ++i;
    return expr::Evaluator::integerMathValue(f, integer(context, p, p));
  }
  return expr::roundToInteger(expr::readNumber(t));  // other words, quoted strings, "$" and "#" names read as 0
}

// With the function name at i = 4 and two arguments, tokens 5 and 6 are evaluated and i ends at 6.
// An argument that is itself a function reads its own arguments from the tokens after it, but does
// not move i here.
void TokenWalk::evaluateArguments(expr::Evaluator& context, expr::Signature signature, int& i, expr::Arguments& a,
                                  std::array<std::string, 3>& held) const {
  for (int k = 0; k < signature.count; ++k) {
    const int p = i + 1 + k;
    const size_t slot = size_t(k);
    a.kinds[slot] = expr::resolved(signature.kinds[slot], tokens_->get(p));
    switch (a.kinds[slot]) {
      case Argument::Integer: a.integer[slot] = integer(context, p, p); break;
      case Argument::Double: a.real[slot] = real(context, p, p); break;
      default:
        // The string is kept in the caller's array, so it outlives this call and is still there
        // when the function is applied.
        held[slot] = text(context, p, p);
        a.text[slot] = held[slot];
    }
  }
  i += signature.count;
}

int16_t TokenWalk::integer(expr::Evaluator& context, int first, int last) const {
  // Arguments can nest through integer, real and text in turn, so each walk takes a nesting level;
  // when that is not allowed, the result is 0 or an empty string.
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0;
  int16_t total = 0;
  PendingOperator op = PendingOperator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    // An operator token only changes the pending operator. Starting from 0 with Add, "5 - 3" runs
    // 0 + 5, then 5 - 3, and a leading minus before 3 gives -3.
    if (expr::setsOperator(tokens_->get(i), op)) continue;
    total = expr::combine(total, op, integerTerm(context, i));
  }
  return total;
}

// One double operand at position i. An integer operand is evaluated alone: an integer
// variable, or an integer function with its argument tokens.
double TokenWalk::doubleValue(expr::Evaluator& context, int& i) const {
  std::string_view t = tokens_->get(i);
  if (t == "val") {
    const int p = ++i;
    return expr::readNumber(text(context, p, p));
  }
  // Tested before the fallback to integerTerm, which knows the same functions but evaluates their
  // argument as a 16-bit integer.
  if (MathFunction f = expr::mathFunctionNamed(t); f != MathFunction::None) {
    const int p = ++i;
    return expr::applyMath(f, real(context, p, p));
  }
  if (!t.empty() && t.back() == '#') return context.variables().GetDoubleVariable(t);
  if (!t.empty() && isDigit(t[0])) return expr::readNumber(t);
  return integerTerm(context, i);  // also ".5" and "-2.5", which are rounded
}

// Works like integer() but keeps fractions between operands: 1.4 + 1.4 gives 2.8 here, where
// integer() rounds each operand and gives 2.
double TokenWalk::real(expr::Evaluator& context, int first, int last) const {
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0.0;
  double total = 0.0;
  PendingOperator op = PendingOperator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    if (expr::setsOperator(tokens_->get(i), op)) continue;
    total = expr::combine(total, op, doubleValue(context, i));
  }
  return total;
}

std::string TokenWalk::text(expr::Evaluator& context, int first, int last) const {
  Nesting nesting(*this);
  std::string result;
  if (!nesting.allowed()) return result;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    std::string_view t = tokens_->get(i);
    if (t.empty()) continue;
    if (t.back() == '"') {
      // A lone quote has no inside to take and adds nothing; a five-character token such as "abc"
      // with its quotes adds the three between them.
      if (t.size() >= 2) expr::Evaluator::append(result, t.substr(1, t.size() - 2));
    } else if (t.back() == '$') {
      if (StringFunction f = expr::stringFunctionNamed(t); f != StringFunction::None) {
        // The second argument's token is shown as it stands, before any argument is evaluated.
        // This has to come first, because evaluateArguments moves i past the arguments.
        if (f == StringFunction::ReadInf) context.platform().console().writeText(tokens_->get(i + 2), true);
        expr::Arguments a;
        std::array<std::string, 3> held;
        evaluateArguments(context, expr::signatureOf(f), i, a, held);
        context.stringFunctionValue(f, a, result);
      } else {
        expr::Evaluator::append(result, context.variables().GetStringVariable(t));
      }
    }
    // numbers, operators, integer and double names contribute nothing
  }
  return result;
}

}  // namespace vx::test
