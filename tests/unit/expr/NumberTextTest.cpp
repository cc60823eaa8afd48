/*
 * Checks number formatting from three sides: a table of chosen values, a printf-based oracle, and
 * a round trip through readNumber. manyDoubles supplies the oracle comparison and the round trip
 * with the same mix of random and boundary values, and both stop after ten differences so that one
 * fault cannot flood the log. The hex and octal test stands apart and covers its whole 16-bit
 * range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "expr/NumberReading.h"
#include "expr/NumberText.h"

namespace vx::expr {
namespace {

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
      {100000000000000.5, " 100000000000000"},  // a tie goes to the even neighbour
      {100000000000001.5, " 100000000000002"},
      {4.9406564584124654e-324, " 4.94065645841247D-324"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value).view(), c.text) << c.value;
}

// The number text as printf's "%.14e" rounds it, the way it was first written: the oracle the
// text made with the standard conversions must match byte for byte.
std::string printfNumberText(double value) {
  std::string sign = value < 0 ? "-" : " ";
  // Catches -0.0 too, since it compares equal to 0, so no minus sign can appear.
  if (value == 0) return " 0";
  // NaN is never below 0, so it takes the blank whatever its sign bit: " nan".
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "nan" : "inf");
  char rounded[40];
  // One digit before the point and 14 after make 15. The exponent must be read after this
  // rounding, which can carry: 9.999999999999999 becomes 1.00000000000000e+01.
  std::snprintf(rounded, sizeof rounded, "%.14e", std::fabs(value));
  std::string digits;
  const char* p = rounded;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = int(digits.size());
  // Digits the plain form would need, zeros next to the point included. For 0.01/3 the exponent is
  // -3 and count 15, so 2 + 15 = 17 and the D form is used; 1e-5 needs only 4 + 1 = 5 and stays
  // plain. 1e14 needs 15, 1e15 needs 16.
  const int plainDigits = exponent < 0 ? -exponent - 1 + count : std::max(count, exponent + 1);
  std::string text;
  if (plainDigits > 15) {
    text = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "");
    char tail[16];
    std::snprintf(tail, sizeof tail, "D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += tail;
  } else if (exponent < 0) {
    text = "." + std::string(size_t(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    text = digits + std::string(size_t(exponent + 1 - count), '0');
  } else {
    text = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
  }
  return sign + text;
}

// Doubles of every kind: any bit pattern, short decimals, whole numbers about the switch to the
// scientific form, ties at the fifteenth digit, powers of ten and their neighbours.
std::vector<double> manyDoubles() {
  // The fixed seed gives both callers the same values, so a failure can be repeated.
  std::mt19937_64 random(15);
  std::vector<double> values;
  for (int k = 0; k < 300000; ++k) {
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
  }
  for (int k = 0; k < 200000; ++k) {
    const int64_t mantissa = int64_t(random() % 10000000000000000ull) * (random() % 2 ? 1 : -1);
    values.push_back(double(mantissa) / std::pow(10.0, double(random() % 40)));
    values.push_back(double(random() % 100000) / std::pow(10.0, double(random() % 8)));
  }
  for (int64_t k = -2000; k <= 2000; ++k) {
    values.push_back(double(k) / 4);
    // Crosses from 15 whole digits, written plainly, to 16, which need the exponent.
    values.push_back(1e15 + double(k));
    // From k = 0 up these are exact ties: a double near 1e14 still holds the half.
    values.push_back(1e14 + double(k) + 0.5);
    values.push_back(double(1234567890123450 + 10 * k + 5));  // 16 digits ending in 5
  }
  // The range overshoots on purpose of coverage: p becomes 0 at the low end and infinity at the
  // high end.
  for (int e = -330; e <= 310; ++e) {
    const double p = std::pow(10.0, e);
    for (double d : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), 9.5 * p, 9.999999999999995 * p})
      values.push_back(d);
  }
  for (double d : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
    values.push_back(d);
  return values;
}

TEST(NumberText, AgreesWithPrintfRounding) {
  int differences = 0;
  for (double value : manyDoubles()) {
    const std::string expected = printfNumberText(value);
    if (NumberText(value).view() == expected) continue;
    ADD_FAILURE() << "NumberText(" << value << ") is \"" << std::string(NumberText(value).view())
                  << "\", printf gives \"" << expected << "\"";
    if (++differences == 10) break;
  }
}

// "val" of the text reads its 15 digits back as the double nearest to them, whichever of its
// two ways of reading (short decimals, the general conversion) it takes.
TEST(NumberText, ValReadsTheTextBack) {
  int differences = 0;
  for (double value : manyDoubles()) {
    // Written as a negation so that NaN is skipped as well. The upper bound matters because the
    // largest double rounds up to 1.79769313486232D+308, which no longer fits a double.
    if (!(std::fabs(value) >= std::numeric_limits<double>::min() && std::fabs(value) <= 1e308)) continue;
    std::string text(NumberText(value).view());
    const double read = readNumber(text);
    // strtod knows no D exponent; readNumber has already read the unchanged text.
    std::replace(text.begin(), text.end(), 'D', 'e');
    // The nearest double to the text, not the original value: 0.1 + 0.2 prints as .3 and reads
    // back as 0.3.
    const double nearest = std::strtod(text.c_str(), nullptr);
    if (std::memcmp(&read, &nearest, sizeof read) == 0) continue;
    ADD_FAILURE() << "val(\"" << text << "\") is " << read << ", not " << nearest;
    if (++differences == 10) break;
  }
}

TEST(NumberText, HexAndOctalDigitsOfEverySixteenBitValue) {
  EXPECT_EQ(RadixText(255, 16).view(), "FF");
  EXPECT_EQ(RadixText(-1, 16).view(), "FFFF");
  EXPECT_EQ(RadixText(8, 8).view(), "10");
  EXPECT_EQ(RadixText(0, 16).view(), "0");
  // An int counter, because an int16_t could never exceed 32767 and end the loop.
  for (int x = -32768; x <= 32767; ++x) {
    char hex[8], octal[8];
    // Narrowing to uint16_t first keeps -1 at FFFF; widened directly it would give FFFFFFFF.
    std::snprintf(hex, sizeof hex, "%X", unsigned(uint16_t(x)));
    std::snprintf(octal, sizeof octal, "%o", unsigned(uint16_t(x)));
    ASSERT_EQ(RadixText(int16_t(x), 16).view(), hex);
    ASSERT_EQ(RadixText(int16_t(x), 8).view(), octal);
  }
}

}  // namespace
}  // namespace vx::expr
