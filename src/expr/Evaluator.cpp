#include "expr/Evaluator.h"

namespace vx::expr {

int16_t Evaluator::EvaluateInteger(int, int) { return 0; }
double Evaluator::EvaluateDouble(int, int) { return 0.0; }
std::string Evaluator::EvaluateString(int, int) { return {}; }

}  // namespace vx::expr
