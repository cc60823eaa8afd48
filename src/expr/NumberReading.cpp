#include "expr/NumberReading.h"

#include <charconv>
#include <cmath>

#include "platform/Errors.h"

namespace vx::expr {
namespace {

constexpr size_t kMostCharacters = 128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int hexDigit(char c) {
  c = upper(c);
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int octalDigit(char c) { return (c >= '0' && c <= '7') ? c - '0' : -1; }

// "&H1F", "&O17", "&17": the digits after the prefix, in base 16 or 8.
double readRadix(std::string_view text) {
  size_t at = 1;  // past the ampersand
  int base = 8;
  if (at < text.size() && upper(text[at]) == 'H') {
    base = 16;
    ++at;
  } else if (at < text.size() && upper(text[at]) == 'O') {
    ++at;
  }
  uint64_t value = 0;
  bool tooLarge = false;
  for (; at < text.size(); ++at) {
    int digit = base == 16 ? hexDigit(text[at]) : octalDigit(text[at]);
    if (digit < 0) break;
    if (tooLarge) continue;
    value = value * uint64_t(base) + uint64_t(digit);
    tooLarge = value > 0xFFFFFFFFull;
  }
  if (tooLarge) return double(value);  // beyond 32 bits: fits no integer
  if (value <= 0xFFFF) return double(int16_t(uint16_t(value)));
  return double(int32_t(uint32_t(value)));
}

// Decimal reading: the recognised characters are copied into a plain "digits.digitsEexp"
// text, which the standard conversion rounds correctly.
double readDecimal(std::string_view text) {
  char plain[kMostCharacters + 16];
  size_t n = 0;
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain[n++] = text[at++];
  bool anyDigit = false;
  while (at < text.size() && isDigit(text[at])) {
    plain[n++] = text[at++];
    anyDigit = true;
  }
  if (at < text.size() && text[at] == '.') {
    plain[n++] = text[at++];
    while (at < text.size() && isDigit(text[at])) {
      plain[n++] = text[at++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  bool negativeExponent = false;
  if (at < text.size() && (upper(text[at]) == 'E' || upper(text[at]) == 'D')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
    int exponent = 0;
    while (at < text.size() && isDigit(text[at])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    plain[n++] = 'e';
    if (negativeExponent) plain[n++] = '-';
    auto [end, ec] = std::to_chars(plain + n, plain + sizeof plain, exponent);
    (void)ec;
    n = size_t(end - plain);
  }
  const char* begin = plain[0] == '+' ? plain + 1 : plain;
  double value = 0.0;
  auto [end, ec] = std::from_chars(begin, plain + n, value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // The 128 characters bound the digits, so only the exponent can leave the range.
    if (negativeExponent) return 0.0;
    throw platform::RuntimeError{platform::kOverflow};
  }
  return value;
}

// The common case, a literal such as 12, -3 or 1.25 of at most 15 digits (or the text "str$"
// gives such a number, after its sign space), read without the general conversion: the digits and the power of ten are exact doubles, so the one division
// rounds correctly.
bool readShortDecimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t k = 0;
  bool negative = false;
  if (k < text.size() && text[k] == '-') {
    negative = true;
    ++k;
  }
  int64_t digits = 0;
  int count = 0, decimals = -1;
  for (; k < text.size(); ++k) {
    char c = text[k];
    if (isDigit(c)) {
      digits = digits * 10 + (c - '0');
      if (++count > 15) return false;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  value = decimals > 0 ? double(digits) / kPowersOfTen[decimals] : double(digits);
  if (negative) value = -value;
  return true;
}

}  // namespace

double readNumber(std::string_view text) {
  if (text.size() > kMostCharacters) text = text.substr(0, kMostCharacters);
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) ++start;
  text.remove_prefix(start);
  if (double value; readShortDecimal(text, value)) return value;
  if (!text.empty() && text[0] == '&') return readRadix(text);
  return readDecimal(text);
}

int16_t roundToInteger(double value) {
  double rounded = std::rint(value);  // the default rounding mode sends halves to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw platform::RuntimeError{platform::kOverflow};
  return int16_t(rounded);
}

}  // namespace vx::expr
