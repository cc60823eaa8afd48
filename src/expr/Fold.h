#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Errors.h"

namespace vx::expr {

// The numeric folds: a running total, combined with each operand's value by the operator in
// force, strictly from left to right.
enum class PendingOperator : uint8_t { Add, Subtract, Multiply, Divide };

// Whether `t` is an operator token, and which: "+", "-", "*", "/", and "mod", which sets the
// same operator as "/" (the rounded quotient, not a remainder).
inline bool setsOperator(std::string_view t, PendingOperator& op) {
  if (t.size() == 1) {
    switch (t[0]) {
      case '+': op = PendingOperator::Add; return true;
      case '-': op = PendingOperator::Subtract; return true;
      case '*': op = PendingOperator::Multiply; return true;
      case '/': op = PendingOperator::Divide; return true;
    }
    return false;
  }
  if (t.size() == 3 && t == "mod") {
    op = PendingOperator::Divide;
    return true;
  }
  return false;
}

// The exact quotient a / b (b not 0), rounded with halves to the even neighbour.
inline int32_t roundedQuotient(int32_t a, int32_t b) {
  int32_t q = a / b;
  int32_t twiceRest = 2 * std::abs(a % b);
  int32_t divisor = std::abs(b);
  if (twiceRest > divisor || (twiceRest == divisor && (q & 1) != 0)) q += ((a < 0) != (b < 0)) ? -1 : 1;
  return q;
}

// Sums, differences and products wrap around in 16 bits. Multiply and divide skip a value of
// 0: an operator token combines the total with 0.
// (Tests in turn rather than a jump on the operator, which each term of every fold shares.)
[[gnu::always_inline]] inline int16_t combine(int16_t total, PendingOperator op, int16_t value) {
  if (op == PendingOperator::Add) return int16_t(uint16_t(total + value));
  if (op == PendingOperator::Subtract) return int16_t(uint16_t(total - value));
  if (op == PendingOperator::Multiply) return value == 0 ? total : int16_t(uint16_t(int32_t(total) * value));
  if (value == 0) return total;
  const int32_t q = roundedQuotient(total, value);
  if (q > 32767) throw platform::RuntimeError{platform::kOverflow};  // -32768 / -1
  return int16_t(q);
}

// The same in double arithmetic; a total that leaves the doubles is a fatal "Overflow".
[[gnu::always_inline]] inline double combine(double total, PendingOperator op, double value) {
  if (op == PendingOperator::Add) total += value;
  else if (op == PendingOperator::Subtract) total -= value;
  else if (value != 0.0) total = op == PendingOperator::Multiply ? total * value : total / value;
  if (!std::isfinite(total)) throw platform::RuntimeError{platform::kOverflow};
  return total;
}

}  // namespace vx::expr
