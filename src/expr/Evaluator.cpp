#include "expr/Evaluator.h"

#include "expr/FunctionNames.h"
#include "expr/MathFunctions.h"
#include "expr/NumberReading.h"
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

}  // namespace

bool Evaluator::readsOperator(std::string_view t, PendingOperator& op) {
  if (!setsOperator(t, op)) return false;
  if (t.size() == 3)  // "mod": the rounded quotient, like "/", not a remainder
    if (platform::Diagnostics* warnings = platform_.warnings()) warnings->modDivides();
  return true;
}

int16_t Evaluator::integerTerm(int& i) {
  TokenHint* hint = tokens_.hint(i);
  if (hint != nullptr && hint->isLiteral()) return hint->literal();
  std::string_view t = tokens_.get(i);
  if (t.empty()) return 0;
  if (t.back() == '%') return variables_.GetIntegerVariable(t, hint);
  if (IntegerFunction f = integerFunctionNamed(t); f != IntegerFunction::None) {
    Arguments a;
    std::array<std::string, 3> held;
    evaluateArguments(signatureOf(f), i, a, held);
    return integerFunctionValue(f, a);
  }
  if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None) return integerMathValue(f, integerArgument(++i));
  if (platform::Diagnostics* warnings = platform_.warnings()) numberRead(t, *warnings);
  int16_t value = roundToInteger(readNumber(t));  // other words, quoted strings, "$" and "#" names read as 0
  if (hint != nullptr) hint->setLiteral(value);  // a cached line's token reads the same again
  return value;
}

void Evaluator::evaluateArguments(Signature signature, int& i, Arguments& a, std::array<std::string, 3>& held) {
  for (int k = 0; k < signature.count; ++k) {
    const int p = i + 1 + k;
    const size_t slot = size_t(k);
    a.kinds[slot] = resolved(signature.kinds[slot], tokens_.get(p));
    switch (a.kinds[slot]) {
      case Argument::Integer: a.integer[slot] = integerArgument(p); break;
      case Argument::Double: a.real[slot] = doubleArgument(p); break;
      default:
        held[slot] = stringArgument(p);
        a.text[slot] = held[slot];
    }
  }
  i += signature.count;
}

int16_t Evaluator::EvaluateInteger(int first, int last) {
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0;
  // A single literal of a cached line reads as it did before.
  if (first == last)
    if (const TokenHint* hint = tokens_.hint(first); hint != nullptr && hint->isLiteral()) return hint->literal();
  int16_t total = 0;
  PendingOperator op = PendingOperator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    platform_.console().pace();
    if (readsOperator(tokens_.get(i), op)) continue;
    total = combine(total, op, integerTerm(i));
  }
  return total;
}

// One double operand at position i. An integer operand is evaluated alone: an integer
// variable, or an integer function with its argument tokens.
double Evaluator::doubleValue(int& i) {
  std::string_view t = tokens_.get(i);
  if (t == "val") return readNumber(stringArgument(++i));
  if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None) return applyMath(f, doubleArgument(++i));
  if (!t.empty() && t.back() == '#') return variables_.GetDoubleVariable(t, tokens_.hint(i));
  if (!t.empty() && isDigit(t[0])) return readNumber(t);
  return integerTerm(i);  // also ".5" and "-2.5", which are rounded
}

double Evaluator::EvaluateDouble(int first, int last) {
  Nesting nesting(*this);
  if (!nesting.allowed()) return 0.0;
  double total = 0.0;
  PendingOperator op = PendingOperator::Add;
  last = lastStored(last);
  for (int i = firstStored(first); i <= last; ++i) {
    platform_.console().pace();
    if (readsOperator(tokens_.get(i), op)) continue;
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
      if (StringFunction f = stringFunctionNamed(t); f != StringFunction::None) {
        if (f == StringFunction::ReadInf) platform_.console().writeText(tokens_.get(i + 2), true);
        Arguments a;
        std::array<std::string, 3> held;
        evaluateArguments(signatureOf(f), i, a, held);
        stringFunctionValue(f, a, result);
      } else {
        append(result, variables_.GetStringVariable(t, tokens_.hint(i)));
      }
    } else if (t.size() > 1 || isDigit(t[0])) {  // not an operator: maybe a number passed over
      if (platform::Diagnostics* warnings = platform_.warnings()) numberPassedOver(t, tokens_.get(i - 1), *warnings);
    }
    // numbers, operators, integer and double names contribute nothing
  }
  return result;
}

}  // namespace vx::expr
