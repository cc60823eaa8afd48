/*
 * Evaluates one numeric function of a double, picked by enumerator. Arguments outside a function's
 * domain and an exponential that is not finite end in a thrown RuntimeError instead of a result.
 */
#include "expr/MathFunctions.h"

#include <cmath>

#include "platform/Errors.h"

namespace vx::expr {
namespace {

constexpr double kLargestReducible = 9223372036854775808.0;  // 2^63

[[noreturn]] void illegalFunctionCall() { throw platform::RuntimeError{platform::kIllegalFunctionCall}; }

double reducible(double x) {
  // The negated test also rejects NaN, for which the comparison is false.
  if (!(std::fabs(x) < kLargestReducible)) illegalFunctionCall();
  return x;
}

}  // namespace

double applyMath(MathFunction function, double x) {
  switch (function) {
    case MathFunction::Abs: return std::fabs(x);
    case MathFunction::Sgn: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case MathFunction::Atn: return std::atan(x);
    case MathFunction::Cos: return std::cos(reducible(x));
    case MathFunction::Sin: return std::sin(reducible(x));
    case MathFunction::Tan: return std::tan(reducible(x));
    case MathFunction::Log:
      // Written as a negation so that NaN is refused along with zero and negatives.
      if (!(x > 0)) illegalFunctionCall();
      return std::log(x);
    case MathFunction::Exp: {
      double e = std::exp(x);
      // exp(710) is infinite and throws; exp(-800) underflows to 0 and is returned.
      if (!std::isfinite(e)) throw platform::RuntimeError{platform::kOverflow};
      return e;
    }
    case MathFunction::Sqr:
      if (x < 0) illegalFunctionCall();
      return std::sqrt(x);
    // Cuts toward zero: -2.7 gives -2, where floor would give -3.
    case MathFunction::Fix: return std::trunc(x);
    case MathFunction::None: break;
  }
  return 0.0;
}

}  // namespace vx::expr
