#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "expr/CompiledExpression.h"
#include "expr/Evaluator.h"
#include "expr/TokenHint.h"

namespace vx::core {

// What the statements read from their tokens besides the operands' values, and the operands
// themselves, in one place for the token path and for compiled lines.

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
template <typename T>
[[gnu::always_inline]] inline bool holds(Comparison op, const T& a, const T& b) {
  switch (op) {
    case Comparison::Equal: return a == b;
    case Comparison::NotEqual: return a != b;
    case Comparison::Less: return a < b;
    case Comparison::Greater: return a > b;
    case Comparison::LessEqual: return a <= b;
    case Comparison::GreaterEqual: return a >= b;
    case Comparison::None: return false;
  }
  return false;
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

// A variable a statement sets or reads by name, with what remembers its record: a token's
// hint on the token path, a compiled operand's record index on a compiled line.
struct TokenVariable {
  std::string_view name;
  expr::TokenHint* hint;
  expr::TokenHint* where() const { return hint; }
};
struct CompiledVariable {
  std::string_view name;
  int32_t* record;
  int32_t& where() const { return *record; }
};
struct KnownVariable {
  std::string_view name;
  int32_t record;
  expr::KnownRecord where() const { return {size_t(record)}; }
};

// The operands of the statement being run, by number, as the statements ask for them: each
// is evaluated when the statement asks for it, and a string is built in the statement's
// string for that operand (two at most). On the token path they are token ranges of the
// buffer; on a compiled line its compiled expressions.
class TokenOperands {
 public:
  using Variable = TokenVariable;
  struct Range {
    int first, last;
  };

  TokenOperands(expr::Evaluator& eval, std::array<std::string, 2>& texts, std::initializer_list<Range> ranges)
      : eval_(eval), texts_(texts) {
    size_t k = 0;
    for (const Range& r : ranges) ranges_[k++] = r;
  }

  int16_t integer(int k) { return eval_.EvaluateInteger(range(k).first, range(k).last); }
  double real(int k) { return eval_.EvaluateDouble(range(k).first, range(k).last); }
  // Operand k's string; valid until that operand is evaluated again.
  const std::string& text(int k) {
    std::string& t = texts_[size_t(k)];
    t = eval_.EvaluateString(range(k).first, range(k).last);
    return t;
  }

 private:
  const Range& range(int k) const { return ranges_[size_t(k)]; }

  expr::Evaluator& eval_;
  std::array<std::string, 2>& texts_;
  std::array<Range, 3> ranges_{};
};

// The operands of a compiled line. A known line (CompiledLine::known) has every numeric operand
// constant or simple with its records found, and the variable it sets found too, so its values
// are folded over the records without a look-up.
template <bool Known>
class CompiledOperandsOf {
 public:
  using Variable = std::conditional_t<Known, KnownVariable, CompiledVariable>;
  CompiledOperandsOf(expr::Evaluator& eval, std::array<std::string, 2>& texts, const expr::CompiledExpression* compiled)
      : eval_(eval), texts_(texts), compiled_(compiled) {}

  [[gnu::always_inline]] int16_t integer(int k) {
    if constexpr (Known)
      return eval_.KnownInteger(compiled_[k]);
    else
      return eval_.EvaluateInteger(compiled_[k]);
  }
  [[gnu::always_inline]] double real(int k) {
    if constexpr (Known)
      return eval_.KnownDouble(compiled_[k]);
    else
      return eval_.EvaluateDouble(compiled_[k]);
  }
  const std::string& text(int k) {
    std::string& t = texts_[size_t(k)];
    eval_.EvaluateString(compiled_[k], t);
    return t;
  }

 private:
  expr::Evaluator& eval_;
  std::array<std::string, 2>& texts_;
  const expr::CompiledExpression* compiled_;
};
using CompiledOperands = CompiledOperandsOf<false>;
using KnownOperands = CompiledOperandsOf<true>;

}  // namespace vx::core
