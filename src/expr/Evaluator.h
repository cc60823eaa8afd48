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

// The three evaluators of token ranges: strictly left to right, no precedence, a pending
// operator combining the running total with every token's value.
class Evaluator {
 public:
  Evaluator(const TokenBuffer& tokens, VariableTables& variables, platform::Platform& platform,
            ExpressionEnvironment& environment, RandomGenerator& random)
      : tokens_(tokens), variables_(variables), platform_(platform), environment_(environment),
        random_(random) {}

  int16_t EvaluateInteger(int first, int last);
  double EvaluateDouble(int first, int last);
  std::string EvaluateString(int first, int last);

 private:
  const TokenBuffer& tokens_;
  VariableTables& variables_;
  platform::Platform& platform_;
  ExpressionEnvironment& environment_;
  RandomGenerator& random_;
};

}  // namespace vx::expr
