#include "expr/NumberText.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace vx::expr {
namespace {

constexpr int kSignificantDigits = 15;

// The plain form: digits d1 d2 ... dk with the first digit worth 10^exponent.
std::string plainForm(const std::string& digits, int exponent) {
  int count = int(digits.size());
  std::string text;
  if (exponent < 0) {
    text = ".";
    text.append(size_t(-exponent - 1), '0');
    text += digits;
  } else if (count <= exponent + 1) {
    text = digits;
    text.append(size_t(exponent + 1 - count), '0');
  } else {
    text = digits.substr(0, size_t(exponent + 1));
    text += '.';
    text += digits.substr(size_t(exponent + 1));
  }
  return text;
}

std::string scientificForm(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) {
    text += '.';
    text += digits.substr(1);
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

}  // namespace

std::string NumberText(double value) {
  std::string sign = value < 0 ? "-" : " ";
  if (value == 0) return " 0";
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "nan" : "inf");

  // "d.dddddddddddddde+XX": the value rounded to 15 significant digits.
  char rounded[40];
  std::snprintf(rounded, sizeof rounded, "%.*e", kSignificantDigits - 1, std::fabs(value));
  std::string digits;
  const char* p = rounded;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // Digits the plain form writes: leading zeros after the point, or zeros before it.
  int plainDigits = exponent < 0 ? -exponent - 1 + int(digits.size())
                                 : std::max(int(digits.size()), exponent + 1);
  if (plainDigits <= kSignificantDigits) return sign + plainForm(digits, exponent);
  return sign + scientificForm(digits, exponent);
}

}  // namespace vx::expr
