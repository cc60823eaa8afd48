/*
 * Checks how a double is turned into text, comparing the exact characters, including the leading
 * space that nonnegative numbers carry.
 */
#include <gtest/gtest.h>

#include "expr/NumberText.h"

namespace vx::expr {
namespace {

// 1e14 still prints in full, while 1e15 needs sixteen digits and takes the D form. Small values
// switch when fifteen decimals can't hold their digits, as 0.01 / 3 does and 1e-5 doesn't.
TEST(NumberText, FifteenDigitsPlainOrWithADExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {5, " 5"},
      {-2.5, "-2.5"},
      {0.25, " .25"},
      {0, " 0"},
      {-0.0, " 0"},
      {1e20, " 1D+20"},
      {1e14, " 100000000000000"},
      {1e15, " 1D+15"},
      {-123456789012345.0, "-123456789012345"},
      {123456789012345678.0, " 1.23456789012346D+17"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {0.01 / 3, " 3.33333333333333D-03"},
      {1e-5, " .00001"},
      {1.5e-16, " 1.5D-16"},
      {-1e-300, "-1D-300"},
      {9.999999999999999, " 10"},
      {1234.5678, " 1234.5678"},
      {32767, " 32767"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vx::expr
