#pragma once
#include "expr/FunctionNames.h"

namespace vx::expr {

// "abs", "sgn", "atn", "cos", "sin", "tan", "log", "exp", "sqr" and "fix" of a double.
// Fatal "Illegal function call" for the logarithm of a value <= 0, the square root of a
// negative value and a cosine, sine or tangent of a value too large to reduce (2^63 or
// more); fatal "Overflow" when "exp" is too large for a double.
double applyMath(MathFunction function, double x);

}  // namespace vx::expr
