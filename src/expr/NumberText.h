#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx::expr {

// A number's text, kept in place: making one allocates nothing.
class NumberChars {
 public:
  static constexpr size_t kCapacity = 32;

  operator std::string_view() const { return {chars_, size_}; }
  std::string_view view() const { return *this; }
  void push(char c) { chars_[size_++] = c; }
  void append(std::string_view s) {
    for (char c : s) push(c);
  }

 private:
  char chars_[kCapacity];
  size_t size_ = 0;
};

// The text "str$" gives a double: a space before a value of 0 or more, a minus sign before a
// negative one; 15 significant digits, trailing zeros dropped; plain when that needs no more
// than 15 digits (" 5", "-2.5", " .25"), otherwise scientific with a "D" exponent of at least
// two digits (" 1D+20", " 1.5D-16").
NumberChars NumberText(double value);

// The digits "hex$" (base 16, upper case) and "oct$" (base 8) give: x taken as an unsigned
// 16-bit number, without leading zeros.
NumberChars RadixText(int16_t x, int base);

}  // namespace vx::expr
