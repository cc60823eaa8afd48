#include "expr/Evaluator.h"
#include "expr/MathFunctions.h"

namespace vx::expr {

double Evaluator::DoubleMath(MathFunction function, int& i) {
  double x = DoubleArgument(++i);
  return ApplyMath(function, x);
}

}  // namespace vx::expr
