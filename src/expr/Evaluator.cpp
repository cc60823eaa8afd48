#include "expr/Evaluator.h"

#include <cmath>
#include <cstdlib>

#include "expr/FunctionNames.h"
#include "expr/NumberReading.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::expr {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a token that reads as a number was written as one: digits, maybe after a sign or a
// point, or an ampersand.
bool writtenAsNumber(std::string_view t) {
  size_t k = 0;
  while (k < t.size() && (t[k] == '-' || t[k] == '+' || t[k] == '.')) ++k;
  return (k < t.size() && isDigit(t[k])) || (!t.empty() && t[0] == '&');
}

// A token that an integer evaluation reads as a number although it is none, or that looks
// like a double literal and is rounded (the double evaluation reads only literals that begin
// with a digit itself; ".5" and "-2.5" come here).
[[gnu::cold, gnu::noinline]] void numberRead(std::string_view t, platform::Diagnostics& warnings) {
  if (t.back() == '"' || t.back() == '$') warnings.stringWhereNumber(t);
  else if (t.back() == '#') warnings.doubleWhereInteger(t);
  else if (!writtenAsNumber(t) && t[0] != '\'' && t != "}") warnings.wordReadsZero(t);
  else if (!isDigit(t[0]) && t[0] != '&' && t.find('.') != std::string_view::npos) warnings.doubleLiteralRounded(t);
}

bool isNumericFunction(std::string_view t) {
  return integerFunctionNamed(t) != IntegerFunction::None || mathFunctionNamed(t) != MathFunction::None;
}

// A token that a string evaluation passes over although it is a number. One right after a
// numeric function's name is that function's argument, read already when the function stood
// as the argument of a string function (hex$(peek(73)) passes over the 73 again).
[[gnu::cold, gnu::noinline]] void numberPassedOver(std::string_view t, std::string_view before,
                                                  platform::Diagnostics& warnings) {
  if (isNumericFunction(before)) return;
  if (t.back() == '%' || t.back() == '#' || (writtenAsNumber(t) && t[0] != '&') || isNumericFunction(t))
    warnings.numberWhereString(t);
}

// The exact quotient a / b (b not 0), rounded with halves to the even neighbour.
int32_t roundedQuotient(int32_t a, int32_t b) {
  int32_t q = a / b;
  int32_t twiceRest = 2 * std::abs(a % b);
  int32_t divisor = std::abs(b);
  if (twiceRest > divisor || (twiceRest == divisor && (q & 1) != 0)) q += ((a < 0) != (b < 0)) ? -1 : 1;
  return q;
}

}  // namespace

bool Evaluator::setsOperator(std::string_view t, Operator& op) {
  if (t.size() == 1) {
    switch (t[0]) {
      case '+': op = Operator::Add; return true;
      case '-': op = Operator::Subtract; return true;
      case '*': op = Operator::Multiply; return true;
      case '/': op = Operator::Divide; return true;
    }
    return false;
  }
  if (t.size() == 3 && t[0] == 'm' && t == "mod") {  // the rounded quotient, like "/", not a remainder
    if (platform::Diagnostics* warnings = platform_.warnings()) warnings->modDivides();
    op = Operator::Divide;
    return true;
  }
  return false;
}

// Multiply and divide skip a value of 0: an operator token combines the total with 0.
int16_t Evaluator::combine(int16_t total, Operator op, int16_t value) {
  switch (op) {
    case Operator::Add: return int16_t(uint16_t(total + value));
    case Operator::Subtract: return int16_t(uint16_t(total - value));
    case Operator::Multiply: return value == 0 ? total : int16_t(uint16_t(int32_t(total) * value));
    case Operator::Divide: {
      if (value == 0) return total;
      int32_t q = roundedQuotient(total, value);
      if (q > 32767) throw platform::RuntimeError{platform::kOverflow};  // -32768 / -1
      return int16_t(q);
    }
  }
  return total;
}

double Evaluator::combine(double total, Operator op, double value) {
  switch (op) {
    case Operator::Add: total += value; break;
    case Operator::Subtract: total -= value; break;
    case Operator::Multiply: if (value != 0.0) total *= value; break;
    case Operator::Divide: if (value != 0.0) total /= value; break;
  }
  if (!std::isfinite(total)) throw platform::RuntimeError{platform::kOverflow};
  return total;
}

int16_t Evaluator::integerTerm(int& i) {
  TokenHint* hint = tokens_.hint(i);
  if (hint != nullptr && hint->isLiteral()) return hint->literal();
  std::string_view t = tokens_.get(i);
  if (t.empty()) return 0;
  if (t.back() == '%') return variables_.GetIntegerVariable(t, hint);
  if (IntegerFunction f = integerFunctionNamed(t); f != IntegerFunction::None) return callIntegerFunction(f, i);
  if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None) return integerMath(f, i);
  if (platform::Diagnostics* warnings = platform_.warnings()) numberRead(t, *warnings);
  int16_t value = roundToInteger(readNumber(t));  // other words, quoted strings, "$" and "#" names read as 0
  if (hint != nullptr) hint->setLiteral(value);  // a cached line's token reads the same again
  return value;
}

int16_t Evaluator::EvaluateInteger(int first, int last) {
  // A single literal of a cached line reads as it did before.
  if (first == last)
    if (const TokenHint* hint = tokens_.hint(first); hint != nullptr && hint->isLiteral()) return hint->literal();
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0;
  int16_t total = 0;
  Operator op = Operator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    platform_.console().pace();
    if (setsOperator(tokens_.get(i), op)) continue;
    total = combine(total, op, integerTerm(i));
  }
  return total;
}

// One double operand at position i. An integer operand is evaluated alone: an integer
// variable, or an integer function with its argument tokens.
double Evaluator::doubleValue(int& i) {
  std::string_view t = tokens_.get(i);
  if (t == "val") return readNumber(stringArgument(++i));
  if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None) return doubleMath(f, i);
  if (!t.empty() && t.back() == '#') return variables_.GetDoubleVariable(t, tokens_.hint(i));
  if (!t.empty() && isDigit(t[0])) return readNumber(t);
  return integerTerm(i);  // also ".5" and "-2.5", which are rounded
}

double Evaluator::EvaluateDouble(int first, int last) {
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0.0;
  double total = 0.0;
  Operator op = Operator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    platform_.console().pace();
    if (setsOperator(tokens_.get(i), op)) continue;
    total = combine(total, op, doubleValue(i));
  }
  return total;
}

std::string Evaluator::EvaluateString(int first, int last) {
  Nesting nesting(*this);
  std::string result;
  if (!nesting.allowed()) return result;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    platform_.console().pace();
    std::string_view t = tokens_.get(i);
    if (t.empty()) continue;
    if (t.back() == '"') {
      if (t.size() >= 2) append(result, t.substr(1, t.size() - 2));
    } else if (t.back() == '$') {
      if (StringFunction f = stringFunctionNamed(t); f != StringFunction::None)
        callStringFunction(f, i, result);
      else
        append(result, variables_.GetStringVariable(t, tokens_.hint(i)));
    } else if (t.size() > 1 || isDigit(t[0])) {  // not an operator: maybe a number passed over
      if (platform::Diagnostics* warnings = platform_.warnings()) numberPassedOver(t, tokens_.get(i - 1), *warnings);
    }
    // numbers, operators, integer and double names contribute nothing
  }
  return result;
}

}  // namespace vx::expr
