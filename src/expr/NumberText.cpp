#include "expr/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vx::expr {
namespace {

constexpr int kSignificantDigits = 15;

void appendWhole(NumberChars& text, uint64_t value) {
  char digits[20];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 20 digits at most: there is room
  text.append({digits, size_t(end - digits)});
}

// The plain form: digits d1 d2 ... dk with the first digit worth 10^exponent.
void appendPlain(NumberChars& text, std::string_view digits, int exponent) {
  const int count = int(digits.size());
  if (exponent < 0) {
    text.push('.');
    for (int k = 0; k < -exponent - 1; ++k) text.push('0');
    text.append(digits);
  } else if (count <= exponent + 1) {
    text.append(digits);
    for (int k = 0; k < exponent + 1 - count; ++k) text.push('0');
  } else {
    text.append(digits.substr(0, size_t(exponent + 1)));
    text.push('.');
    text.append(digits.substr(size_t(exponent + 1)));
  }
}

void appendScientific(NumberChars& text, std::string_view digits, int exponent) {
  text.push(digits[0]);
  if (digits.size() > 1) {
    text.push('.');
    text.append(digits.substr(1));
  }
  text.push('D');
  text.push(exponent < 0 ? '-' : '+');
  if (std::abs(exponent) < 10) text.push('0');
  appendWhole(text, uint64_t(std::abs(exponent)));
}

}  // namespace

NumberChars NumberText(double value) {
  NumberChars text;
  if (value == 0) {
    text.append(" 0");
    return text;
  }
  text.push(value < 0 ? '-' : ' ');
  if (!std::isfinite(value)) {
    text.append(std::isnan(value) ? "nan" : "inf");
    return text;
  }
  const double magnitude = std::fabs(value);
  // A whole number of at most 15 digits is written as it is.
  if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
    appendWhole(text, uint64_t(magnitude));
    return text;
  }

  // "d.dddddddddddddde+XX": the value rounded to 15 significant digits, as printf's "%.14e".
  char rounded[32];
  const auto [end, ec] = std::to_chars(rounded, rounded + sizeof rounded, magnitude,
                                       std::chars_format::scientific, kSignificantDigits - 1);
  (void)ec;  // 21 characters at most
  const char* e = static_cast<const char*>(std::memchr(rounded, 'e', size_t(end - rounded)));
  char digits[kSignificantDigits];
  size_t count = 0;
  for (const char* p = rounded; p != e; ++p)
    if (*p != '.') digits[count++] = *p;
  while (count > 1 && digits[count - 1] == '0') --count;
  int exponent = 0;
  std::from_chars(e + 2, end, exponent);
  if (e[1] == '-') exponent = -exponent;

  // Digits the plain form writes: leading zeros after the point, or zeros before it.
  const int plainDigits = exponent < 0 ? -exponent - 1 + int(count) : std::max(int(count), exponent + 1);
  if (plainDigits <= kSignificantDigits)
    appendPlain(text, {digits, count}, exponent);
  else
    appendScientific(text, {digits, count}, exponent);
  return text;
}

NumberChars RadixText(int16_t x, int base) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, uint16_t(x), base);
  (void)ec;  // 16 digits at most
  NumberChars text;
  for (const char* p = digits; p != end; ++p) text.push(*p >= 'a' ? char(*p - 'a' + 'A') : *p);
  return text;
}

}  // namespace vx::expr
