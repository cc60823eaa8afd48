#include <cmath>

#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

TEST_F(EvaluatorTest, DoubleExpressions) {
  variables.SetIntegerVariable("n%", 1);
  variables.SetDoubleVariable("x#", 0.5);
  const struct {
    std::vector<std::string> tokens;
    double expected;
  } cases[] = {
      {{"9.5", "*", "2"}, 19.0},
      {{"0.25", "+", "0.5"}, 0.75},
      {{"40000"}, 40000.0},
      {{"1", "/", "4"}, 0.25},
      {{"7", "mod", "2"}, 3.5},
      {{"6", "*", "0"}, 6.0},
      {{"2", "3"}, 5.0},
      {{"1e3", "/", "8"}, 125.0},
      {{"x#", "*", "3"}, 1.5},
      {{"y#"}, 0.0},
      // Literals not beginning with a digit go the integer way and are rounded.
      {{".5"}, 0.0},
      {{"-2.5"}, -2.0},
      {{"1", "-", "2.5"}, -1.5},
      // An integer operand is evaluated alone; later tokens count once.
      {{"n%", "+", "1.5"}, 2.5},
      {{"len", "\"abc\"", "+", "0.5"}, 3.5},
      {{"instr", "1", "\"abc\"", "\"c\"", "/", "2"}, 1.5},
      // Double functions take a double argument.
      {{"val", "\"2.75\""}, 2.75},
      {{"val", "\"12abc\"", "+", "1"}, 13.0},
      {{"sqr", "2"}, std::sqrt(2.0)},
      {{"abs", "0.5", "-", "1"}, -0.5},
      {{"fix", "2.7"}, 2.0},
      {{"fix", "-2.7"}, -3.0},  // "-2.7" is an integer operand: -3
      {{"sgn", "0.1"}, 1.0},
      {{"atn", "1"}, std::atan(1.0)},
      {{"cos", "1.5"}, std::cos(1.5)},
      {{"sin", "x#"}, std::sin(0.5)},
      {{"tan", "1"}, std::tan(1.0)},
      {{"log", "2"}, std::log(2.0)},
      {{"exp", "1.5"}, std::exp(1.5)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(dbl(c.tokens), c.expected) << joined(c.tokens);
}

TEST_F(EvaluatorTest, DoubleFatalErrors) {
  const struct {
    std::vector<std::string> tokens;
    const char* message;
  } cases[] = {
      {{"exp", "710"}, platform::kOverflow},
      {{"1e308", "*", "10"}, platform::kOverflow},
      {{"1e400"}, platform::kOverflow},
      {{"log", "0"}, platform::kIllegalFunctionCall},
      {{"sqr", "-", "1"}, ""},  // "-" is the argument: sqr 0, then 1 is added
      {{"cos", "1e300"}, platform::kIllegalFunctionCall},
      {{"tan", "1e19"}, platform::kIllegalFunctionCall},
      {{"40000", "+", "n%", "+", "len", "40000"}, platform::kOverflow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fatalMessage([&] { dbl(c.tokens); }), c.message) << joined(c.tokens);
}

}  // namespace
}  // namespace vx::expr::test
