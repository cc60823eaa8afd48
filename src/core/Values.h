#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx::core {

// What the statements read from their tokens besides the operands' values: the type of the
// values, the comparison.

enum class ValueType : uint8_t { Integer, Double, String };

// The comparison operators of "if", "loop" and "case" "is".
enum class Comparison : uint8_t { None, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

inline Comparison comparisonOf(std::string_view op) {
  if (op == "=") return Comparison::Equal;
  if (op == "<>") return Comparison::NotEqual;
  if (op == "<") return Comparison::Less;
  if (op == ">") return Comparison::Greater;
  if (op == "<=") return Comparison::LessEqual;
  if (op == ">=") return Comparison::GreaterEqual;
  return Comparison::None;
}

// Integers compare as numbers, strings by character codes (a beginning is the smaller);
// std::string and std::string_view compare their characters as unsigned codes 0 to 255.
// (Without a jump on the operator: for each, the orders of a and b it holds for, bit 0 less,
// bit 1 equal, bit 2 greater. Doubles are never NaN.)
inline constexpr uint8_t kHoldsFor[] = {0b000, 0b010, 0b101, 0b001, 0b100, 0b011, 0b110};
template <typename T>
[[gnu::always_inline]] inline bool holds(Comparison op, const T& a, const T& b) {
  int order;
  if constexpr (std::is_same_v<T, std::string>) {
    const int c = a.compare(b);
    order = int(c >= 0) + int(c > 0);
  } else {
    order = int(a >= b) + int(a > b);
  }
  return ((kHoldsFor[size_t(op)] >> order) & 1) != 0;
}

inline bool endsInQuote(std::string_view t) { return !t.empty() && t.back() == '"'; }
inline bool endsIn(std::string_view t, char c) { return !t.empty() && t.back() == c; }
inline bool endsStringOperand(std::string_view t) { return endsInQuote(t) || endsIn(t, '$'); }

// The table an assignment's target goes to, by its last character; none for any other.
inline std::optional<ValueType> assignedType(std::string_view target) {
  if (endsIn(target, '$')) return ValueType::String;
  if (endsIn(target, '%')) return ValueType::Integer;
  if (endsIn(target, '#')) return ValueType::Double;
  return std::nullopt;
}

// What "if" compares, by the last character of its token 2; none compares nothing.
inline std::optional<ValueType> comparedType(std::string_view a) {
  if (a.empty()) return std::nullopt;
  const char type = a.back();
  if (type == '"' || type == '$') return ValueType::String;
  if ((type >= '0' && type <= '9') || type == '%') return ValueType::Integer;
  if (type == '#') return ValueType::Double;
  return std::nullopt;
}

// "select" and "print" take strings when their first operand token ends in a quotation mark or
// "$"; "loop" only when it ends in "$".
inline ValueType selectorType(std::string_view t) { return endsStringOperand(t) ? ValueType::String : ValueType::Integer; }
inline ValueType loopType(std::string_view t) { return endsIn(t, '$') ? ValueType::String : ValueType::Integer; }

}  // namespace vx::core
