/*
 * Applies a math function to the double argument that follows its name.
 */
#include "expr/Evaluator.h"
#include "expr/MathFunctions.h"

namespace vx::expr {

double Evaluator::doubleMath(MathFunction function, int& i) {
  double x = doubleArgument(++i);
  return applyMath(function, x);
}

}  // namespace vx::expr
